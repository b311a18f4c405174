#pragma once

#include "messaging/conversations/ConversationRow.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

// The message pages' one-off requests as action values (ActionRequest::send): the pages take the
// results, never a reply's "ret" or "msg".
namespace messagingactions {

// A private message from `uid` to `toUid`, with the member's last known place. Done carries the new
// message's id ("msg_id").
struct SendMessage {
    using Data = std::string;
    std::string uid;
    std::string toUid;
    std::string text;
    ActionCall call() const;
    static std::optional<std::string> read(const base::Json& reply);
};

// Deletes a notice of the message box on the wallet's service; done on "ret" 1 or more.
struct DeleteNotice {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string msgId;
    ActionCall call() const;
};

// The member's unread counts ("comm/user_status_all"), whatever "ret" says. Done carries the reply,
// whose counts the message cacher merges, and the client version that a reply without "ret" names.
struct FetchUserNews {
    struct News {
        base::Json counts;
        std::optional<base::Json> appVersion;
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

} // namespace messagingactions
