/*
 * Sends a user's act on a post and reports the outcome through one completion that takes a success
 * flag, a text and an optional error. The plain send goes straight to the network, while the
 * logged-in variant checks the login first and then hands over to it. An empty completion is
 * allowed on every path.
 */
#include "postpage/public/KRActRequest.h"

#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

KRActError KRActError::notLoggedIn()
{
    return KRActError{QLLocalizable::localizedString("您还未登录"), kNotLoggedIn, std::nullopt};
}

namespace KRActRequest {

net::HttpTask send(const std::string& action, const base::Json& parameters, const std::string& decidingKey,
    const std::string& failureText, KRActCompleted completed)
{
    return NetRequest::urlStr(
        action, parameters,
        [decidingKey, completed](const base::Json& reply) {
            // Any non-zero number under the deciding key is success. A refusal arrives here too,
            // with false, the server's msg and no error, so an error means a failed transfer or a
            // missing login.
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
    if (!BrintUtil::isLogined()) {
        // The completion runs before this function returns, and the task handed back stands for no
        // request.
        if (completed)
            completed(false, QLLocalizable::localizedString(loginText), KRActError::notLoggedIn());
        return {};
    }
    return send(action, parameters, decidingKey, failureText, std::move(completed));
}

} // namespace KRActRequest
