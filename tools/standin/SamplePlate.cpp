/*
 * Lists the counts of the channels a member follows. The followed list only supplies ids; each is
 * looked up again so that the figures come from the channel's present record. When members ask for
 * their own list, the first channel appears twice, with halved counts and then with the real ones,
 * so a client has to let the later entry win.
 */
#include "standin/SamplePlate.h"

#include "base/JsonValue.h"

namespace standin {

namespace {

const char* const kFollowedCounts = "pindao/user_pindaolist2";

// A divisor of 1 gives the real counts. 2 gives the older-looking ones by integer division, so 7
// posts become "3".
base::Json countsEntry(const base::Json& id, const base::Json& channel, long long divisor)
{
    // The channel chooser lists these entries too: they carry the channel's name and picture.
    return {{"kind_id", id}, {"kind", base::stringValue(channel, "kind")},
        {"img_id", base::stringValue(channel, "img_id")},
        {"post_num", std::to_string(base::longLongValue(channel, "post_num") / divisor)},
        {"cur_post_num", std::to_string(base::longLongValue(channel, "cur_post_num") / divisor)},
        {"user_num", std::to_string(base::longLongValue(channel, "user_num") / divisor)},
        {"desc", base::stringValue(channel, "desc")}};
}

} // namespace

std::optional<Reply> followedCountsAnswer(const Request& request, const SampleChannels& channels,
    const std::function<std::string(const Request&)>& sessionUser)
{
    if (!request.api || request.route() != kFollowedCounts)
        return std::nullopt;
    const std::string uid = request.param("uid");
    // The session's member gets the counts; another member's page lists what that member follows.
    if (uid.empty())
        return Reply::json({{"ret", 0}, {"msg", "请先登录"}});
    const bool own = uid == sessionUser(request);

    const SampleChannels::Followed followed = channels.followed(uid);
    const base::Json* items = base::find(followed.record, "list");
    base::Json list = base::Json::array();
    // A missing or malformed list is treated as empty and still answers "ret" 1.
    for (const auto& item : items && items->is_array() ? *items : base::Json::array()) {
        if (!item.is_object() || base::stringValue(item, "kind") != "drunmel_pd")
            continue;
        const auto channel = channels.channel(base::stringValue(item, "id"));
        if (!channel)
            continue;
        // The list stays empty until an item passes both checks above, so skipped items do not use
        // up the doubled entry. A channel with 8 posts yields "4" and then "8".
        if (list.empty() && own)
            list.push_back(countsEntry(item["id"], *channel, 2));
        list.push_back(countsEntry(item["id"], *channel, 1));
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
}

} // namespace standin
