#pragma once

#include "standin/MemberLevels.h"
#include "standin/SampleWallet.h"
#include "standin/StandinServer.h"

#include "base/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace standin {

// A post's visitors ("lbbs/post_visitors"), a channel's ("lbbs/bbs_index_visitors", by "id") and a
// post's buyers ("lbbs/post_pay_list"), paged by "begin" and "plen". From visitors.json:
// {"visitors": {post id: [record]}, "channels": {channel id: [record]}, "buyers": {post id: [record]}},
// each record as the list carries it ("uid", "name", "tx_id", "user_level", "title", "save_time"); a
// record with "ago" (seconds) in place of "save_time" was saved that long before the reply, so the
// sample always has visits within and beyond the last 24 hours. The buyers who paid through the
// wallet come first, newest first.
// Muting a member in a channel ("app/app_user_shutup") is for the channel's managers only, acting as
// themselves: "uid" must be the session's member.
class SampleVisitors {
public:
    // Whether the member of the request's session manages a channel.
    using Manages = std::function<bool(const std::string& channel)>;

    void load(const base::Json& sample);
    // The members' levels the records carry, buyers' included.
    void setLevels(std::shared_ptr<const MemberLevels> levels) { levels_ = std::move(levels); }
    std::optional<Reply> answer(const Request& request, const SampleWallet& wallet) const;
    std::optional<Reply> muteAnswer(
        const Request& request, const std::string& sessionUser, const Manages& manages);
    // Minutes member `uid` was last muted for in `channel`; 0 when never.
    long long mutedMinutes(const std::string& channel, const std::string& uid) const;

private:
    base::Json visitors_ = base::Json::object();
    base::Json channels_ = base::Json::object();
    base::Json buyers_ = base::Json::object();
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, long long> mutes_;
    std::shared_ptr<const MemberLevels> levels_ = std::make_shared<MemberLevels>();
};

} // namespace standin
