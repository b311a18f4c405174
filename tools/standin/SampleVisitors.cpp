/*
 * Serves paged lists of visitors and buyers from sample data, and records which members are muted
 * in which channel. load() fills the three sample sections, and answer() picks one by route, puts
 * the wallet's real purchases in front for buyers, and cuts out a page. Muting is separate:
 * muteAnswer() writes a map under a mutex and mutedMinutes() reads it. That mutex covers the mutes
 * alone, so load() and setLevels() have to finish before another thread calls answer().
 */
#include "standin/SampleVisitors.h"
#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>

namespace standin {

namespace {

const char* const kVisitors = "lbbs/post_visitors";
const char* const kChannelVisitors = "lbbs/bbs_index_visitors";
const char* const kBuyers = "lbbs/post_pay_list";
const char* const kMute = "app/app_user_shutup";

base::Json objectAt(const base::Json& sample, const char* key)
{
    // A section that is absent or of another type becomes an empty object, so the lookup by id in
    // answer() has an object to search.
    const base::Json* value = base::find(sample, key);
    return value && value->is_object() ? *value : base::Json::object();
}

// A sample record as sent: "ago" becomes a "save_time" that many seconds before now.
base::Json sent(const base::Json& record, long long now)
{
    // The time is worked out for each reply, so the record keeps its age however long the server
    // runs: with now at 1000000, an "ago" of 3600 gives a "save_time" of 996400. The change is
    // made on a copy, leaving "ago" in the sample for the next request.
    if (!record.is_object() || !base::has(record, "ago"))
        return record;
    base::Json out = record;
    out["save_time"] = now - base::longLongValue(record, "ago");
    out.erase("ago");
    return out;
}

} // namespace

void SampleVisitors::load(const base::Json& sample)
{
    visitors_ = objectAt(sample, "visitors");
    channels_ = objectAt(sample, "channels");
    buyers_ = objectAt(sample, "buyers");
}

std::optional<Reply> SampleVisitors::answer(const Request& request, const SampleWallet& wallet) const
{
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    const bool buyers = route == kBuyers;
    const bool channel = route == kChannelVisitors;
    if (!buyers && !channel && route != kVisitors)
        return std::nullopt;
    const std::string postId = request.param("post_id");
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    base::Json all = base::Json::array();
    // purchasesOf() locks the wallet itself and returns the newest purchase first. These go in
    // before the sample's buyers, so paging runs across both as one list.
    if (buyers)
        for (const auto& purchase : wallet.purchasesOf(postId))
            all.push_back({{"uid", purchase.uid}, {"name", purchase.name},
                {"tx_id", base::longLongValue(base::Json(purchase.imgId))},
                {"user_level", levels_->of(purchase.uid, 1)}, {"title", "购买了该帖"},
                {"save_time", purchase.time}});
    const base::Json& source = buyers ? buyers_ : channel ? channels_ : visitors_;
    // Channels are looked up by "id", posts and buyers by "post_id". An id the sample does not
    // hold adds nothing, and the reply is still a success.
    if (const base::Json* sample = base::find(source, channel ? request.param("id") : postId);
        sample && sample->is_array())
        for (const auto& record : *sample)
            all.push_back(sent(record, now));

    const long begin = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000));
    long length = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kLongestPage));
    // The second clamp holds the default of 15 to kLongestPage as well, should that limit be
    // lower.
    length = std::clamp(length < 1 ? 15L : length, 1L, static_cast<long>(kLongestPage));
    base::Json page = base::Json::array();
    for (long i = begin; i < begin + length && i < static_cast<long>(all.size()); ++i)
        page.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", page}};
    if (begin + length >= static_cast<long>(all.size()))
        body["not_have"] = 1;
    return Reply::json(body);
}

std::optional<Reply> SampleVisitors::muteAnswer(
    const Request& request, const std::string& sessionUser, const Manages& manages)
{
    if (!request.api || request.route() != kMute)
        return std::nullopt;
    // The acting member is the session's, whatever "uid" claims.
    if (sessionUser.empty() || request.param("uid") != sessionUser)
        return Reply::json(refusal("请先登录"));
    const std::string channel = request.param("kind_id");
    // Without a callback nobody manages a channel, so the request is refused. The callback runs
    // before mutex_ is taken.
    if (channel.empty() || !manages || !manages(channel))
        return Reply::json(refusal("您没有该频道的禁言权限"));
    const std::string member = request.param("app_uid");
    if (member.empty() || member == "0")
        return Reply::json(refusal("禁言用户不存在"));
    if (member == sessionUser)
        return Reply::json(refusal("不能禁言自己"));
    const long long minutes = base::longLongValue(base::Json(request.param("disable_time")));
    if (minutes <= 0)
        return Reply::json(refusal("禁言时间错误"));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A new mute replaces the earlier one and is not added to it: 10 minutes followed by 60
        // leaves 60.
        mutes_[{channel, member}] = minutes;
    }
    return Reply::json({{"ret", 1}, {"msg", "禁言成功"}});
}

long long SampleVisitors::mutedMinutes(const std::string& channel, const std::string& uid) const
{
    // Gives the length as it was set, not the time that remains; no start time is stored with it.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = mutes_.find({channel, uid});
    return found == mutes_.end() ? 0 : found->second;
}

} // namespace standin
