/*
 * Builds the report request with the keys collecting uses, but with the reason filled from the
 * caller.
 */
#include "models/posts/KRReport.h"

#include "core/net/ApiUrl.h"

namespace KRReport {

ActionCall Report::call() const
{
    return {ApiUrl::collectionAndReportPostUrlStr(),
        {{"post_id", kindId}, {"owner_uid", ownerUid}, {"uid", uid}, {"op", "1"}, {"reason", reason},
            {"act_kind", std::to_string(kind)}}};
}

} // namespace KRReport
