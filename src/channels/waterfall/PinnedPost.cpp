/*
 * Reads pinned posts out of a reply and turns them back into the rows the header takes, in the
 * same order.
 */
#include "channels/waterfall/PinnedPost.h"

#include "models/MapperValues.h"

PinnedPost PinnedPost::modelWithDict(const base::Json& dict)
{
    return {mapper::text(dict, "post_id"), mapper::text(dict, "subject")};
}

std::vector<PinnedPost> PinnedPost::modelsWithReply(const base::Json& reply)
{
    return mapper::listOf<PinnedPost>(reply);
}

base::Json PinnedPost::headerRecords(const std::vector<PinnedPost>& posts)
{
    // Starts as an array, so no posts give [] and not null.
    base::Json records = base::Json::array();
    for (const auto& post : posts)
        records.push_back({{"subject", post.subject}, {"post_id", post.postId}});
    return records;
}
