#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

// A pinned post as the collection homes' header lists it: its id and subject.
struct PinnedPost {
    std::string postId;
    std::string subject;

    static PinnedPost modelWithDict(const base::Json& dict);
    // The objects of the pinned reply's "list", in order; none when it is not a list.
    static std::vector<PinnedPost> modelsWithReply(const base::Json& reply);
    // The header's rows ({"subject", "post_id"} items) for `posts`.
    static base::Json headerRecords(const std::vector<PinnedPost>& posts);
};
