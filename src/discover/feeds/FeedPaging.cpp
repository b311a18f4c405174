/*
 * Builds the requests for the feed lists: actionOfKind picks the address and pageParameters the
 * query, which carries the login state and the cursors taken from the records passed in.
 */
#include "discover/feeds/FeedPaging.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"

namespace feeds {

std::string actionOfKind(const std::string& anyFeedStr)
{
    if (anyFeedStr == "me")
        return ApiUrl::myFeedsUrlStr(0);
    if (anyFeedStr == "friend")
        return ApiUrl::myFeedsUrlStr(1);
    if (anyFeedStr == "all")
        return ApiUrl::myFeedsUrlStr(2);
    return {};
}

base::Json pageParameters(const std::string& k, long begin, const std::vector<Record>& held)
{
    // With records 90 down to 71 held, a first page sends news 90 and last 2147483647, while begin
    // 20 sends last 71 and news 0.
    const bool firstPage = begin == 0;
    long long last = kNoCursor;
    long long news = 0;
    if (!held.empty()) {
        if (firstPage)
            news = base::longLongValue(held.front().record, "feed_id");
        else
            last = base::longLongValue(held.back().record, "feed_id");
    }
    return {{"uid", BrintUtil::getUdidStr()}, {"begin", std::to_string(begin)},
        {"plen", std::to_string(kPageLength)}, {"logined", BrintUtil::isLogined() ? "yes" : "no"}, {"k", k},
        // Both controls ask with the flag set.
        {"kind", "last"}, {"last", std::to_string(last)}, {"news", std::to_string(news)}};
}

} // namespace feeds
