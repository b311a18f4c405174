#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"

#include <functional>
#include <optional>
#include <string>

// What the member's act on a post or reply came to: the transport failure, or the login the act
// needed (domain the localised "您还未登录", code 10001).
struct KRActError {
    static constexpr int kNotLoggedIn = 10001;

    std::string domain;
    int code = 0;
    std::optional<net::HttpError> transport;

    static KRActError notLoggedIn();
};

// (success, message, error): error is set on a transport failure or a missing login only.
using KRActCompleted
    = std::function<void(bool success, const std::string& msg, const std::optional<KRActError>& error)>;

// The one road of praise, collect and report: a GET of `action`; a reply's `decidingKey` read as an
// integer decides success and its "msg" is handed on; a transport failure gives `failureText`
// (localised). Kinds are 1 for a post, 2 for a reply. The returned task may be kept in a request
// scope so the completion dies with its screen.
namespace KRActRequest {

net::HttpTask send(const std::string& action, const base::Json& parameters, const std::string& decidingKey,
    const std::string& failureText, KRActCompleted completed);
// The same for acts that need a member: without one nothing is sent and the block gets
// (false, the localised `loginText`, the login error).
net::HttpTask sendLoggedIn(const std::string& action, const base::Json& parameters,
    const std::string& decidingKey, const std::string& failureText, const std::string& loginText,
    KRActCompleted completed);

// The three questions ("was it praised / collected / reported by this member"): "lbbs/get_user_acts"
// with "post_id", "uid" and "act_kind", decided by `decidingKey`, "查询失败！" on a transport failure.
base::Json questionParameters(const std::string& kindId, const std::string& uid, int kind);
net::HttpTask ask(const base::Json& parameters, const std::string& decidingKey, KRActCompleted completed);

// The failure line callers show for a refused act: the localised "原因" and the reason joined by ":",
// the reason being `msg`, or the localised "请检查网络连接" when the reply carried none.
std::string failureText(const std::string& msg);
// The same line under another (localised) title in place of "原因".
std::string failureText(const std::string& title, const std::string& msg);

} // namespace KRActRequest
