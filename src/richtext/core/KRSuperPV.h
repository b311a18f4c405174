#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A community-site short link resolved by the service: the request posts the member's data to the
// link itself and the reply names the target page, which is then signed with the member's id, the
// app kind and the access token. These are the class operations; the link card uses them too.
class KRSuperPV {
public:
    // {"pv": target address or "", "linkName": display name}; nullopt when there was no usable reply.
    using TokenBlock = std::function<void(const std::optional<base::Json>& answer)>;

    // {"pv": link, "uid": uid, "s_id": session id, "gps": position JSON text}.
    static base::Json parameterWithpv(
        const std::string& pv, const std::string& uid, const std::string& sid, const std::string& gps);
    // The router's request: posts the parameters (without "pv", with the app kind, the secret key and
    // "pvret" = "json") to the link; `block` runs once on the main loop. Cancelling the task drops the
    // answer.
    static net::HttpTask startRequestSuperPV(const base::Json& parameters, TokenBlock block);

    // The reply of the link, or nullopt for a failed request or a reply whose "ret" is not a non-zero
    // whole number.
    using PassBlock = std::function<void(const std::optional<base::Json>& reply)>;
    // The resolve POST of the router and the link card: the form goes to the link itself.
    static net::HttpTask netRequestSuperPV(const std::string& address, net::HttpParams form, PassBlock block);

    // The reply of the link as the router reads it: nullopt unless "ret" is a non-zero whole number.
    static std::optional<base::Json> routerAnswer(const base::Json& reply, const std::string& uid);
    // "url" followed by "?" (or "&" when it has a query) and the vl_ parameters; the token message
    // stands in for a missing token. Values go in as they are.
    static std::string getTokenSuperPV(const std::string& url, const std::string& uid,
        const std::string& appKind, const std::optional<std::string>& token, const std::string& tokenMsg);
    // Whether one of the text's characters is `character` (a one-character text); false for "".
    static bool string(std::string_view text, std::string_view character);
};
