#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>

// The device's own requests: its identity and session, and its push token as the message service
// keeps it (sent at launch and after a login, unbound at a logout).
namespace deviceactions {

// Makes sure the device has an identity and a session; sends nothing when both are stored.
void requestIdentity();

// The token of `uid` ("0" for nobody) to the message service. Any reply is taken: done carries its
// "ret" (0 without), which only the log tells.
struct UploadPushToken {
    using Data = long long;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string token;
    std::string uid;
    ActionCall call() const;
    static std::optional<long long> read(const base::Json& reply);
};

// Unbinds the device's push token from member `uid` when the member logs out; nothing is read of the
// reply.
struct UnbindPushToken {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string uid;
    ActionCall call() const;
};

} // namespace deviceactions
