#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>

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

} // namespace messagingactions
