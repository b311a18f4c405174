#pragma once

#include "messaging/conversations/ConversationRow.h"
#include "messaging/conversations/KRChat.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

// The message pages' one-off requests as action values (ActionRequest::send): the pages take the
// results, never a reply's "ret" or "msg".
namespace messagingactions {

// A private message from `uid` to `toUid`, with the member's last known place and a voice clip's
// fields (empty without one). Done carries the new message's id ("msg_id").
struct SendMessage {
    using Data = std::string;
    std::string uid;
    std::string toUid;
    std::string text;
    std::string xid;
    std::string xkind;
    std::string xlen;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// The same message sent from the message box, which reads any reply: done carries whether "ret" reads
// non-zero, the new message's id and the service's text ("msg"; none without).
struct SendBoxMessage : SendMessage {
    struct Answer {
        bool sent = false;
        std::string msgId;
        std::optional<std::string> msg;
    };
    using Data = Answer;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    static std::optional<Answer> read(const base::Json& reply);
};

// The member's unread red packets ("ret" 1 or more): done carries the reply, whose counts the message
// cacher merges.
struct FetchPacketUnread {
    using Data = base::Json;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// Deletes a notice of the message box on the wallet's service; done on "ret" 1 or more.
struct DeleteNotice {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string msgId;
    ActionCall call() const;
};

// The member's unread counts ("comm/user_status_all"), whatever "ret" says. Done carries the reply,
// whose counts the message cacher merges, whether it has a "ret", and the client version that a reply
// without "ret" names.
struct FetchUserNews {
    struct News {
        base::Json counts;
        std::optional<base::Json> appVersion;
        bool answered = false;
    };
    using Data = News;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string uid;
    std::string app;
    ActionCall call() const;
    static std::optional<News> read(const base::Json& reply);
};

// A page of the member's conversations of list `kind` from `begin`. Any reply is read: done carries
// its rows when its "ret" reads non-zero and its "list" is an array, else none, with whether the
// service said the list has ended ("not_have" 1) and its text.
struct FetchConversations {
    struct Page {
        std::optional<std::vector<ConversationRow>> rows;
        bool ended = false;
        std::string message;
    };
    using Data = Page;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string uid;
    long kind = 0;
    long begin = 0;
    long length = 0;
    ActionCall call() const;
    static std::optional<Page> read(const base::Json& reply);
};

// The same page as the private-message list reads it: done carries the rows of a reply whose "ret"
// reads non-zero (none without a "list" array); any other reply is no page.
struct FetchConversationRows : FetchConversations {
    using Data = std::vector<ConversationRow>;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    static std::optional<Data> read(const base::Json& reply);
};

// A page of the conversation between `uid` and `toUid`: `length` messages from `begin`, counted from
// the newest. Any reply is read into the page, which is answered when it has a "ret".
struct FetchChatPage {
    using Data = ChatPage;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string uid;
    std::string toUid;
    long begin = 0;
    long length = 0;
    ActionCall call() const;
    static std::optional<ChatPage> read(const base::Json& reply) { return ChatPage::read(reply); }
};

} // namespace messagingactions
