#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"
#include "net/RequestScope.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A one-off action on the community (praise, pin, move, delete, follow, change a name …) is a value
// that knows what it sends and how its reply reads, as a query class does; the screen sends it
// through its request scope and gets an ActionResult. Screens never read "ret" or "msg" themselves.
//
// An action type provides:
//   using Data = ...;                         what a done reply carries (ActionNone for nothing)
//   ActionCall call() const;                  what goes out
// and may provide:
//   static std::optional<Data> read(const base::Json& reply);   a done reply's data; nullopt: damaged
//   static constexpr ActionAcceptance kAcceptance = ...;        when "ret" says done
// or, for a reply the service words its own way, the whole reading in place of both:
//   ActionResult<Data> result(const base::Json& reply) const;  (static or not)
// The values live in their owner's public face or on the models floor (models/posts/PostActions.h).

// For actions whose done reply carries nothing the screen needs.
struct ActionNone { };

// When "ret" says the service did it: non-zero (the service's rule); for the actions that were always
// read that way, 1 or more; or whatever it says, for answers the service fills either way. AnyReply
// takes any object, "ret" or not: a question whose answer is a key of its own (read decides).
enum class ActionAcceptance { NonZero, Positive, AnyRet, AnyReply };

// What goes out: a GET of the API's `action`, or with `postBase` a form POST to postBase + action.
struct ActionCall {
    std::string action;
    base::Json parameters = base::Json::object();
    std::string postBase;
};

enum class ActionOutcome {
    Done,
    // The service said no; message() is its reason (may be empty).
    Refused,
    // The service said "session_error"; the request layer renews the session in the background.
    SessionError,
    // Nothing usable came back: a transport failure, or a body that is not a reply.
    Failed,
};

template <typename Data> class ActionResult {
public:
    static ActionResult done(Data data)
    {
        ActionResult result(ActionOutcome::Done);
        result.data_ = std::move(data);
        return result;
    }
    static ActionResult refused(ActionOutcome outcome, std::string message)
    {
        ActionResult result(outcome);
        result.message_ = std::move(message);
        return result;
    }
    static ActionResult failed(std::optional<net::HttpError> error)
    {
        ActionResult result(ActionOutcome::Failed);
        result.error_ = std::move(error);
        return result;
    }

    ActionOutcome outcome() const { return outcome_; }
    bool isDone() const { return outcome_ == ActionOutcome::Done; }
    // A done reply's data; a default value otherwise.
    const Data& data() const { return data_; }
    // The service's own text for a refusal or a session error; empty otherwise.
    const std::string& message() const { return message_; }
    // Set for a transport failure only.
    const std::optional<net::HttpError>& error() const { return error_; }

private:
    explicit ActionResult(ActionOutcome outcome)
        : outcome_(outcome)
    {
    }

    ActionOutcome outcome_;
    Data data_{};
    std::string message_;
    std::optional<net::HttpError> error_;
};

// What the member reads when an action was not done: the service's text, or the localised
// "请检查网络连接" when there is none (as replyMessage).
std::string actionFailureText(ActionOutcome outcome, const std::string& message);
template <typename Data> std::string failureText(const ActionResult<Data>& result)
{
    return actionFailureText(result.outcome(), result.message());
}

namespace ActionRequest {

// How a reply sorts, before its data is read: the outcome and, when refused, the service's text.
struct Verdict {
    ActionOutcome outcome = ActionOutcome::Failed;
    std::string message;
};
Verdict judge(const base::Json& reply, ActionAcceptance acceptance);

template <typename Action> constexpr ActionAcceptance acceptanceOf()
{
    if constexpr (requires { Action::kAcceptance; })
        return Action::kAcceptance;
    else
        return ActionAcceptance::NonZero;
}

// A reply read into `Action`'s result.
template <typename Action> ActionResult<typename Action::Data> read(const base::Json& reply)
{
    using Result = ActionResult<typename Action::Data>;
    Verdict verdict = judge(reply, acceptanceOf<Action>());
    if (verdict.outcome == ActionOutcome::Failed)
        return Result::failed(std::nullopt);
    if (verdict.outcome != ActionOutcome::Done)
        return Result::refused(verdict.outcome, std::move(verdict.message));
    if constexpr (requires { Action::read(reply); }) {
        std::optional<typename Action::Data> data = Action::read(reply);
        if (!data)
            return Result::failed(std::nullopt);
        return Result::done(std::move(*data));
    } else {
        return Result::done(typename Action::Data{});
    }
}

// The result `action` gives a parsed reply: its own reading when it has one, read<Action> otherwise.
template <typename Action>
ActionResult<typename Action::Data> resultOf(const Action& action, const base::Json& reply)
{
    if constexpr (requires {
                      {
                          action.result(reply)
                          } -> std::same_as<ActionResult<typename Action::Data>>;
                  })
        return action.result(reply);
    else
        return read<Action>(reply);
}

namespace detail {

// Sends `call` through the request layer (NetRequest for a GET, KRVNetRequest for a POST): a parsed
// reply goes to `reply`, anything else to `failure`. Only this floor hands out raw replies; everything
// above sends action values.
net::HttpTask sendCall(const ActionCall& call, std::function<void(const base::Json& reply)> reply,
    std::function<void(const net::HttpError& error)> failure);

} // namespace detail

// Sends `action` for an owner that keeps the returned task itself (a view, a helper that is no
// screen): `completion` gets the result while the task lives; an empty one hears nothing. A transport
// failure is Failed with error() set.
template <typename Action>
net::HttpTask send(const Action& action, std::function<void(const ActionResult<typename Action::Data>&)> completion)
{
    using Result = ActionResult<typename Action::Data>;
    auto shared = std::make_shared<decltype(completion)>(std::move(completion));
    return detail::sendCall(
        action.call(),
        [shared, action](const base::Json& reply) {
            if (*shared)
                (*shared)(resultOf(action, reply));
        },
        [shared](const net::HttpError& error) {
            if (*shared)
                (*shared)(Result::failed(error));
        });
}

// Sends `action`, owned by `scope`: `completion` gets the result, only while the scope's owner lives
// (and is kept alive while it runs). Returns the task.
template <typename Action>
net::HttpTask send(net::RequestScope& scope, const Action& action,
    std::function<void(const ActionResult<typename Action::Data>&)> completion)
{
    return scope.add(ActionRequest::send(action, std::move(completion)));
}

} // namespace ActionRequest
