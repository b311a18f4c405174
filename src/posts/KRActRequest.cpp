/*
 * Sends the praise, collection and report requests and reduces each outcome to a success flag, a
 * message and an optional error. sendLoggedIn() checks the login before passing on to send(), and
 * ask() goes to send() with the address and failure text of the yes-or-no questions.
 */
#include "posts/public/KRActRequest.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

KRActError KRActError::notLoggedIn()
{
    return KRActError{QLLocalizable::localizedString("您还未登录"), kNotLoggedIn, std::nullopt};
}

namespace KRActRequest {

// The act succeeded when decidingKey holds a non-zero number: {"ret": 1, "msg": "ok"} completes
// with true and "ok". A refusal by the service has no error, only false and its message; a failed
// request carries the HTTP error. failureText is a localization key, and an empty one gives an
// empty message.
net::HttpTask send(const std::string& action, const base::Json& parameters, const std::string& decidingKey,
    const std::string& failureText, KRActCompleted completed)
{
    return NetRequest::urlStr(
        action, parameters,
        [decidingKey, completed](const base::Json& reply) {
            if (completed)
                completed(base::longLongValue(reply, decidingKey) != 0, base::stringOr(reply, "msg", ""),
                    std::nullopt);
        },
        [failureText, completed](const net::HttpError& error) {
            if (completed)
                completed(false,
                    failureText.empty() ? std::string() : QLLocalizable::localizedString(failureText),
                    KRActError{"", 0, error});
        });
}

net::HttpTask sendLoggedIn(const std::string& action, const base::Json& parameters,
    const std::string& decidingKey, const std::string& failureText, const std::string& loginText,
    KRActCompleted completed)
{
    // Without a login `completed` runs before this function returns, and the task handed back is
    // an empty one.
    if (!BrintUtil::isLogined()) {
        if (completed)
            completed(false, QLLocalizable::localizedString(loginText), KRActError::notLoggedIn());
        return {};
    }
    return send(action, parameters, decidingKey, failureText, std::move(completed));
}

base::Json questionParameters(const std::string& kindId, const std::string& uid, int kind)
{
    return {{"post_id", kindId}, {"uid", uid}, {"act_kind", std::to_string(kind)}};
}

net::HttpTask ask(const base::Json& parameters, const std::string& decidingKey, KRActCompleted completed)
{
    return send(
        ApiUrl::checkUserPostManagerUrlStr(), parameters, decidingKey, "查询失败！", std::move(completed));
}

std::string failureText(const std::string& msg)
{
    return failureText(QLLocalizable::localizedString("原因"), msg);
}

std::string failureText(const std::string& title, const std::string& msg)
{
    // Title "A" with msg "b" gives "A:b"; an empty msg is replaced by the hint to check the
    // network.
    return title + ":" + (msg.empty() ? QLLocalizable::localizedString("请检查网络连接") : msg);
}

} // namespace KRActRequest
