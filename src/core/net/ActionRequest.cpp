/*
 * Sorts a raw service reply into an outcome with its message, and sends an action by the route its
 * call asks for. The templates in the header build on both: detail::sendCall() delivers the reply,
 * and judge() decides whether an action's own data is read at all.
 */
#include "core/net/ActionRequest.h"

#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

std::string actionFailureText(ActionOutcome outcome, const std::string& message)
{
    return orNetworkText(outcome == ActionOutcome::Failed ? std::string() : message);
}

namespace ActionRequest {

Verdict judge(const base::Json& reply, ActionAcceptance acceptance)
{
    if (acceptance == ActionAcceptance::AnyReply)
        return reply.is_object() ? Verdict{ActionOutcome::Done, {}} : Verdict{};
    // A body without "ret" is no reply: the one-block GET hands a transport failure on that way.
    if (!reply.is_object() || !base::has(reply, "ret"))
        return {};
    const long long ret = retOf(reply);
    // With ret -1, NonZero says done and Positive says refused; with ret 0 both refuse, while
    // AnyRet is done either way.
    const bool done = acceptance == ActionAcceptance::AnyRet
        || (acceptance == ActionAcceptance::Positive ? ret >= 1 : ret != 0);
    if (done)
        return {ActionOutcome::Done, {}};
    const base::Json* msg = base::find(reply, "msg");
    // A missing or null "msg" gives an empty message, which still counts as a refusal.
    std::string message = msg && !msg->is_null() ? base::stringValue(*msg) : std::string();
    const ActionOutcome outcome
        = message == "session_error" ? ActionOutcome::SessionError : ActionOutcome::Refused;
    return {outcome, std::move(message)};
}

net::HttpTask detail::sendCall(const ActionCall& call, std::function<void(const base::Json& reply)> reply,
    std::function<void(const net::HttpError& error)> failure)
{
    // An empty postBase is what selects the GET.
    if (call.postBase.empty())
        return NetRequest::urlStr(call.action, call.parameters, std::move(reply), std::move(failure));
    return KRVNetRequest::postJSONWithBaseUrl(
        call.postBase, call.action, call.parameters, std::move(reply), std::move(failure));
}

} // namespace ActionRequest
