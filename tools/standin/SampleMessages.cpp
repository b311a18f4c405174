/*
 * Holds private messages in memory and answers the routes that send, list and count them. load
 * fills the conversations from the sample; answer takes mutex_ once and passes on to send, page,
 * conversations or status, which rely on that lock. Messages live in messages_ under an unordered
 * pair of members, with ids that rise as they are added, so one id per reader and partner in
 * lastRead_ is enough to tell read from unread. A scripted answer is stored at once with a later
 * time, and visible hides it until then.
 */
#include "standin/SampleMessages.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>

namespace standin {

namespace {

long long messageClock()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Digits only and at most 18 of them, so stoll on such text cannot overflow a 64-bit number. load
// and send use the same test for the xid and xlen of a voice message.
bool isMessageMember(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// A count parameter: a number 0…1000, `fallback` when missing or not one.
long long messageCount(const Request& request, const char* key, long long fallback)
{
    return countParam(request.param(key), fallback, 1000);
}

// The list's summary of a message: tags as words, faces kept.
std::string listSummary(const std::string& msg, bool voice)
{
    std::string out;
    // Works byte by byte, which leaves UTF-8 text whole because only complete tags are replaced.
    // "[img:5102]看[f001]" becomes "[图片]看[f001]"; an "[img:" without a closing bracket is copied as
    // it is.
    for (size_t at = 0; at < msg.size();) {
        if (msg.compare(at, 5, "[img:") == 0) {
            const size_t end = msg.find(']', at);
            if (end != std::string::npos) {
                out += "[图片]";
                at = end + 1;
                continue;
            }
        }
        out += msg[at++];
    }
    if (voice)
        out += "[语音]";
    return out;
}

// scheduleAnswer goes through these in turn and starts again after the last. The entry "voice" is
// not sent as text but makes a voice message.
const char* const kSampleAnswers[] = {"好呀，周末见！", "[f014]", "我也正想去呢[f001]", "刚到山脚，风好大",
    "[img:5102]", "收到，晚点细聊", "voice", "哈哈[f003][f003]"};

} // namespace

// Puts the smaller text first, so both directions of a conversation share one key. The comparison
// is of text, not numbers: "10" comes before "9", which does no harm as long as it is the same
// each time.
SampleMessages::Pair SampleMessages::pairOf(const std::string& a, const std::string& b)
{
    return a < b ? Pair{a, b} : Pair{b, a};
}

void SampleMessages::load(const base::Json& sample)
{
    std::lock_guard lock(mutex_);
    if (const base::Json* people = base::find(sample, "people"); people && people->is_object())
        for (const auto& [uid, person] : people->items())
            people_[uid] = person;
    // The people are already stored at this point, so a sample without conversations still
    // supplies names and pictures.
    const base::Json* list = base::find(sample, "conversations");
    if (!list || !list->is_array())
        return;
    const long long start = messageClock();
    for (const base::Json& conversation : *list) {
        const base::Json* members = base::find(conversation, "members");
        // Conversations without exactly two different, numeric members are skipped whole, since
        // pairs and replies are built on that.
        if (!members || !members->is_array() || members->size() != 2)
            continue;
        const std::string a = base::stringValue((*members)[0]);
        const std::string b = base::stringValue((*members)[1]);
        if (!isMessageMember(a) || !isMessageMember(b) || a == b)
            continue;
        const base::Json* items = base::find(conversation, "messages");
        if (!items || !items->is_array())
            continue;
        for (const base::Json& item : *items) {
            // A "repeat" below 1 counts as 1, so an item gives at least one copy.
            const long long copies = std::max(1LL, base::longLongValue(item, "repeat"));
            for (long long copy = 0; copy < copies; ++copy) {
                Message message;
                message.from = base::stringValue(item, "from");
                if (message.from != a && message.from != b)
                    continue;
                message.to = message.from == a ? b : a;
                message.msg = base::stringOr(item, "msg", "");
                // Numbers the copies from 1, so repeated texts can be told apart.
                if (copies > 1)
                    message.msg += " #" + std::to_string(copy + 1);
                // Copies lie 30 seconds apart and the last one falls on "ago". With repeat 3 and
                // ago 60 they are 120, 90 and 60 seconds old, so time rises with the id.
                message.time = start - base::longLongValue(item, "ago") - (copies - 1 - copy) * 30;
                if (const base::Json* sizes = base::find(item, "img_wh"))
                    message.imgWh = *sizes;
                message.xid = base::stringOr(item, "xid", "");
                message.xlen = base::stringOr(item, "xlen", "");
                // A filled xid is what marks a voice message, and record then converts both
                // values. If either is no number, clearing xid turns the message back into plain
                // text.
                if (!isMessageMember(message.xid) || !isMessageMember(message.xlen))
                    message.xid.clear();
                add(std::move(message));
            }
        }
        // Everything but the last `unread` messages to the first member has been read.
        const auto& held = messages_[pairOf(a, b)];
        // Walks back from the newest message. With unread 2 and messages 1, 2 and 3 all to the
        // first member, 3 and 2 are passed over and 1 becomes the mark. A message the first member
        // sent ends the walk early, and if none stops it the mark stays 0.
        long long unread = base::longLongValue(conversation, "unread");
        long long lastRead = 0;
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            if (it->to == a && unread-- > 0)
                continue;
            lastRead = it->id;
            break;
        }
        // Keyed by reader and partner in that order, not through pairOf, because each side has its
        // own mark. Only the first member's is set here.
        lastRead_[{a, b}] = lastRead;
    }
}

// Gives the message its id, counted across all conversations. Call it with mutex_ held, and use
// the returned reference before the next message is added.
SampleMessages::Message& SampleMessages::add(Message message)
{
    message.id = nextId_++;
    auto& held = messages_[pairOf(message.from, message.to)];
    held.push_back(std::move(message));
    return held.back();
}

// The pointers lead into messages_, so they are good only while the lock is held and nothing is
// added. The order is that of adding, oldest first.
std::vector<const SampleMessages::Message*> SampleMessages::visible(const Pair& pair, long long at) const
{
    std::vector<const Message*> shown;
    auto found = messages_.find(pair);
    if (found == messages_.end())
        return shown;
    for (const auto& message : found->second)
        if (message.time <= at)
            shown.push_back(&message);
    return shown;
}

// Counts the messages to the viewer above the read mark. Without a mark it is 0, and each visible
// message to the viewer counts.
long long SampleMessages::unread(const std::string& viewer, const std::string& other, long long at) const
{
    auto read = lastRead_.find({viewer, other});
    const long long mark = read == lastRead_.end() ? 0 : read->second;
    long long count = 0;
    for (const Message* message : visible(pairOf(viewer, other), at))
        count += message->to == viewer && message->id > mark;
    return count;
}

base::Json SampleMessages::record(const Message& message) const
{
    auto person = people_.find(message.from);
    // The ids are kept as text and sent as numbers. stoll throws on text that is no number, so
    // whoever adds a message has to see that from is numeric.
    base::Json json = {{"uid", std::stoll(message.from)}, {"msg", message.msg}, {"msg_id", message.id},
        {"time", message.time}, {"img_id", 0},
        {"tx_id", person == people_.end() ? 0 : base::longLongValue(person->second, "tx_id")}};
    if (!message.imgWh.is_null())
        json["img_wh"] = message.imgWh;
    // xlen is converted without a check of its own, because a filled xid is stored only together
    // with a numeric xlen.
    if (!message.xid.empty()) {
        json["xkind"] = "audio";
        json["xid"] = std::stoll(message.xid);
        json["xlen"] = std::stoll(message.xlen);
    }
    return json;
}

void SampleMessages::scheduleAnswer(const std::string& to, long long at)
{
    const std::string text = kSampleAnswers[answers_++ % std::size(kSampleAnswers)];
    Message message;
    message.from = kAnswerer;
    message.to = to;
    // The message is stored right away, without a timer: visible leaves it out until the clock
    // reaches this time.
    message.time = at + kAnswerDelay;
    if (text == "voice") {
        message.xid = "88";
        message.xlen = "3000";
    } else {
        message.msg = text;
        if (text.starts_with("[img:"))
            message.imgWh = {{"w5102", 640}, {"h5102", 320}};
    }
    add(std::move(message));
}

std::optional<Reply> SampleMessages::answer(const Request& request, const Viewer& viewer)
{
    const std::string action = request.route();
    // Other routes are turned away before the lock is taken. The last return below takes the one
    // route left, so a new one needs its own branch.
    if (action != "sns/send_msg" && action != "sns/get_msgs" && action != "sns/user_msgs"
        && action != "comm/user_status_all" && action != "sys_info/user_sys_count")
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // The news of one we do not know is that there is none.
    if (action == "comm/user_status_all")
        return status(viewer);
    if (action == "sys_info/user_sys_count")
        return Reply::json({{"ret", 1}, {"count", 0}});
    if (viewer.uid.empty())
        return Reply::json(refusal("session_error"));
    if (action == "sns/send_msg")
        return send(request, viewer);
    if (action == "sns/get_msgs")
        return page(request, viewer);
    return conversations(request, viewer);
}

Reply SampleMessages::send(const Request& request, const Viewer& viewer)
{
    const std::string to = request.param("to_uid");
    // Tested before anything is stored, so a message always has a numeric receiver other than the
    // sender.
    if (!isMessageMember(to) || to == viewer.uid)
        return Reply::json(refusal("没有这个用户"));
    Message message;
    message.from = viewer.uid;
    message.to = to;
    message.msg = request.param("msg");
    message.time = messageClock();
    // Both values must be numbers; otherwise the request is treated as text and is refused below
    // if that is empty.
    if (request.param("xkind") == "audio" && isMessageMember(request.param("xid"))
        && isMessageMember(request.param("xlen"))) {
        message.xid = request.param("xid");
        message.xlen = request.param("xlen");
    }
    if (message.msg.empty() && message.xid.empty())
        return Reply::json(refusal("内容为空"));
    // The limit is in bytes, not characters: 65536 pass, one more is refused.
    if (message.msg.size() > 64 * 1024)
        return Reply::json(refusal("内容太长"));
    // The id is copied out because scheduleAnswer may add to the same conversation, after which
    // the reference could be stale.
    const long long id = add(std::move(message)).id;
    // Your own message is read.
    lastRead_[{viewer.uid, to}] = std::max(lastRead_[{viewer.uid, to}], id);
    if (to == kAnswerer)
        scheduleAnswer(viewer.uid, messageClock());
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"msg_id", id}});
}

Reply SampleMessages::page(const Request& request, const Viewer& viewer)
{
    const std::string other = request.param("to_uid");
    if (!isMessageMember(other))
        return Reply::json(refusal("没有这个用户"));
    const long long at = messageClock();
    const auto shown = visible(pairOf(viewer.uid, other), at);
    const long long begin = messageCount(request, "begin", 0);
    const long long length = std::max(1LL, messageCount(request, "plen", 10));
    base::Json list = base::Json::array();
    const long long total = static_cast<long long>(shown.size());
    // begin counts back from the newest message. With 25 messages, begin 10 and plen 10, this
    // sends indexes 14 down to 5, newest first.
    for (long long i = begin; i < std::min(total, begin + length); ++i)
        list.push_back(record(*shown[static_cast<size_t>(total - 1 - i)]));
    // Reading any page marks the conversation read up to its newest visible message, not just up
    // to the ones sent. The max keeps the mark from moving back.
    if (!shown.empty())
        lastRead_[{viewer.uid, other}] = std::max(lastRead_[{viewer.uid, other}], shown.back()->id);
    return Reply::json(
        {{"ret", 1}, {"list", std::move(list)}, {"not_have", begin + length >= total ? 1 : 0}});
}

Reply SampleMessages::conversations(const Request& request, const Viewer& viewer)
{
    const long long at = messageClock();
    struct Row {
        long long time;
        base::Json json;
    };
    std::vector<Row> rows;
    for (const auto& [pair, held] : messages_) {
        if (pair.first != viewer.uid && pair.second != viewer.uid)
            continue;
        const std::string other = pair.first == viewer.uid ? pair.second : pair.first;
        const auto shown = visible(pair, at);
        // A conversation with no visible message yet has no last message to show, so it is left
        // out.
        if (shown.empty())
            continue;
        const Message& last = *shown.back();
        auto person = people_.find(other);
        // An unknown partner gets an empty object, so the name falls back to "会员" followed by the
        // uid.
        const base::Json about = person == people_.end() ? base::Json::object() : person->second;
        rows.push_back({last.time,
            {{"uid", std::stoll(other)}, {"name", base::stringOr(about, "name", "会员" + other)},
                {"tx_id", base::longLongValue(about, "tx_id")},
                {"msg", listSummary(last.msg, !last.xid.empty())}, {"time", last.time},
                {"msg_new", unread(viewer.uid, other, at)}}});
    }
    // Newest conversation first; those with equal times keep the order of messages_.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time > b.time; });
    const long long begin = messageCount(request, "begin", 0);
    const long long length = std::max(1LL, messageCount(request, "len", 50));
    base::Json list = base::Json::array();
    for (long long i = begin; i < std::min(static_cast<long long>(rows.size()), begin + length); ++i)
        list.push_back(rows[static_cast<size_t>(i)].json);
    return Reply::json({{"ret", 1}, {"list", std::move(list)}});
}

Reply SampleMessages::status(const Viewer& viewer)
{
    const long long at = messageClock();
    if (viewer.uid.empty())
        return Reply::json({{"ret", 1}, {"umsg_cnt", 0}, {"umsg_new", 0}, {"reply_cnt", 0}, {"praise_cnt", 0},
            {"feed_cnt", 0}, {"freq_cnt", 0}, {"gf_new", 0}, {"nf_new", 0}});
    // Holds the highest message id already reported to this member and starts at 0. It is a
    // reference, so the assignment after the loop updates the stored value and the same message is
    // not reported twice.
    long long& mark = lastStatus_[viewer.uid];
    long long arrived = 0;
    long long newest = mark;
    for (const auto& [pair, held] : messages_) {
        if (pair.first != viewer.uid && pair.second != viewer.uid)
            continue;
        const std::string other = pair.first == viewer.uid ? pair.second : pair.first;
        auto read = lastRead_.find({viewer.uid, other});
        const long long readMark = read == lastRead_.end() ? 0 : read->second;
        for (const Message* message : visible(pair, at)) {
            if (message->to != viewer.uid || message->id <= mark)
                continue;
            newest = std::max(newest, message->id);
            // Messages read in the meantime move the mark but are not counted. With mark 12, read
            // mark 13 and new messages 13 and 14, arrived is 1 and the mark becomes 14.
            arrived += message->id > readMark;
        }
    }
    mark = newest;
    auto person = people_.find(viewer.uid);
    const base::Json about = person == people_.end() ? base::Json::object() : person->second;
    // The callback runs while mutex_ is held, so it must not call back into answer. If none is
    // set, an empty object takes its place.
    const base::Json other = otherNews_ ? otherNews_(viewer.uid) : base::Json::object();
    return Reply::json({{"ret", 1}, {"umsg_cnt", arrived}, {"umsg_new", arrived},
        {"reply_cnt", base::longLongValue(other, "reply_cnt")},
        {"praise_cnt", base::longLongValue(other, "praise_cnt")},
        {"count", base::longLongValue(other, "count")}, {"feed_cnt", 0}, {"freq_cnt", 0}, {"gf_new", 0},
        {"nf_new", 0}, {"user_level", base::longLongValue(about, "user_level")},
        {"user_exp", base::stringValue(about, "user_exp")}});
}

} // namespace standin
