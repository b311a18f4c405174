/*
 * Answers one API route by ranking a copy of all the channels by their fan count and sending the
 * first six records.
 */
#include "standin/SampleChannelChooser.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

namespace {

constexpr size_t kChooserRecommendedCount = 6;

} // namespace

std::optional<Reply> channelChooserAnswer(const Request& request, const SampleChannels& channels)
{
    if (!request.api || request.route() != "pindao/get_tj_drunmel_pd")
        return std::nullopt;
    std::vector<base::Json> all = channels.channelsOf("").value_or(std::vector<base::Json>{});
    // Counts are compared as numbers, so "10" ranks above "9". The sort is stable: channels with
    // equal counts stay in file order, and the reply does not change between calls.
    std::stable_sort(all.begin(), all.end(), [](const base::Json& a, const base::Json& b) {
        return base::longLongValue(a, "user_num") > base::longLongValue(b, "user_num");
    });
    base::Json list = base::Json::array();
    for (size_t i = 0; i < std::min(kChooserRecommendedCount, all.size()); ++i)
        list.push_back(all[i]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}});
}

} // namespace standin
