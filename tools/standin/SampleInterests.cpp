/*
 * Offers channels to follow: it takes the sample's channels, drops those with bit 128 in k_status,
 * sorts the rest by member count and sends the first few with a suggestion mark.
 */
#include "standin/SampleInterests.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <vector>

namespace standin {

namespace {

// The list is cut at this number; fewer channels give a shorter list.
constexpr size_t kOffered = 10;
// Sent as "size" whatever the list's length, so it can exceed the list when few channels are left.
constexpr size_t kShown = 8;
constexpr size_t kRecommended = 3;

} // namespace

std::optional<Reply> interestAnswer(const Request& request, const SampleChannels& channels)
{
    if (request.route() != "pindao/get_interest_kind")
        return std::nullopt;
    if (request.param("app_kind").empty())
        return Reply::json({{"ret", 0}, {"msg", "缺少app_kind"}});
    std::vector<base::Json> all = channels.channelsOf("").value_or(std::vector<base::Json>{});
    // Certification channels are not for following.
    std::erase_if(all, [](const base::Json& channel) { return base::intValue(channel, "k_status") & 128; });
    // Stable, so channels with equal member counts keep the order in which channelsOf gave them.
    std::stable_sort(all.begin(), all.end(), [](const base::Json& a, const base::Json& b) {
        return base::longLongValue(a, "user_num") > base::longLongValue(b, "user_num");
    });
    base::Json list = base::Json::array();
    for (size_t i = 0; i < all.size() && i < kOffered; ++i) {
        const base::Json& channel = all[i];
        list.push_back({{"kind_id", base::longLongValue(channel, "id")},
            {"bbs_kind", base::stringValue(channel, "kind")},
            {"img_id", base::stringValue(channel, "img_id")}, {"desc", base::stringValue(channel, "desc")},
            {"tj_kind", i < kRecommended}});
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"size", kShown}, {"list", list}});
}

} // namespace standin
