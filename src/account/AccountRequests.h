#pragma once

#include "core/net/ActionRequest.h"
#include "core/net/ReplyMessage.h"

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

// A login: `action` is the app-account or the web-site-account login (ApiUrl), `parameters` what
// it takes (AccountFlow::appLoginRecord enciphered, or AccountFlow::webLoginParameters). Done
// carries the whole reply, which becomes the session (AccountFlow::storeLogin).
struct LogIn {
    using Data = base::Json;
    std::string action;
    base::Json parameters;
    ActionCall call() const { return {action, parameters}; }
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// The login right after a registration: done only on "ret" exactly 1.
struct LogInAfterRegistering {
    using Data = base::Json;
    static constexpr bool kOnlyOne = true;
    std::string action;
    base::Json parameters;
    ActionCall call() const { return {action, parameters}; }
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// A registration, on the older form (`parameters` as AccountFlow::registrationRecord) or the newer
// enciphered one. Done carries the whole reply, which the login notice announces.
struct Register {
    using Data = base::Json;
    std::string action;
    base::Json parameters;
    ActionCall call() const { return {action, parameters}; }
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// A change of the member's data ("phone", "name" …) on "c/mod_user_info".
struct ChangeUserInfo {
    using Data = ActionNone;
    base::Json parameters;
    ActionCall call() const;
};

// The member's password changed: the old and the new (as digests) with "phone_uid".
struct ChangePassword {
    using Data = ActionNone;
    base::Json parameters;
    ActionCall call() const;
};

// The member's phone changed: "uid" and the enciphered phone ("key").
struct ChangePhoneNumber {
    using Data = ActionNone;
    base::Json parameters;
    ActionCall call() const;
};

// A new password set with the code sent to the phone.
struct ResetPassword {
    using Data = ActionNone;
    base::Json parameters;
    ActionCall call() const;
};

// A code to a phone that registers; done only on "ret" exactly 1.
struct RegistrationSmsCode {
    using Data = ActionNone;
    static constexpr bool kOnlyOne = true;
    std::string phone;
    ActionCall call() const;
};

// Whether `phone` is registered: "ret" 1 it is, 0 it is still free; any other answer is neither,
// with the service's text.
struct PhoneRegistration {
    enum class State { Neither, Registered, Free };
    struct Answer {
        State state = State::Neither;
        std::string message;
    };
    using Data = Answer;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string phone;
    ActionCall call() const;
    static std::optional<Answer> read(const base::Json& reply);
};

// A reply read as the account pages always took it: a reply that was not done is refused with its
// "msg" when it has one, "ret" or not; one without "msg" is a failure with no text.
template <typename Action> ActionResult<typename Action::Data> read(const base::Json& reply)
{
    using Result = ActionResult<typename Action::Data>;
    Result result = ActionRequest::read<Action>(reply);
    if constexpr (requires { Action::kOnlyOne; }) {
        if (result.isDone() && retOf(reply) != 1)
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

// An account action sent as an action value: its reply read as above.
template <typename Action> struct ReadAsAccount : Action {
    ActionResult<typename Action::Data> result(const base::Json& reply) const { return read<Action>(reply); }
};

// Sends `action`, owned by `scope`, as ActionRequest::send does, its reply read as above.
template <typename Action>
net::HttpTask send(net::RequestScope& scope, const Action& action,
    std::function<void(const ActionResult<typename Action::Data>&)> completion)
{
    return ActionRequest::send(scope, ReadAsAccount<Action>{action}, std::move(completion));
}

} // namespace accountrequests
