#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "net/HttpClient.h"
#include "net/RequestScope.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The account pages' requests, each a value that knows what it sends and how its reply reads, sent
// with accountrequests::send.
namespace accountrequests {

// The password as typed, checked before the phone may change.
struct CheckPassword {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string password;
    ActionCall call() const;
};

// A code to the phone for a new password; `fields` is the enciphered record ("key"). Done only on
// "ret" exactly 1.
struct RetrievePasswordCode {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    static constexpr bool kOnlyOne = true;
    base::Json fields;
    ActionCall call() const;
};

// A code to the phone the member means to change to.
struct ClientSmsCode {
    using Data = ActionNone;
    std::string phone;
    ActionCall call() const;
};

// The member's name changed.
struct ChangeName {
    using Data = ActionNone;
    std::string phone;
    std::string phoneUid;
    std::string name;
    ActionCall call() const;
};

// A reply read as the account pages always took it: a reply that was not done is refused with its
// "msg" when it has one, "ret" or not; one without "msg" is a failure with no text.
template <typename Action> ActionResult<typename Action::Data> read(const base::Json& reply)
{
    using Result = ActionResult<typename Action::Data>;
    Result result = ActionRequest::read<Action>(reply);
    if constexpr (requires { Action::kOnlyOne; }) {
        if (result.isDone() && base::longLongValue(reply, "ret") != 1)
            result = Result::failed(std::nullopt);
    }
    if (result.isDone())
        return result;
    if (!base::has(reply, "msg"))
        return Result::failed(std::nullopt);
    if (result.outcome() == ActionOutcome::Failed)
        return Result::refused(ActionOutcome::Refused, base::stringValue(reply, "msg"));
    return result;
}

// Sends `action`, owned by `scope`, as ActionRequest::send does, its reply read as above.
template <typename Action>
net::HttpTask send(net::RequestScope& scope, const Action& action,
    std::function<void(const ActionResult<typename Action::Data>&)> completion)
{
    using Result = ActionResult<typename Action::Data>;
    auto shared = std::make_shared<decltype(completion)>(std::move(completion));
    return scope.add(ActionRequest::sendCall(
        action.call(), [shared](const base::Json& reply) { (*shared)(read<Action>(reply)); },
        [shared](const net::HttpError& error) { (*shared)(Result::failed(error)); }));
}

} // namespace accountrequests
