/*
 * Answers the recommended channels by filtering the full channel list, sorting it by followers and
 * cutting out one page. This is redone for each request, so pages join up only while the follower
 * counts stay put.
 */
#include "standin/SampleRecommend.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <string>
#include <vector>

namespace standin {

namespace {

// The highest kind bit a client opens; channels above it would only show "unknown channel".
constexpr long long kRecommendKnownKinds = 256;

} // namespace

std::optional<Reply> recommendedChannelsAnswer(const Request& request, const SampleChannels& channels)
{
    if (!request.api || request.route() != "pindao/krv_app_tjpd")
        return std::nullopt;
    std::vector<base::Json> picked;
    // No channel list counts as an empty one. A record with "k_status" 128 stays; one with 256 or
    // more is dropped.
    for (auto& record : channels.channelsOf("").value_or(std::vector<base::Json>{}))
        if (base::longLongValue(record, "k_status") < kRecommendKnownKinds)
            picked.push_back(std::move(record));
    // A stable sort keeps channels with equal counts in their source order, so ties do not move
    // between pages.
    std::stable_sort(picked.begin(), picked.end(), [](const base::Json& a, const base::Json& b) {
        return base::longLongValue(a, "user_num") > base::longLongValue(b, "user_num");
    });
    const size_t begin = static_cast<size_t>(countParam(request.param("begin"), 0));
    const size_t length
        = static_cast<size_t>(std::max(1LL, countParam(request.param("plen"), 15, 100)));
    if (begin > 0 && begin >= picked.size())
        return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    base::Json page = base::Json::array();
    for (size_t i = begin; i < picked.size() && i < begin + length; ++i)
        page.push_back(picked[i]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", page}});
}

} // namespace standin
