/*
 * Serves the friend groups, friend requests, nearby members, recommendations and member search of
 * SamplePeople. loadFinding fills the lists from the sample's JSON, turning ages into times.
 * findingAnswer then reads them under mutex_ and cuts its lists with slice. Accepting a request is
 * what links the parts: the request leaves requests_, the friendship enters friends_ in both
 * directions, and a mark and a counter in news_ record it as new. addNews reports those counters,
 * and opening the group sets them back to 0.
 */
#include "standin/Answers.h"
#include "standin/SamplePeople.h"

#include "base/JsonValue.h"
#include "base/Text.h"

#include <algorithm>
#include <chrono>

namespace standin {

namespace {

// Null becomes an empty id here instead of being left to stringValue.
std::string idText(const base::Json& json)
{
    return json.is_null() ? std::string() : base::stringValue(json);
}

// At most nine digits are taken, so stoll cannot overflow; text that is not a plain number gives
// the fallback. Only the upper bound is applied here: with most 100, "250" gives 100 and "0" stays
// 0.
long long clampedParam(const Request& request, const char* key, long long fallback, long long most)
{
    const std::string text = request.param(key);
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::min<long long>(std::stoll(text), most);
}

// The slice of `all` from "begin", `lengthKey` long (20 when absent).
base::Json slice(const std::vector<base::Json>& all, const Request& request, const char* lengthKey)
{
    const long long begin = clampedParam(request, "begin", 0, 1000000);
    long long length = clampedParam(request, lengthKey, 20, 100);
    // A length of 0 would give an empty slice without end, so it counts as not given and becomes
    // 20.
    length = length < 1 ? 20 : length;
    base::Json list = base::Json::array();
    for (long long i = begin; i < begin + length && i < static_cast<long long>(all.size()); ++i)
        list.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}};
    // Set as soon as the slice reaches the end, also when it fits exactly. With 45 entries and
    // length 20, begin 20 stops at 40 and leaves the key out, while begin 40 sets it.
    if (begin + length >= static_cast<long long>(all.size()))
        body["not_have"] = 1;
    return body;
}

} // namespace

// Each section is optional, and one of the wrong shape is skipped. "ago" is a number of seconds
// before now. The lists are filled without taking mutex_, so the caller must see to it that no
// request uses them meanwhile.
void SamplePeople::loadFinding(const base::Json& people, long long now)
{
    // Ids are handed out in file order. A flag of 1 is kept and any other value becomes 2, so
    // later code has just two kinds to tell apart.
    if (const base::Json* list = base::find(people, "requests"); list && list->is_array())
        for (const auto& entry : *list)
            requests_.push_back({std::to_string(nextRequestId_++), base::stringValue(entry, "from"),
                base::stringValue(entry, "to"), base::intValue(entry, "flag") == 1 ? 1 : 2,
                now - base::longLongValue(entry, "ago")});
    // Keyed by the viewing member first and the friend second, so the two sides of a friendship
    // can carry different marks.
    if (const base::Json* marks = base::find(people, "marks"); marks && marks->is_object())
        for (const auto& [uid, friends] : marks->items())
            if (friends.is_object())
                for (const auto& [other, mark] : friends.items())
                    marks_[{uid, other}] = mark;
    if (const base::Json* strangers = base::find(people, "strangers"); strangers && strangers->is_object())
        for (const auto& [uid, list] : strangers->items())
            if (list.is_array())
                for (const auto& other : list)
                    strangers_[uid].push_back(idText(other));
    if (const base::Json* nearby = base::find(people, "nearby"); nearby && nearby->is_array())
        for (const auto& entry : *nearby)
            nearby_.push_back({base::stringValue(entry, "uid"), base::longLongValue(entry, "metres"),
                now - base::longLongValue(entry, "ago")});
    if (const base::Json* recommend = base::find(people, "recommend"); recommend && recommend->is_object())
        recommend_ = *recommend;
}

// Takes no lock, as findingAnswer calls it with mutex_ held. An unknown uid still gives a record,
// with an empty name and tx_id 0.
base::Json SamplePeople::memberRecord(const std::string& uid) const
{
    auto who = members_.find(uid);
    return {{"uid", base::longLongValue(base::Json(uid))},
        {"name", who == members_.end() ? "" : who->second.name},
        {"tx_id", who == members_.end() ? 0 : base::longLongValue(base::Json(who->second.imgId))}};
}

// Locks mutex_, which is not recursive, so calling this from code that already holds it would
// deadlock. An empty uid or a status that is no object is left untouched.
void SamplePeople::addNews(base::Json& status, const std::string& uid) const
{
    if (uid.empty() || !status.is_object())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Answered requests are erased from requests_, so counting those addressed to the member gives
    // the ones still open.
    status["freq_cnt"] = std::count_if(
        requests_.begin(), requests_.end(), [&uid](const PendingRequest& held) { return held.to == uid; });
    auto news = news_.find(uid);
    status["gf_new"] = news == news_.end() ? 0 : news->second.first;
    status["nf_new"] = news == news_.end() ? 0 : news->second.second;
}

std::optional<Reply> SamplePeople::findingAnswer(const Request& request, const Asker& asker)
{
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    const bool groups
        = route == "sns/good_friends" || route == "sns/net_friends" || route == "sns/unkown_friends";
    // The route is checked before the lock and the clock, so requests meant for others pass
    // without waiting. A new route must be added here as well as below, and the last branch takes
    // whatever known route is left.
    const bool known = groups || route == "sns/get_mkf_reqs" || route == "sns/rsp_mkf_req"
        || route == "c/nearby_users" || route == "sns/recommend_friends" || route == "sns/search_users";
    if (!known)
        return std::nullopt;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::lock_guard<std::mutex> lock(mutex_);

    // Stands before the login check, so a search needs no known member as asker. An empty key
    // matches each member; otherwise case is ignored on both sides.
    if (route == "sns/search_users") {
        const std::string key = base::toLower(base::trim(request.param("key")));
        std::vector<base::Json> found;
        for (const auto& [uid, who] : members_) {
            if (!key.empty() && !base::contains(base::toLower(who.name), key))
                continue;
            base::Json record = memberRecord(uid);
            const base::Json* extra = base::find(profiles_, uid);
            // last_ago is taken as seconds before now; a member without a profile counts as seen
            // just now.
            record["save_time"] = now - (extra ? base::longLongValue(*extra, "last_ago") : 0);
            found.push_back(std::move(record));
        }
        return Reply::json(slice(found, request, "plen"));
    }
    if (!members_.count(asker.uid))
        return Reply::json(refusal("请先登录"));

    if (groups) {
        // The kind doubles as the flag stored in friends_: 2 for good_friends, 1 for net_friends.
        // 0 stands for the strangers, who come from their own list.
        const int kind = route == "sns/good_friends" ? 2 : route == "sns/net_friends" ? 1 : 0;
        std::vector<std::string> uids;
        // The stored list is filtered on each request, so a stranger drops out once flagBetween
        // gives something other than 0 for the pair.
        if (kind == 0) {
            for (const std::string& uid : strangers_[asker.uid])
                if (members_.count(uid) && !flagBetween(asker.uid, uid))
                    uids.push_back(uid);
        } else {
            for (const auto& [pair, flag] : friends_)
                if (pair.first == asker.uid && flag == kind)
                    uids.push_back(pair.second);
        }
        std::vector<base::Json> list;
        for (const std::string& uid : uids) {
            base::Json record = memberRecord(uid);
            auto mark = marks_.find({asker.uid, uid});
            // Without a mark the record still gets both keys, as null. A stored mark replaces this
            // pair whole, so it brings exactly the keys it holds.
            const base::Json plain = {{"nf_new", nullptr}, {"gf_new", nullptr}};
            for (const auto& [key, value] : (mark == marks_.end() ? plain : mark->second).items())
                record[key] = value;
            list.push_back(std::move(record));
        }
        // The member has seen the group's new friends.
        if (kind == 2)
            news_[asker.uid].first = 0;
        else if (kind == 1)
            news_[asker.uid].second = 0;
        // The counter is cleared above whatever slice is asked for, even if the new friend is not
        // on it.
        return Reply::json(slice(list, request, "len"));
    }
    if (route == "sns/get_mkf_reqs") {
        std::vector<base::Json> list;
        // Walks backwards so that the request added last comes first. Requests whose sender is no
        // member are skipped, which also makes members_.at below sure to find one.
        for (auto held = requests_.rbegin(); held != requests_.rend(); ++held) {
            if (held->to != asker.uid || !members_.count(held->from))
                continue;
            const Member& who = members_.at(held->from);
            list.push_back({{"mf_id", held->mfId}, {"uid", base::longLongValue(base::Json(held->from))},
                {"user_name", who.name}, {"tx_id", base::longLongValue(base::Json(who.imgId))},
                {"time", held->time}, {"flag", held->flag}});
        }
        return Reply::json(slice(list, request, "plen"));
    }
    if (route == "sns/rsp_mkf_req") {
        if (request.param("uid") != asker.uid)
            return Reply::json(refusal("请先登录"));
        // The receiver is part of the search, so the id of a request sent to someone else is
        // answered as not existing.
        auto held = std::find_if(requests_.begin(), requests_.end(), [&](const PendingRequest& pending) {
            return pending.mfId == request.param("mf_id") && pending.to == asker.uid;
        });
        if (held == requests_.end())
            return Reply::json(refusal("好友请求不存在"));
        const std::string check = request.param("check");
        if (check == "2") {
            requests_.erase(held);
            return Reply::json(done("已忽略"));
        }
        if (check != "1")
            return Reply::json(refusal("参数错误"));
        // Checked before anything is erased, so the request stays open and can be accepted once
        // the member has a card.
        if (!cards_.count(asker.uid))
            return Reply::json({{"ret", 0}, {"not_have_card", 1}, {"msg", "请先设置名片"}});
        // Copied first, because erasing ends the life of the element that held points to.
        const PendingRequest accepted = *held;
        requests_.erase(held);
        // Stored both ways because the groups are found by pair.first alone. If 7 asked 3, then
        // {7, 3} and {3, 7} both get the flag.
        friends_[{accepted.from, accepted.to}] = accepted.flag;
        friends_[{accepted.to, accepted.from}] = accepted.flag;
        // Only the accepting member gets a mark and a higher counter; the sender just gains the
        // friendship. Flag 2 uses gf_new and news_.first, the other flag nf_new and news_.second.
        if (accepted.flag == 2) {
            marks_[{asker.uid, accepted.from}] = {{"nf_new", nullptr}, {"gf_new", 1}};
            ++news_[asker.uid].first;
        } else {
            marks_[{asker.uid, accepted.from}] = {{"nf_new", 1}, {"gf_new", nullptr}};
            ++news_[asker.uid].second;
        }
        return Reply::json(done("已接受"));
    }
    if (route == "c/nearby_users") {
        std::vector<Nearby> placed;
        for (const Nearby& near : nearby_)
            if (near.uid != asker.uid && members_.count(near.uid))
                placed.push_back(near);
        // Sorts a copy, so nearby_ keeps its order, and members at the same distance stay in that
        // order.
        std::stable_sort(placed.begin(), placed.end(),
            [](const Nearby& a, const Nearby& b) { return a.metres < b.metres; });
        std::vector<base::Json> list;
        for (const Nearby& near : placed) {
            base::Json record = memberRecord(near.uid);
            record["distance"] = near.metres;
            record["update_time"] = near.seen;
            list.push_back(std::move(record));
        }
        return Reply::json(slice(list, request, "plen"));
    }
    // "sns/recommend_friends"
    std::vector<base::Json> list;
    // A member without an entry gets an empty list, not a refusal. Uids that are no members are
    // left out, and "dynamic" is passed on as it stands when present.
    if (const base::Json* mine = base::find(recommend_, asker.uid); mine && mine->is_array())
        for (const auto& entry : *mine) {
            const std::string uid = base::stringValue(entry, "uid");
            if (!members_.count(uid))
                continue;
            base::Json record = memberRecord(uid);
            if (const base::Json* dynamic = base::find(entry, "dynamic"))
                record["dynamic"] = *dynamic;
            list.push_back(std::move(record));
        }
    return Reply::json(slice(list, request, "len"));
}

} // namespace standin
