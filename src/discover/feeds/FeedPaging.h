#pragma once

#include "models/posts/HNPDynamicCellModel.h"

#include "base/Json.h"

#include <string>
#include <vector>

// What the feed pages share: the request of one page and the cursors built from the records held.
namespace feeds {

inline constexpr long kPageLength = 20;
inline constexpr long long kNoCursor = 2147483647;

// One record of a feed as received, and its row model.
struct Record {
    base::Json record;
    HNPDynamicCellModel model;
};

// The action of a feed kind: "me", "friend" or "all"; "" for any other kind (nothing is asked).
std::string actionOfKind(const std::string& anyFeedStr);

// The parameters of a page from `begin` (0: the first page) with `held` the records shown: "last" is
// the last record's "feed_id" on a next page, "news" the first's on a first page.
base::Json pageParameters(const std::string& k, long begin, const std::vector<Record>& held);

} // namespace feeds
