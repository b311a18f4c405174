// A channel's managers, its creator first, and fans (a manager appointed joins the staff and leaves the
// fans' list; a channel's record counts the fans listed, and shows their pictures), and
// the lists of certification channels: their notices, the members' applications (all of them for the
// channel's reviewers, a member's own for anyone else) and each member's certification channels
// (staff.json). Rights go by the session.

#include "standin/Answers.h"
#include "standin/MemberLevels.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

namespace {

// Seconds since the Unix epoch, the base for the times that staff records hold as "ago".
long long nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A member record of the staff list with its times made absolute.
base::Json memberRecord(const base::Json& entry, const char* timeKey, long long now)
{
    // Works on a copy, so the stored entry keeps its relative time and can be converted again on
    // the next request. With now at 1000000 and "ago" 3600 the record gets 996400 under timeKey:
    // "jia_time" for managers, "save_time" for fans.
    base::Json record = entry;
    record.erase("ago");
    record[timeKey] = now - base::longLongValue(entry, "ago");
    return record;
}

} // namespace

// Replaces the whole staff, including managers appointed since the last load. Anything but an
// object becomes an empty one, so the code that writes by key has an object to start from. The
// channels' fan counts are not touched here; settleFans() or countFans() brings them up to date.
void SampleCommunity::loadStaff(const base::Json& sample)
{
    std::lock_guard<std::mutex> lock(staffMutex_);
    staff_ = sample.is_object() ? sample : base::Json::object();
}

// Takes no lock itself: the caller must hold staffMutex_, as countFans() and staffAnswer() do.
// Locking here as well would lock a std::mutex twice on one thread. The fans are returned as
// copies, still with their "ago", in the order of the stored list; a channel without a staff entry
// has none.
std::vector<base::Json> SampleCommunity::listedFans(const std::string& channel) const
{
    const base::Json* staff = base::find(staff_, "channels");
    staff = staff ? base::find(*staff, channel) : nullptr;
    std::vector<base::Json> fans;
    if (!staff)
        return fans;
    std::set<std::string> staffUids;
    if (const base::Json* list = base::find(*staff, "managers"); list && list->is_array())
        for (const auto& manager : *list)
            staffUids.insert(base::stringValue(manager, "uid"));
    // A manager is listed with the staff, not again among the fans.
    if (const base::Json* list = base::find(*staff, "fans"); list && list->is_array())
        for (const auto& fan : *list)
            if (fan.is_object() && !staffUids.count(base::stringValue(fan, "uid")))
                fans.push_back(fan);
    return fans;
}

// Gives channels whose own record names fans in "fansList" a matching list in the staff, then sets
// the fans of each channel. It has to run after loadStaff(), which would throw the added lists
// away, and with levels_ already set if the fans are to have their real levels.
void SampleCommunity::settleFans()
{
    // value_or() returns a vector of its own, which the loop keeps alive, so the changes made by
    // countFans() do not disturb the iteration.
    for (const auto& record : channels_.channelsOf("").value_or(std::vector<base::Json>{})) {
        const std::string channel = base::stringValue(record, "id");
        const base::Json* named = base::find(record, "fansList");
        if (named && named->is_array() && !named->empty()) {
            // Held only for this block: countFans() below locks the same mutex.
            std::lock_guard<std::mutex> lock(staffMutex_);
            base::Json& channels = staff_["channels"];
            if (!channels.is_object())
                channels = base::Json::object();
            base::Json& entry = channels[channel];
            if (!entry.is_object())
                entry = base::Json::object();
            // A "fans" list already there wins, even an empty one; "fansList" only fills the gap.
            if (!base::find(entry, "fans")) {
                base::Json fans = base::Json::array();
                for (const auto& fan : *named)
                    if (fan.is_object()) {
                        // The entries get the same fields as the staff's other fans, including
                        // "ago", which memberRecord() turns into a time. Without levels_ each fan
                        // is level 1.
                        const std::string uid = base::stringValue(fan, "uid");
                        fans.push_back({{"uid", fan["uid"]}, {"name", base::stringOr(fan, "name", "")},
                            {"tx_id", fan["tx_id"]}, {"user_level", levels_ ? levels_->of(uid, 1) : 1},
                            {"ago", 0}});
                    }
                entry["fans"] = std::move(fans);
            }
        }
        // Runs for channels without a "fansList" too, since their fans may come from the staff
        // alone.
        countFans(channel);
    }
}

// Copies the list under the lock and releases it before calling channels_, so staffMutex_ is not
// held during that call. Call it after each change to a channel's managers or fans, or the
// channel's record will disagree with the list shown.
void SampleCommunity::countFans(const std::string& channel)
{
    std::vector<base::Json> fans;
    {
        std::lock_guard<std::mutex> lock(staffMutex_);
        fans = listedFans(channel);
    }
    channels_.setFans(channel, fans);
}

// Looks the member up by "phone_uid" and builds a staff entry with the given rank; nullopt when
// there is no such member, which the appointing route uses as its check that the user exists. It
// locks mutex_, and staffAnswer() calls it before taking staffMutex_, so the two are not held
// together. Keep that order when adding calls.
std::optional<base::Json> SampleCommunity::staffRecord(const std::string& uid, long long pm) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& member : members_)
        if (base::stringValue(member.record, "phone_uid") == uid) {
            // A missing or zero level is shown as 1, the lowest.
            const long long level = base::longLongValue(member.me, "user_level");
            return base::Json{{"uid", base::longLongValue(base::Json(uid))},
                {"name", base::stringOr(member.record, "user_name", "")},
                {"tx_id", base::longLongValue(member.record, "img_id")},
                {"user_level", level > 0 ? level : 1}, {"pm", pm}};
        }
    return std::nullopt;
}

// Handles the routes of the staff, the managers and the certification lists one after another, and
// returns nullopt for a request that is not an API call or has another route. Refusals are
// ordinary replies with a message. The routes that change managers check rights first, change
// staff_ in a short locked block and then call countFans().
std::optional<Reply> SampleCommunity::staffAnswer(const Request& request)
{
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    const long long now = nowSeconds();

    if (route == "lbbs/bbs_index_mems2") {
        const std::string channel = request.param("id");
        const std::string viewer = sessionUser(request);
        const auto record = channels_.channel(channel);
        if (!record)
            return Reply::json(refusal("频道不存在"));
        const std::string creatorUid = base::stringValue(*record, "uid");
        // The creator heads the staff, whether or not staff.json names them.
        std::optional<base::Json> creator = staffRecord(creatorUid, 0);
        // The creator joined when the channel was made. This time is already absolute, so the
        // record does not go through memberRecord().
        if (creator)
            (*creator)["jia_time"] = base::longLongValue(*record, "create_time");
        // Held until the reply is built, because staff points into staff_ and listedFans() needs
        // the lock. The session, the channel and the creator's record are fetched before it.
        std::lock_guard<std::mutex> lock(staffMutex_);
        const base::Json* staff = base::find(staff_, "channels");
        staff = staff ? base::find(*staff, channel) : nullptr;
        base::Json managers = base::Json::array();
        // The viewer's own rank in this channel: 0 for the creator, the stored "pm" for a manager,
        // -1 for anyone else, visitors included.
        long long pm = -1;
        if (!viewer.empty() && creatorUid == viewer)
            pm = 0;
        if (staff)
            if (const base::Json* list = base::find(*staff, "managers"); list && list->is_array())
                for (const auto& manager : *list) {
                    managers.push_back(memberRecord(manager, "jia_time", now));
                    // A creator named in the stored list keeps that entry and its place; the one
                    // prepared above is dropped so they do not appear twice.
                    if (base::stringValue(manager, "uid") == creatorUid)
                        creator.reset();
                    // The test for a negative pm keeps the creator's 0 from being replaced by the
                    // rank in a stored entry.
                    if (pm < 0 && !viewer.empty() && base::stringValue(manager, "uid") == viewer)
                        pm = base::longLongValue(manager, "pm");
                }
        if (creator)
            managers.insert(managers.begin(), std::move(*creator));
        std::vector<base::Json> fans;
        for (const auto& fan : listedFans(channel))
            fans.push_back(memberRecord(fan, "save_time", now));
        const long long begin = countParam(request.param("begin"), 0, 1000000);
        long long length = countParam(request.param("plen"), 10, 100);
        // A length of 0 would give an empty page with no end mark while fans remain, so it falls
        // back to 10.
        length = length < 1 ? 10 : length;
        base::Json list = base::Json::array();
        // Only the fans are paged; "mlist" holds the full staff on each page. With 25 fans, begin
        // 20 and length 10 this gives the last five.
        for (long long i = begin; i < begin + length && i < static_cast<long long>(fans.size()); ++i)
            list.push_back(fans[static_cast<size_t>(i)]);
        base::Json body = {{"ret", 1}, {"msg", "ok"}, {"mlist", managers}, {"pm", pm}, {"list", list}};
        // Set on the page that reaches the end, not on the one after it: of 20 fans, begin 10 with
        // length 10 already carries it.
        if (begin + length >= static_cast<long long>(fans.size()))
            body["not_have"] = 1;
        return Reply::json(body);
    }

    if (route == "pindao/pd_manager_set") {
        const std::string channel = request.param("kind_id");
        const Rights rights = rightsOf(sessionUser(request));
        // The channel's creator or a super manager, as for removing one.
        if (!rights.member || !((rights.pm == 0 || rights.pm == 1) && rights.manages(channel)))
            return Reply::json(refusal("您没有设置管理员的权限"));
        // Checked before the write below, because indexing staff_ by an unknown channel would
        // create an entry for it.
        if (!channels_.channel(channel))
            return Reply::json(refusal("频道不存在"));
        const std::string uid = request.param("uid");
        // Rank 2 is given to each manager appointed here. The uid must belong to a member,
        // otherwise the request is refused before the staff is touched.
        std::optional<base::Json> manager = staffRecord(uid, 2);
        if (!manager)
            return Reply::json(refusal("用户不存在"));
        (*manager)["ago"] = 0;
        {
            // The block ends the lock before countFans() takes it again. The reference to the
            // managers is used only inside, while no other request can change the list.
            std::lock_guard<std::mutex> lock(staffMutex_);
            base::Json& managers = staff_["channels"][channel]["managers"];
            // Indexing creates missing levels as null, so a channel's first manager needs the
            // array made here.
            if (!managers.is_array())
                managers = base::Json::array();
            // Appointing a manager again changes nothing.
            if (std::none_of(managers.begin(), managers.end(),
                    [&uid](const base::Json& held) { return base::stringValue(held, "uid") == uid; }))
                managers.push_back(std::move(*manager));
        }
        // A fan appointed leaves the fans: the count follows.
        countFans(channel);
        // Also the answer when the user was a manager already, so repeating the request does no
        // harm.
        return Reply::json(done("设置管理员成功"));
    }

    if (route == "pindao/pd_manager_del") {
        const std::string channel = request.param("kind_id");
        const Rights rights = rightsOf(sessionUser(request));
        // The channel's creator or a super manager, as for appointing one.
        if (!rights.member || !((rights.pm == 0 || rights.pm == 1) && rights.manages(channel)))
            return Reply::json(refusal("您没有删除管理员的权限"));
        const auto record = channels_.channel(channel);
        const std::string uid = request.param("uid");
        // The creator is refused before the list is searched, so an entry for them in staff.json
        // cannot be removed either.
        if (record && base::stringValue(*record, "uid") == uid)
            return Reply::json(refusal("不能删除频道创建者"));
        {
            std::lock_guard<std::mutex> lock(staffMutex_);
            base::Json& managers = staff_["channels"][channel]["managers"];
            // A channel that never had managers reads as null here and gets the same refusal as a
            // uid not in the list. The guard frees the mutex on each early return.
            if (!managers.is_array())
                return Reply::json(refusal("该用户不是管理员"));
            const auto before = managers.size();
            // erase() returns the next position, so the iterator moves on only when nothing was
            // removed. All entries with the uid go, and an unchanged size afterwards means there
            // was none.
            for (auto it = managers.begin(); it != managers.end();)
                it = base::stringValue(*it, "uid") == uid ? managers.erase(it) : std::next(it);
            if (managers.size() == before)
                return Reply::json(refusal("该用户不是管理员"));
        }
        // A manager removed who is a fan is listed among the fans again.
        countFans(channel);
        return Reply::json(done("删除管理员成功"));
    }

    if (route == "lbbs/bbs_auth_notice_post" || route == "lbbs/bbs_auth_posts") {
        // Both routes read a list of post ids by channel and build their items from the posts;
        // this flag picks the list, the filter and the extra fields.
        const bool notices = route == "lbbs/bbs_auth_notice_post";
        const std::string channel = request.param("id");
        const long long index = countParam(request.param("index"), 0, 1000000);
        long long size = countParam(request.param("size"), 10, 100);
        size = size < 1 ? 10 : size;
        // Everybody reads the notices; the channel's reviewers read every application, any other
        // member only their own, a visitor none.
        const std::string viewer = sessionUser(request);
        const Rights rights = rightsOf(viewer);
        const bool reviewer = rights.member && rights.manages(channel);
        // The ids are copied out under the lock, so staffMutex_ is free while withPost() runs the
        // callback on each post.
        std::vector<std::string> ids;
        {
            std::lock_guard<std::mutex> lock(staffMutex_);
            const base::Json* lists = base::find(staff_, notices ? "notices" : "applications");
            const base::Json* list = lists ? base::find(*lists, channel) : nullptr;
            if (list && list->is_array())
                for (const auto& id : *list)
                    ids.push_back(base::stringValue(id));
        }
        std::vector<base::Json> items;
        for (const auto& id : ids)
            posts_->withPost(id, [&](base::Json& post, base::Json& page) {
                // Returning from the callback leaves out this one post. The filter runs before the
                // paging, so "index" counts only what the viewer may see: of five applications,
                // two of them the viewer's, index 0 starts at the first of those two.
                if (!notices && !reviewer && (viewer.empty() || base::stringValue(post, "uid") != viewer))
                    return;
                base::Json item = {{"post_id", post["post_id"]}, {"subject", post["subject"]},
                    {"content", post["content"]}, {"uid", post["uid"]}, {"user_name", post["user_name"]},
                    {"tx_id", post["tx_id"]}, {"user_level", post["user_level"]},
                    {"create_time", post["create_time"]}, {"create_time_i", post["create_time"]}};
                if (notices) {
                    item["bbs_kind"] = post["bbs_kind"];
                    item["kind_img_id"] = post["kind_img_id"];
                } else {
                    // The state is the post's own: a review on the post page changes it here too.
                    item["auth_status"] = base::intValue(page, "auth_status");
                    // The reason is read from the post, while the status comes from its page
                    // record.
                    item["reason"] = base::stringOr(post, "auth_reason", "");
                }
                items.push_back(std::move(item));
            });
        base::Json list = base::Json::array();
        // An index past the end gives an empty list with "ret" 1; this route sends no end mark.
        // Moving the items out is fine because the vector is local to the request.
        for (long long i = index; i < index + size && i < static_cast<long long>(items.size()); ++i)
            list.push_back(std::move(items[static_cast<size_t>(i)]));
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
    }

    if (route == "pindao/get_auth_pindao") {
        // The list is chosen by the session's user and not by a parameter, so a member gets only
        // their own channels and a visitor is refused.
        const std::string viewer = sessionUser(request);
        if (viewer.empty())
            return Reply::json(refusal("请先登录"));
        std::vector<std::string> ids;
        {
            // As above, only the ids are copied under the lock; the channels are looked up after
            // it is released.
            std::lock_guard<std::mutex> lock(staffMutex_);
            const base::Json* all = base::find(staff_, "auth_channels");
            const base::Json* mine = all ? base::find(*all, viewer) : nullptr;
            if (mine && mine->is_array())
                for (const auto& id : *mine)
                    ids.push_back(base::stringValue(id));
        }
        base::Json list = base::Json::array();
        // The staff holds just ids, and the fields come from the channel's current record. An id
        // with no channel is skipped, so the list can be shorter than the stored one.
        for (const auto& id : ids)
            if (auto channel = channels_.channel(id))
                list.push_back({{"kind_id", (*channel)["id"]}, {"bbs_kind", (*channel)["kind"]},
                    {"img_id", (*channel)["img_id"]}, {"create_uid", (*channel)["uid"]},
                    {"create_time", (*channel)["create_time"]}, {"create_time_i", (*channel)["create_time"]},
                    {"k_status", (*channel)["k_status"]}, {"etc0", ""}});
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
    }
    return std::nullopt;
}

} // namespace standin
