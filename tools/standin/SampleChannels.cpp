/*
 * Keeps the sample's channels, categories, post templates and followed records in memory and
 * answers the channel requests from them. Lookups copy a stored record, add derived names and then
 * the live post counts, while creating, editing and setting fans change the stored record itself.
 * One lock covers the channels and another the followed records and templates. The categories and
 * the post counter are read without a lock, so they must be in place before requests arrive. The
 * community's methods at the end check session and rights, then call the store.
 */
#include "standin/SampleChannels.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include <algorithm>
#include <chrono>

// The channel actions:
//   "lbbs/new_class_api"          "op" "class_list": the categories; "op" "class_kinds": the channels
//                                 of "class_id" from "begin", "plen" of them, "not_have" 1 on the
//                                 last page and past it
//   "lbbs/bbs_info"               the record of channel "id", its topic count from the posts, and
//                                 "creator" 1 when the session's member created it
//   "lbbs/get_bbs_info"           the editable settings of channel "id": its record
//   "lbbs/bbs_kind_post_temp"     the post template of channel "kind_id" with the "file_info" of its
//                                 attachments; "ret" 0 for a channel without one
//   "c/user_pm"                   the permission of the session's member: "pm" and "kind_ids"
//   "pindao/save_user_pindaolist" stores the followed-channel record "list" (JSON text) of "uid"
//   "pindao/user_pindaolist"      the version of that record, and its text when "ver" is older
//   "lbbs/follow_kind_list"       the followed channels as the followed page's rows
// The followed-channel actions serve only the member whose session the request carries.

namespace standin {

namespace {

const char* const kFollowedKind = "drunmel_pd";
constexpr long long kPageSize = 10;
constexpr size_t kFansPictured = 5;

// Cuts one page out of the records. With 23 of them, begin 20 and length 10 give the last three
// and "not_have" 1, because 20 + 10 reaches past 23; begin 10 gives ten rows without that mark.
base::Json page(const std::vector<base::Json>& all, long long begin, long long length)
{
    const long long size = static_cast<long long>(all.size());
    // Only a later page can fail. An empty list asked for from 0 goes on below and is answered
    // with "ret" 1, no rows and "not_have" 1.
    if (begin > 0 && begin >= size)
        return {{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}, {"list", base::Json::array()}};
    base::Json list = base::Json::array();
    for (long long i = begin; i < std::min(size, begin + length); ++i)
        list.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", std::move(list)}};
    if (begin + length >= size)
        body["not_have"] = 1;
    return body;
}

} // namespace

// Takes no lock, so it must finish before other threads use the store. Sections that are missing
// or of the wrong type are skipped. Categories and channels are appended, so a second load would
// list them twice, while templates and followed records are replaced by key.
void SampleChannels::load(const base::Json& sample)
{
    // Each category is rebuilt from its id and name alone; other fields of the entry do not reach
    // the replies.
    if (const base::Json* classes = base::find(sample, "classes"); classes && classes->is_array())
        for (const auto& entry : *classes)
            if (base::has(entry, "class_id"))
                classes_.push_back({{"class_id", base::stringValue(entry, "class_id")},
                    {"class_name", base::stringOr(entry, "class_name", "")}});
    // An entry whose id reads as 0 is dropped. The other records are kept whole, with fields this
    // code does not know.
    if (const base::Json* channels = base::find(sample, "channels"); channels && channels->is_array())
        for (const auto& entry : *channels)
            if (entry.is_object() && base::longLongValue(entry, "id") != 0)
                channels_.push_back(entry);
    if (const base::Json* templates = base::find(sample, "templates"); templates && templates->is_object())
        for (const auto& [id, form] : templates->items())
            if (form.is_object())
                templates_[id] = form;
    // Version and record are taken together: an entry without a record object is skipped with its
    // version, and that member starts from version 0.
    if (const base::Json* followed = base::find(sample, "followed"); followed && followed->is_object())
        for (const auto& [uid, entry] : followed->items())
            if (const base::Json* record = base::find(entry, "record"); record && record->is_object())
                followed_[uid] = {base::longLongValue(entry, "ver"), *record};
}

base::Json SampleChannels::classes() const
{
    return classes_;
}

// Nullopt means an unknown category, while a known category without channels gives an empty
// vector. The category check needs no lock because the categories change in load alone.
std::optional<std::vector<base::Json>> SampleChannels::channelsOf(const std::string& classId) const
{
    const bool known = classId.empty()
        || std::any_of(classes_.begin(), classes_.end(),
            [&](const base::Json& entry) { return base::stringValue(entry, "class_id") == classId; });
    if (!known)
        return std::nullopt;
    // The records are copies, so they can still be given their post counts after the lock is
    // released, and callers may change them freely.
    std::vector<base::Json> records;
    {
        std::lock_guard<std::mutex> lock(channelsMutex_);
        for (const auto& stored : channels_)
            if (classId.empty() || base::stringValue(stored, "class_id") == classId)
                records.push_back(record(stored));
    }
    for (auto& record : records)
        countPosts(record);
    return records;
}

// Ids are compared as text, so "07" does not find channel 7. The first record with the id wins.
std::optional<base::Json> SampleChannels::channel(const std::string& id) const
{
    std::optional<base::Json> found;
    {
        std::lock_guard<std::mutex> lock(channelsMutex_);
        for (const auto& stored : channels_)
            if (base::stringValue(stored, "id") == id) {
                found = record(stored);
                break;
            }
    }
    if (found)
        countPosts(*found);
    return found;
}

// Overwrites the counts that came with the record. "cur_post_num" and "today_num" both get today's
// number, and all three go out as text. Without a counter the record keeps the numbers from the
// sample.
void SampleChannels::countPosts(base::Json& record) const
{
    if (!postCounter_)
        return;
    const PostCounts counts = postCounter_(base::stringValue(record, "id"));
    record["post_num"] = std::to_string(counts.total);
    record["cur_post_num"] = std::to_string(counts.today);
    record["today_num"] = std::to_string(counts.today);
}

// An empty uid gives an empty list instead of matching records whose "uid" reads as empty text.
std::vector<std::string> SampleChannels::createdBy(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(channelsMutex_);
    std::vector<std::string> ids;
    for (const auto& stored : channels_)
        if (!uid.empty() && base::stringValue(stored, "uid") == uid)
            ids.push_back(base::stringValue(stored, "id"));
    return ids;
}

// The lock is held from choosing the id until the record is stored, so two members creating
// channels at once cannot get the same id.
std::string SampleChannels::create(const std::string& uid, const base::Json& fields)
{
    std::lock_guard<std::mutex> lock(channelsMutex_);
    // New ids start at 9000 or one above the highest stored id. With ids 12 and 340 the first new
    // channel is 9000 and the next 9001; with 12000 in the sample it would be 12001.
    long long next = 9000;
    for (const auto& stored : channels_)
        next = std::max(next, base::longLongValue(stored, "id") + 1);
    // The request's fields are texts, so the numeric ones are converted here. A missing
    // "kind_auth" becomes -1, which keeps it apart from a 0 that was sent. The empty "class_id"
    // places the channel in no category, so it shows in the list of all channels.
    base::Json record = {{"id", next}, {"kind", base::stringOr(fields, "name", "")},
        {"desc", base::stringOr(fields, "desc", "")}, {"img_id", base::longLongValue(fields, "img_id")},
        {"class_id", ""}, {"k_status", base::longLongValue(fields, "k_status")},
        {"kind_auth", base::has(fields, "kind_auth") ? base::longLongValue(fields, "kind_auth") : -1},
        {"uid", base::longLongValue(base::Json(uid))}, {"user_num", "0"}, {"post_num", "0"},
        {"cur_post_num", "0"}, {"reply_num", "0"}, {"create_time", 0}, {"review", 1}};
    // These keys are left out when not sent, so the record does not carry empty labels.
    for (const char* key : {"label_name", "label_color", "rates", "loc_addr"})
        if (base::has(fields, key))
            record[key] = base::stringValue(fields, key);
    channels_.push_back(record);
    return std::to_string(next);
}

// Changes only the keys that `fields` holds, under one lock, so a reader sees the record either
// before or after the whole edit. A key sent with empty text does overwrite the stored value.
bool SampleChannels::edit(const std::string& id, const base::Json& fields)
{
    std::lock_guard<std::mutex> lock(channelsMutex_);
    for (auto& stored : channels_) {
        if (base::stringValue(stored, "id") != id)
            continue;
        // The name is stored under "kind"; record() copies it to "kind_name" at the next read, so
        // it must not be written there as well.
        if (base::has(fields, "name"))
            stored["kind"] = base::stringValue(fields, "name");
        if (base::has(fields, "desc"))
            stored["desc"] = base::stringValue(fields, "desc");
        if (base::has(fields, "img_id"))
            stored["img_id"] = base::longLongValue(fields, "img_id");
        if (base::has(fields, "kind_auth"))
            stored["kind_auth"] = base::longLongValue(fields, "kind_auth");
        for (const char* key : {"label_name", "label_color"})
            if (base::has(fields, key))
                stored[key] = base::stringValue(fields, key);
        return true;
    }
    return false;
}

// The pictures are put together before the lock is taken, which keeps the locked part to the
// search and two assignments.
bool SampleChannels::setFans(const std::string& id, const std::vector<base::Json>& fans)
{
    // The first few fans, enough for the pictures a channel's header shows.
    base::Json pictures = base::Json::array();
    // Each fan must hold "uid", "name" and "tx_id", since a lookup in a const value cannot add a
    // missing key.
    for (size_t i = 0; i < std::min(fans.size(), kFansPictured); ++i)
        pictures.push_back({{"uid", fans[i]["uid"]}, {"name", fans[i]["name"]}, {"tx_id", fans[i]["tx_id"]}});
    std::lock_guard<std::mutex> lock(channelsMutex_);
    for (auto& stored : channels_)
        if (base::stringValue(stored, "id") == id) {
            // The count covers all the fans, not just those pictured: with 12 fans "user_num" is
            // "12" and "fansList" has five entries. Moving the pictures inside the loop is fine
            // because the method returns right after.
            stored["user_num"] = std::to_string(fans.size());
            stored["fansList"] = std::move(pictures);
            return true;
        }
    return false;
}

// Works on a copy, so the added names are not stored and cannot go stale after an edit. Both
// callers hold channelsMutex_ while `stored` refers into channels_; taking that mutex here too
// would deadlock.
base::Json SampleChannels::record(const base::Json& stored) const
{
    base::Json record = stored;
    record["kind_id"] = stored["id"];
    record["kind_name"] = base::stringOr(stored, "kind", "");
    // A first value from the sample, which countPosts replaces when a counter is set.
    record["today_num"] = base::stringOr(stored, "cur_post_num", "0");
    const std::string classId = base::stringValue(stored, "class_id");
    // The category's name is looked up at each read. A channel whose category is not in the list
    // keeps the "class_name" of its own record, if it has one.
    for (const auto& entry : classes_)
        if (base::stringValue(entry, "class_id") == classId)
            record["class_name"] = entry["class_name"];
    return record;
}

// Returns a copy that can be used without the lock. It searches with find because indexing the map
// would create an entry for every member who merely asks.
SampleChannels::Followed SampleChannels::followed(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = followed_.find(uid);
    return found == followed_.end() ? Followed{} : found->second;
}

// The new list replaces the old one whole; nothing is merged. Indexing creates the entry of a
// member without one at version 0, so the first save returns 1, while a member who starts at
// version 3 gets 4. Devices compare this number to learn whether their copy is old.
long long SampleChannels::save(const std::string& uid, base::Json list)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Followed& followed = followed_[uid];
    // Stored with a "ret" whatever the sender wrote: the follow guide sends none, and a record
    // without one could never be uploaded again by the device that downloads it.
    followed.record = {{"ret", "1"}, {"list", std::move(list)}};
    return ++followed.version;
}

// The template is copied under the lock, so a change made meanwhile by setPostTemplate does not
// reach a reply in progress.
std::optional<base::Json> SampleChannels::postTemplate(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = templates_.find(id);
    return found == templates_.end() ? std::nullopt : std::optional<base::Json>(found->second);
}

void SampleChannels::setPostTemplate(const std::string& id, base::Json form)
{
    std::lock_guard<std::mutex> lock(mutex_);
    templates_[id] = std::move(form);
}

namespace {

// The fields of a create or edit request, query and form alike, as texts.
base::Json fieldsOf(const Request& request)
{
    // Only parameters that were sent become keys. That is how create and edit tell a field left
    // out from one sent empty.
    base::Json fields = base::Json::object();
    for (const char* key :
        {"name", "desc", "img_id", "k_status", "kind_auth", "label_name", "label_color", "rates", "loc_addr"})
        if (request.hasParam(key))
            fields[key] = request.param(key);
    return fields;
}

// A positive decimal id, as the service keeps pictures.
bool isPictureId(const std::string& text)
{
    // Create and edit store the id as a long long, and fifteen digits always fit one. The last
    // test refuses "0" and "000", which are digits but name no picture.
    return !text.empty() && text.size() <= 15 && text.find_first_not_of("0123456789") == std::string::npos
        && text.find_first_not_of('0') != std::string::npos;
}

} // namespace

// Creating and editing channels:
//   "pindao/get_create_kind_limit"  whether the session's member may create channels of "k_status":
//                                   a creator every kind but the anonymous one; nobody else
//   "pindao/new_create_drunmel_pd"  a new channel from "name", "desc" and "img_id" (and the kind,
//                                   label, power and rates when sent), kept under review
//   "pindao/edit_drunmel_pd"        channel "id" changed by its creator or one of its managers
std::optional<Reply> SampleCommunity::channelCreationAnswer(const Request& request)
{
    // Returns nullopt for other routes, so that channelAnswer goes on with its own. For these
    // three the session is checked first, because the rights and the creator's id both come from
    // it.
    const std::string route = request.route();
    if (route != "pindao/get_create_kind_limit" && route != "pindao/new_create_drunmel_pd"
        && route != "pindao/edit_drunmel_pd")
        return std::nullopt;
    const std::string user = sessionUser(request);
    if (user.empty())
        return Reply::json(refusal("请先登录"));
    const Rights rights = rightsOf(user);
    // Answered before the field checks below, since this request asks only about a kind of channel
    // and need not carry a name or picture. Any "pm" other than 0 is refused, and "k_status" 1 is
    // refused even for "pm" 0.
    if (route == "pindao/get_create_kind_limit") {
        if (rights.pm != 0)
            return Reply::json(refusal("你没有创建频道的权限"));
        if (request.param("k_status") == "1")
            return Reply::json(refusal("匿名频道暂未开放创建，请选择其他类型"));
        return Reply::json({{"ret", 1}, {"msg", "ok"}});
    }
    // The checks from here on hold for creating and editing alike. An edit must therefore send
    // name, description and picture again even when it changes just one of them.
    const base::Json fields = fieldsOf(request);
    const std::string name = base::stringValue(fields, "name");
    if (name.empty())
        return Reply::json(refusal("请填写频道名称"));
    if (base::stringValue(fields, "desc").empty())
        return Reply::json(refusal("请填写频道简介"));
    if (!isPictureId(base::stringValue(fields, "img_id")))
        return Reply::json(refusal("请上传频道图标"));
    if (route == "pindao/new_create_drunmel_pd") {
        const std::string id = channels_.create(user, fields);
        base::log(base::LogLevel::Info, "standin: channel ", id, " (", name, ") created by ", user,
            ", under review");
        return Reply::json({{"ret", 1}, {"msg", "申请创建频道成功，正在审核中"}, {"id", id}});
    }
    const std::string id = request.param("id");
    // This is a copy used for checking rights; the change itself is made by edit on the stored
    // record.
    const auto channel = channels_.channel(id);
    if (!channel)
        return Reply::json(refusal("频道不存在"));
    // Both sides are text. The stored "uid" may be a number, as create keeps it, and stringValue
    // turns it into text for the comparison.
    const bool creator = base::stringValue(*channel, "uid") == user;
    const bool manager = std::find(rights.kindIds.begin(), rights.kindIds.end(), id) != rights.kindIds.end();
    if (!creator && !manager)
        return Reply::json(refusal("你没有编辑该频道的权限"));
    // The result is not looked at: the channel was found just above, and the store has no method
    // that removes one.
    channels_.edit(id, fields);
    return Reply::json({{"ret", 1}, {"msg", "编辑频道成功"}});
}

// The counter keeps a plain pointer to the post store, so this must run after posts_ is made, and
// again if posts_ is ever replaced. The time is read at each call, so the count of today's posts
// starts over on a new day without a restart.
void SampleCommunity::countChannelPosts()
{
    channels_.setPostCounter([posts = posts_.get()](const std::string& id) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const PostStore::PostCounts counts = posts->counts(id, PostStore::dayStartOf(now));
        return SampleChannels::PostCounts{counts.total, counts.today};
    });
}

// Tries creation and editing first, then the routes open to everyone, and last the
// followed-channel routes, which share one check of "uid" against the session. Nullopt for another
// route lets the community try its next answer.
std::optional<Reply> SampleCommunity::channelAnswer(const Request& request)
{
    const std::string route = request.route();
    if (auto reply = channelCreationAnswer(request))
        return reply;
    if (route == "lbbs/new_class_api") {
        const std::string op = request.param("op");
        if (op == "class_list")
            return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", channels_.classes()}});
        if (op != "class_kinds")
            return Reply::json(refusal("不支持的操作"));
        // An empty "class_id" is the store's sign for all channels, so it is answered with every
        // channel and not refused.
        auto channels = channels_.channelsOf(request.param("class_id"));
        if (!channels)
            return Reply::json(refusal("分类不存在"));
        long long length = countParam(request.param("plen"), kPageSize);
        // A "plen" below 1 becomes a full page of 10, since a page of no rows would never bring
        // the client further. Larger values are cut to kLongestPage.
        length = length < 1 ? kPageSize : std::min(length, kLongestPage);
        return Reply::json(page(*channels, countParam(request.param("begin"), 0), length));
    }
    if (route == "lbbs/bbs_info") {
        const std::string id = request.param("id");
        // A channel may be known to the channel store, the posts or both. With both, the stored
        // record is sent with "theme_cnt" from the posts. With posts alone, their description is
        // sent whole. With the stored record alone, "theme_cnt" repeats its "post_num". The
        // refusal comes only when neither knows the id.
        auto fromPosts = posts_->channel(id);
        auto body = channels_.channel(id);
        if (!body && !fromPosts)
            return Reply::json(refusal("频道不存在"));
        if (!body)
            body = std::move(fromPosts);
        else if (fromPosts)
            (*body)["theme_cnt"] = (*fromPosts)["theme_cnt"];
        else
            (*body)["theme_cnt"] = base::stringOr(*body, "post_num", "0");
        // Whether the asking member created the channel goes by the session, not the "uid" it names.
        const std::string user = sessionUser(request);
        (*body)["creator"] = !user.empty() && base::stringValue(*body, "uid") == user ? 1 : 0;
        (*body)["ret"] = 1;
        (*body)["msg"] = "ok";
        return Reply::json(*body);
    }
    if (route == "lbbs/get_bbs_info") {
        // The record is a copy, so the "ret" and "msg" added below stay out of the store. An edit
        // made a moment ago already shows in it.
        auto body = channels_.channel(request.param("id"));
        if (!body)
            return Reply::json(refusal("频道不存在"));
        (*body)["ret"] = 1;
        (*body)["msg"] = "ok";
        return Reply::json(*body);
    }
    if (route == "lbbs/bbs_kind_post_temp") {
        auto form = channels_.postTemplate(request.param("kind_id"));
        if (!form)
            return Reply::json(refusal("该频道没有发帖模板"));
        const std::string title = base::stringOr(*form, "title", "");
        // The composer reads a post's title from "subject".
        base::Json body = {{"ret", 1}, {"msg", "ok"}, {"title", title}, {"subject", title},
            {"content", base::stringOr(*form, "content", "")}};
        // Copied only when the template has them, and with their own JSON types, so a template
        // without a clip sends none of these keys.
        for (const char* key : {"xkind", "xid", "xlen"})
            if (base::has(*form, key))
                body[key] = (*form)[key];
        // Starts as an object, so a template without attachments still sends "file_info" as {}.
        base::Json files = base::Json::object();
        if (const base::Json* attachments = base::find(*form, "attachments");
            attachments && attachments->is_array())
            for (const auto& item : *attachments)
                addFileInfo(files, folder_, base::stringOr(item, "id", ""), base::stringOr(item, "path", ""),
                    base::stringOr(item, "name", ""));
        body["file_info"] = files;
        return Reply::json(body);
    }
    if (route == "c/user_pm") {
        // A member's role is no secret: personal pages show it. The member named by "uid", else
        // the session's.
        const std::string named = request.param("uid");
        // An unknown "uid" is treated like a missing one and falls back to the session. Without a
        // session either, the reply's "uid" is empty.
        const std::string user = people_.knows(named) ? named : sessionUser(request);
        const Rights rights = rightsOf(user);
        base::Json kinds = base::Json::array();
        for (const auto& kind : rights.kindIds)
            kinds.push_back({{"kind_id", kind}});
        return Reply::json(
            {{"ret", 1}, {"msg", "ok"}, {"uid", user}, {"pm", rights.pm}, {"kind_ids", kinds}});
    }
    if (route != "pindao/save_user_pindaolist" && route != "pindao/user_pindaolist"
        && route != "lbbs/follow_kind_list")
        return std::nullopt;

    // A member's followed channels are the member's own: "uid" must be the session's.
    const std::string uid = request.param("uid");
    // This check must come before the next one: without a session sessionUser returns empty text,
    // and an empty "uid" would then count as a match.
    if (uid.empty())
        return Reply::json(refusal("缺少uid"));
    if (uid != sessionUser(request))
        return Reply::json(refusal("请先登录"));

    if (route == "pindao/save_user_pindaolist") {
        // The parameter is the text of a whole record, such as {"list": [...]}. Only the inner
        // array is stored, and save puts its own "ret" beside it.
        auto sent = base::parseJson(request.param("list"));
        const base::Json* list = sent ? base::find(*sent, "list") : nullptr;
        if (!list || !list->is_array())
            return Reply::json(refusal("列表格式错误"));
        const size_t count = list->size();
        const long long version = channels_.save(uid, *list);
        base::log(base::LogLevel::Info, "standin: saved the followed channels of ", uid, ": ", count,
            " channels, version ", version);
        return Reply::json({{"ret", 1}, {"msg", "ok"}});
    }

    // One copy serves both remaining routes, so version and record belong together even if the
    // member saves from another device meanwhile.
    const SampleChannels::Followed followed = channels_.followed(uid);
    if (route == "pindao/user_pindaolist") {
        base::Json body = {{"ret", 1}, {"msg", "ok"}, {"ver", followed.version}};
        // With version 4 stored, a device that sends "ver" 3 gets the record and one that sends 4
        // gets just the number. The record goes out as JSON text inside the reply, in the form in
        // which it is uploaded.
        if (!followed.record.is_null() && countParam(request.param("ver"), 0) < followed.version)
            body["list"] = followed.record.dump();
        return Reply::json(body);
    }

    // The followed page's rows: the member's items as the channels and their posts stand now.
    base::Json rows = base::Json::array();
    const base::Json* items = base::find(followed.record, "list");
    // The conditional yields a value of its own, which the loop keeps alive to its end. A member
    // without a record gets no rows and still "ret" 1.
    for (const auto& item : items && items->is_array() ? *items : base::Json::array()) {
        const std::string id = base::stringValue(item, "id");
        // The record can hold items of other kinds, which are not channels and get no row. An id
        // that reads as 0 is skipped as well.
        if (base::stringValue(item, "kind") != kFollowedKind || base::longLongValue(item, "id") == 0)
            continue;
        // Channel and newest post become empty objects when there are none, so each field below
        // falls through to its next source without a further check.
        const base::Json channel = channels_.channel(id).value_or(base::Json::object());
        const base::Json newest = posts_->newestPost(id).value_or(base::Json::object());
        const std::string unread = base::stringOr(item, "unread_cnt", "");
        // Live values come before those the member's device saved. The description is the newest
        // post's subject, else the channel's "desc", else the item's. The id stays as the item has
        // it, with its JSON type. An unread count saved as empty text goes out as "0".
        rows.push_back({{"id", item["id"]},
            {"title", base::stringOr(channel, "kind", base::stringOr(item, "title", ""))},
            {"img_id",
                base::has(channel, "img_id") ? channel["img_id"] : item.value("img_id", base::Json(0))},
            {"desc",
                base::stringOr(
                    newest, "subject", base::stringOr(channel, "desc", base::stringOr(item, "desc", "")))},
            {"top_pindao", base::boolValue(item, "top_pindao") ? 1 : 0},
            {"create_time",
                base::has(newest, "create_time") ? base::longLongValue(newest, "create_time")
                                                 : base::longLongValue(item, "create_time")},
            {"unread_cnt", unread.empty() ? "0" : unread},
            {"post_num", base::stringOr(channel, "post_num", base::stringOr(item, "post_num", "0"))},
            {"cur_post_num", base::stringOr(channel, "cur_post_num", "0")},
            {"uid", base::stringOr(channel, "uid", "")}, {"post_id", base::stringOr(newest, "post_id", "")}});
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", rows}});
}

} // namespace standin
