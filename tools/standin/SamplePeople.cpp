/*
 * Answers requests about members' pages from in-memory tables that are filled from two JSON
 * documents. The answer method takes the mutex once, picks a branch by route and builds the reply
 * under that lock. The private helpers used here read the tables without locking, so they may run
 * only while it is held, and they must not call the public lookups, which would lock the same
 * non-recursive mutex again. Reading routes come first; the routes that act for a member sit
 * behind one shared identity check.
 */
#include "standin/SamplePeople.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>

namespace standin {

namespace {

long long nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A missing key and a JSON null both come out as empty text, so callers need not tell them apart.
std::string textOf(const base::Json& json, const char* key)
{
    const base::Json* value = base::find(json, key);
    return value && !value->is_null() ? base::stringValue(*value) : "";
}

// At most 18 digits are accepted because any such number fits a signed 64-bit integer, and avatar
// ids are converted to one whenever a reply is built.
bool isDecimalId(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos
        && text != "0";
}

} // namespace

// Takes no lock of its own around the tables, so it has to finish before other threads send
// requests. Sections that are absent or of the wrong JSON type are skipped, leaving those tables
// as they were.
void SamplePeople::load(const base::Json& members, const base::Json& people)
{
    const long long now = nowSeconds();
    if (const base::Json* list = base::find(members, "members"); list && list->is_array())
        for (const auto& entry : *list)
            if (entry.is_object() && base::has(entry, "phone_uid"))
                members_[textOf(entry, "phone_uid")] = {textOf(entry, "user_name"), textOf(entry, "img_id")};
    if (const base::Json* profiles = base::find(people, "profiles"); profiles && profiles->is_object())
        profiles_ = *profiles;
    if (const base::Json* cards = base::find(people, "cards"); cards && cards->is_object())
        for (const auto& [uid, card] : cards->items())
            cards_[uid] = card;
    if (const base::Json* friends = base::find(people, "friends"); friends && friends->is_array())
        for (const auto& pair : *friends)
            if (pair.is_array() && pair.size() == 3) {
                const std::string a = base::stringValue(pair[0]), b = base::stringValue(pair[1]);
                const int flag = base::intValue(pair[2]);
                // Each friendship is stored in both directions, so a lookup needs one search
                // whoever asks. The entry ["7", "9", 2] becomes 7 to 9 and 9 to 7, both with 2;
                // code that ends a friendship must erase both.
                friends_[{a, b}] = flag;
                friends_[{b, a}] = flag;
            }
    if (const base::Json* feeds = base::find(people, "feeds"); feeds && feeds->is_object())
        feeds_ = *feeds;
    loadFinding(people, now);
    // Visits get a fixed time here, while feed ages are resolved anew on each reply. The sample's
    // order is kept, so its lists must already run newest first to agree with new visits, which
    // are put in front.
    if (const base::Json* visits = base::find(people, "visits"); visits && visits->is_object())
        for (const auto& [uid, list] : visits->items())
            if (list.is_array())
                for (const auto& visit : list)
                    visits_[uid].push_back({{"uid", textOf(visit, "uid")}, {"title", textOf(visit, "title")},
                        {"save_time", now - base::longLongValue(visit, "ago")}});
}

bool SamplePeople::knows(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return members_.count(uid) != 0;
}

std::optional<SamplePeople::Member> SamplePeople::member(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = members_.find(uid);
    if (found == members_.end())
        return std::nullopt;
    return found->second;
}

// A mute is stored as its end time and simply stops counting once that second is reached, so
// nothing has to sweep out expired entries.
bool SamplePeople::isMuted(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = mutes_.find(uid);
    return found != mutes_.end() && found->second > nowSeconds();
}

// Returns 0 when no friendship is stored, which callers take as "not friends". The caller must
// hold the mutex.
int SamplePeople::flagBetween(const std::string& a, const std::string& b) const
{
    auto found = friends_.find({a, b});
    return found == friends_.end() ? 0 : found->second;
}

// The caller must have checked that the shown member exists, since the lookup throws otherwise.
// The time is passed in so that everything in one reply is measured from the same instant.
base::Json SamplePeople::profile(const std::string& asker, const std::string& shown, long long now) const
{
    const Member& who = members_.at(shown);
    const base::Json* extra = base::find(profiles_, shown);
    // Stands in for a missing profile and must outlive the reference bound to it below, hence a
    // named local and not a temporary.
    const base::Json none = base::Json::object();
    const base::Json& more = extra && extra->is_object() ? *extra : none;
    base::Json reply = {{"ret", 1}, {"msg", "ok"}, {"uid", shown}, {"name", who.name},
        {"tx_id", base::longLongValue(base::Json(who.imgId))},
        {"user_level", base::intValue(more, "user_level")},
        {"last_time", now - base::longLongValue(more, "last_ago")}, {"flag", flagBetween(asker, shown)}};
    auto muted = mutes_.find(shown);
    reply["disabletalk"] = muted != mutes_.end() && muted->second > now ? 1 : 0;
    if (const base::Json* group = base::find(more, "user_group"); group && group->is_array())
        reply["user_group"] = *group;
    return reply;
}

void SamplePeople::recordVisit(const std::string& visitor, const std::string& shown, long long now)
{
    // No visit is kept for a request without a session, for members opening their own page or for
    // an unknown visitor.
    if (visitor.empty() || visitor == shown || !members_.count(visitor))
        return;
    auto& list = visits_[shown];
    // Dropping the visitor's earlier entry before inserting at the front keeps one entry per
    // visitor, newest first: with B, A stored, a new visit by A leaves A, B.
    list.erase(std::remove_if(list.begin(), list.end(),
                   [&visitor](const base::Json& visit) { return textOf(visit, "uid") == visitor; }),
        list.end());
    base::Json visit = {{"uid", visitor}, {"title", "来访了你的主页"}, {"save_time", now}};
    list.insert(list.begin(), std::move(visit));
}

// The owner must have a card, as the lookup throws otherwise; the route checks this first.
base::Json SamplePeople::card(const std::string& viewer, const std::string& owner) const
{
    const base::Json& stored = cards_.at(owner);
    base::Json reply
        = {{"ret", 1}, {"msg", "ok"}, {"name", textOf(stored, "name")}, {"desc", textOf(stored, "desc")}};
    // The contact fields go to the member and to friends only.
    if (viewer == owner || flagBetween(viewer, owner) == 2) {
        reply["phone"] = textOf(stored, "phone");
        // The stored value keeps its JSON type: a card saved by a member holds text here, while a
        // card without the key yields the number 0.
        reply["qq"] = base::find(stored, "qq") ? stored["qq"] : base::Json(0);
        reply["email"] = textOf(stored, "email");
        reply["home_addr"] = textOf(stored, "home_addr");
    }
    return reply;
}

base::Json SamplePeople::page(const base::Json& all, const Request& request) const
{
    // Clamping happens before the narrowing cast, so a huge or negative number still fits where
    // long has 32 bits.
    const long begin = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000));
    long length = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kLongestPage));
    length = length < 1 ? 15L : length;
    base::Json list = base::Json::array();
    for (long i = begin; i < begin + length && i < static_cast<long>(all.size()); ++i)
        list.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", list}};
    // Set also when the page ends exactly at the last entry. Of 40 entries, begin 30 with length
    // 15 gives ten and the mark, begin 25 gives fifteen and the mark, and begin 0 gives fifteen
    // without it.
    if (begin + length >= static_cast<long>(all.size()))
        body["not_have"] = 1;
    return body;
}

std::optional<Reply> SamplePeople::answer(const Request& request, const Asker& asker)
{
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    const long long now = nowSeconds();
    // Held until the reply is built, so a check and the change that follows it cannot be split by
    // another request.
    std::lock_guard<std::mutex> lock(mutex_);

    if (route == "sns/get_user_info_wy") {
        const std::string shown = request.param("to_uid");
        if (!members_.count(shown))
            return Reply::json(refusal("用户不存在"));
        base::Json reply = profile(asker.uid, shown, now);
        recordVisit(asker.uid, shown, now);
        return Reply::json(reply);
    }
    if (route == "circle/query_card") {
        const std::string owner = request.param("uid");
        if (!cards_.count(owner))
            return Reply::json(refusal("还没有名片"));
        return Reply::json(card(asker.uid, owner));
    }
    if (route == "c/user_feeds_src") {
        const std::string uid = request.param("uid");
        // An unknown member or one without feeds is not refused: the list stays empty and the
        // reply carries the end mark.
        base::Json all = base::Json::array();
        if (const base::Json* list = base::find(feeds_, uid);
            list && list->is_array() && members_.count(uid)) {
            const Member& who = members_.at(uid);
            for (const auto& item : *list) {
                // Works on a copy, so the stored item keeps its "ago" for later replies.
                base::Json entry = item;
                entry.erase("ago");
                entry["user_name"] = who.name;
                entry["tx_id"] = base::longLongValue(base::Json(who.imgId));
                entry["save_time"] = now - base::longLongValue(item, "ago");
                entry["readed"] = false;
                all.push_back(entry);
            }
        }
        return Reply::json(page(all, request));
    }
    // The feed pages: the session member's own ("c/user_feeds_me"), friends' ("c/user_friend_feeds_sec"),
    // others' that name the member ("c/user_feeds_all_me_sec") and everyone's ("c/user_feeds_sec"), newest
    // first, paged by the cursors: "kind" "last" gives the records below "last", "news" those above
    // "news"; "plen" long (20 unless given).
    if (route == "c/user_feeds_me" || route == "c/user_friend_feeds_sec" || route == "c/user_feeds_all_me_sec"
        || route == "c/user_feeds_sec") {
        const std::string viewer = asker.uid;
        auto shows = [&](const std::string& uid) {
            const bool own = !viewer.empty() && uid == viewer;
            // Any stored friendship counts here, whatever its flag, unlike the card's contact
            // fields, which need flag 2.
            const bool befriended = !viewer.empty() && friends_.count({viewer, uid}) > 0;
            if (route == "c/user_feeds_me")
                return own;
            if (route == "c/user_friend_feeds_sec")
                return befriended;
            return true;
        };
        std::vector<base::Json> all;
        for (const auto& [uid, list] : feeds_.items()) {
            if (!list.is_array() || !members_.count(uid))
                continue;
            const Member& who = members_.at(uid);
            long long serial = 0;
            for (const auto& item : list) {
                // Counted before the route's filter, so a record has the same id on every feed
                // page. The id falls by 100 for each whole minute of age: a member's third item
                // with "ago" 7200 gets 1000000 - 120 * 100 + 3 = 988003.
                ++serial;
                base::Json entry = item;
                const long long ago = base::longLongValue(item, "ago");
                entry.erase("ago");
                entry["user_name"] = who.name;
                entry["tx_id"] = base::longLongValue(base::Json(who.imgId));
                entry["save_time"] = now - ago;
                entry["readed"] = false;
                // Stable ids: older records have smaller ones.
                entry["feed_id"] = 1000000 - ago / 60 * 100 + serial;
                entry["uid"] = uid;
                // What names the member ("你") is the at-me feed.
                const bool atMe
                    = uid != viewer && base::stringValue(item, "title").find("你") != std::string::npos;
                // The at-me route must not go through the shared filter, whose final case lets
                // every record pass.
                if (route == "c/user_feeds_all_me_sec" ? atMe : shows(uid))
                    all.push_back(std::move(entry));
            }
        }
        // Records were gathered member by member, so they need one common order before the cursor
        // can cut them into pages.
        std::sort(all.begin(), all.end(), [](const base::Json& a, const base::Json& b) {
            return base::longLongValue(a, "feed_id") > base::longLongValue(b, "feed_id");
        });
        long length = static_cast<long>(
            std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kLongestPage));
        length = length < 1 ? 20L : length;
        const bool newer = request.param("kind") == "news";
        const long long cursor = base::longLongValue(base::Json(request.param(newer ? "news" : "last")));
        base::Json page = base::Json::array();
        // The cursor itself is excluded, so passing the last id received does not repeat that
        // record. With ids 50, 40, 30, 20, a "last" of 40 and length 2 give 30 and 20.
        for (const auto& entry : all) {
            const long long id = base::longLongValue(entry, "feed_id");
            if ((newer ? id > cursor : id < cursor) && static_cast<long>(page.size()) < length)
                page.push_back(entry);
        }
        // Only a request for older records below a real cursor is told that nothing is left. With
        // a cursor of 2147483647 or more, or when asking for newer records, an empty page is an
        // ordinary success.
        if (page.empty() && !newer && cursor < 2147483647)
            return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", page}});
    }
    if (route == "sns/get_visitors") {
        base::Json all = base::Json::array();
        for (const auto& visit : visits_[request.param("to_uid")]) {
            // Only the visitor's id is stored with the visit; name, avatar and level are looked up
            // now, so an old visit shows the current avatar. Visitors who are not members are left
            // out.
            const std::string uid = textOf(visit, "uid");
            auto who = members_.find(uid);
            if (who == members_.end())
                continue;
            const base::Json* extra = base::find(profiles_, uid);
            all.push_back({{"uid", base::longLongValue(base::Json(uid))}, {"name", who->second.name},
                {"tx_id", base::longLongValue(base::Json(who->second.imgId))},
                {"user_level", extra ? base::intValue(*extra, "user_level") : 0},
                {"title", textOf(visit, "title")}, {"save_time", base::longLongValue(visit, "save_time")}});
        }
        return Reply::json(page(all, request));
    }

    const bool acts = route == "sns/make_friend_req" || route == "sns/del_friend"
        || route == "circle/save_card" || route == "sns/save_tx_imgid" || route == "app/app_shutup_cancel"
        || (route == "app/app_user_shutup" && request.param("kind_id").empty());
    // Leaves before the login check, so a route not handled here, or a mute that names a
    // "kind_id", is not answered with a login refusal.
    if (!acts)
        return std::nullopt;
    // The claimed uid must equal the session's member. Everything below may therefore use the
    // asker's uid as a non-empty identity.
    if (asker.uid.empty() || request.param("uid") != asker.uid)
        return Reply::json(refusal("请先登录"));

    if (route == "sns/make_friend_req") {
        const std::string other = request.param("to_uid");
        if (!members_.count(other) || other == asker.uid)
            return Reply::json(refusal("用户不存在"));
        if (!cards_.count(asker.uid))
            return Reply::json({{"ret", 0}, {"have_no_card", 1}, {"msg", "请先设置名片"}});
        // Only "1" asks for the weaker kind; any other value, including none, becomes 2.
        const int flag = request.param("flag") == "1" ? 1 : 2;
        auto same = std::find_if(requests_.begin(), requests_.end(),
            [&](const PendingRequest& held) { return held.from == asker.uid && held.to == other; });
        // Sending again replaces the earlier request to the same member, so each direction has at
        // most one pending, with a new id, flag and time.
        if (same != requests_.end())
            requests_.erase(same);
        requests_.push_back({std::to_string(nextRequestId_++), asker.uid, other, flag, now});
        return Reply::json(done("好友请求已发送"));
    }
    if (route == "sns/del_friend") {
        const std::string other = request.param("to_uid");
        if (!flagBetween(asker.uid, other))
            return Reply::json(refusal("你们还不是好友"));
        friends_.erase({asker.uid, other});
        friends_.erase({other, asker.uid});
        return Reply::json(done("删除成功"));
    }
    if (route == "circle/save_card") {
        // Kept as sent: the service checks nothing of a card.
        base::Json stored = base::Json::object();
        // All six fields are written every time, so a save replaces the whole card and does not
        // merge with the old one.
        for (const char* key : {"name", "phone", "qq", "email", "home_addr", "desc"})
            stored[key] = request.param(key);
        cards_[asker.uid] = stored;
        return Reply::json(done("保存成功"));
    }
    if (route == "sns/save_tx_imgid") {
        const std::string id = request.param("img_id");
        if (!isDecimalId(id))
            return Reply::json(refusal("图片不存在"));
        members_[asker.uid].imgId = id;
        // Runs while the mutex is held, so the callback must not call a method of this object that
        // locks, or it would deadlock.
        if (avatarChanged_)
            avatarChanged_(asker.uid, id);
        return Reply::json(done("头像已更新"));
    }
    // Only the two mute routes reach this point, and they share the permission and member checks.
    const std::string member = request.param("app_uid");
    if (asker.pm < 0 || asker.pm > 2)
        return Reply::json(refusal("您没有禁言权限"));
    if (!members_.count(member))
        return Reply::json(refusal("禁言用户不存在"));
    if (route == "app/app_shutup_cancel") {
        // Succeeds even if the member was not muted. It comes before the check against muting
        // oneself, so members with permission may lift their own mute.
        mutes_.erase(member);
        return Reply::json(done("取消禁言成功"));
    }
    if (member == asker.uid)
        return Reply::json(refusal("不能禁言自己"));
    const long long minutes = base::longLongValue(base::Json(request.param("disable_time")));
    if (minutes <= 0)
        return Reply::json(refusal("禁言时间错误"));
    // The cap keeps the multiplication and sum far from overflow. A value of 30 ends the mute 1800
    // seconds from now, and a second mute replaces the earlier end time and does not add to it.
    mutes_[member] = now + std::min<long long>(minutes, 100000000) * 60;
    return Reply::json(done("禁言成功"));
}

} // namespace standin
