#pragma once

#include "standin/PostStore.h"
#include "standin/StandinServer.h"

#include "base/Json.h"

#include <functional>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Private messages between members, kept for the life of the stand-in, and the member's news:
//   "sns/send_msg"            stores a message from the session's member (never from the "uid" field)
//                             to "to_uid", with "msg" and a clip's "xid", "xkind", "xlen"; answers
//                             "msg_id". The community's answerer, a member of its own (20013, never a
//                             member who logs in), answers every message to it a few seconds later
//                             (text, a face, now and then a picture or a voice clip)
//   "sns/get_msgs"            the conversation with "to_uid", newest first, paged by "begin" and "plen"
//                             ("not_have" 1 once nothing older is left); marks it read
//   "sns/user_msgs"           the member's conversations, the newest first: "uid", "name", "tx_id", the
//                             last message's "msg" and "time", and "msg_new" (unread), paged by "begin"
//                             and "len"
//   "comm/user_status_all"    the member's news since the last status reply: "umsg_cnt" and "umsg_new"
//                             count the messages that arrived since; "reply_cnt", "praise_cnt" and
//                             "count" the comments, praises and notices the other members' acts
//                             brought since (setOtherNews)
//   "sys_info/user_sys_count" {"ret": 1, "count": 0}
// A message action without a session we issued is refused with "session_error"; the status and the
// count answer such a request with no news. Pictures carry "img_wh",
// voice messages "xkind" "audio", "xid" and "xlen" (milliseconds). The sample conversations come from
// messages.json of the sample folder: {"people": {"<uid>": {"name", "tx_id"}}, "conversations":
// [{"members": [a, b], "unread": n (the last n messages to a), "messages": [{"from", "msg",
// "ago" (seconds before start), "img_wh", "xid", "xlen", "repeat" (copies, numbered)}]}]}.
class SampleMessages {
public:
    static constexpr const char* kAnswerer = "20013";
    static constexpr long long kAnswerDelay = 3;

    void load(const base::Json& sample);
    std::optional<Reply> answer(const Request& request, const Viewer& viewer);
    // The member's other news for a status reply ("reply_cnt", "praise_cnt", "count"), counted since
    // the last one; none: 0 each.
    void setOtherNews(std::function<base::Json(const std::string& uid)> otherNews)
    {
        otherNews_ = std::move(otherNews);
    }

private:
    struct Message {
        long long id = 0;
        std::string from;
        std::string to;
        std::string msg;
        long long time = 0;
        base::Json imgWh;
        std::string xid;
        std::string xlen;
    };
    using Pair = std::pair<std::string, std::string>;
    static Pair pairOf(const std::string& a, const std::string& b);

    Message& add(Message message);
    base::Json record(const Message& message) const;
    // Messages of a pair that have arrived by `now`, oldest first.
    std::vector<const Message*> visible(const Pair& pair, long long now) const;
    long long unread(const std::string& viewer, const std::string& other, long long now) const;
    void scheduleAnswer(const std::string& to, long long now);

    Reply send(const Request& request, const Viewer& viewer);
    Reply page(const Request& request, const Viewer& viewer);
    Reply conversations(const Request& request, const Viewer& viewer);
    Reply status(const Viewer& viewer);

    mutable std::mutex mutex_;
    std::function<base::Json(const std::string& uid)> otherNews_;
    std::map<std::string, base::Json> people_;
    std::map<Pair, std::vector<Message>> messages_;
    // The last message id each member has read of each conversation.
    std::map<Pair, long long> lastRead_;
    // The last message id each member's status reply counted.
    std::map<std::string, long long> lastStatus_;
    long long nextId_ = 700001;
    unsigned answers_ = 0;
};

} // namespace standin
