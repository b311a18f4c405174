/*
 * Builds the requests that collect a post or reply and undo it; the kind goes out as decimal text,
 * and only collecting names the owner.
 */
#include "models/posts/KRCollection.h"

#include "core/net/ApiUrl.h"

namespace KRCollection {

ActionCall Collect::call() const
{
    return {ApiUrl::collectionAndReportPostUrlStr(),
        {{"post_id", kindId}, {"owner_uid", ownerUid}, {"uid", uid}, {"op", "0"}, {"reason", ""},
            {"act_kind", std::to_string(kind)}}};
}

ActionCall Cancel::call() const
{
    return {ApiUrl::cancelCollectionUrlStr(),
        {{"post_id", kindId}, {"uid", uid}, {"op", "0"}, {"act_kind", std::to_string(kind)}}};
}

} // namespace KRCollection
