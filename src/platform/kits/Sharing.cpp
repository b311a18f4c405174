/*
 * Keeps the connected services with their ids and decides whether an opened address belongs to one
 * of them. The connect methods all fill a Connection and pass it to connect, which logs it and
 * keeps one entry for each service. handleOpenURL derives the address schemes from those entries
 * on every call, so a service has to be connected before its call-back can be recognised. What
 * goes to the console is masked or cut down to a scheme.
 */
#include "kits/Sharing.h"

#include "base/Singleton.h"
#include "kits/UrlParts.h"

#include <cstdio>

namespace kits {

std::optional<Sharing::Service> Sharing::serviceFromType(long type)
{
    switch (type) {
    case 1:
        return Service::SinaWeibo;
    case 6:
        return Service::QZone;
    case 22:
        return Service::WeChatSession;
    case 23:
        return Service::WeChatTimeline;
    case 24:
        return Service::QQ;
    default:
        return std::nullopt;
    }
}

const char* Sharing::serviceName(Service service)
{
    switch (service) {
    case Sharing::Service::SinaWeibo:
        return "SinaWeibo";
    case Sharing::Service::QZone:
        return "QZone";
    case Sharing::Service::WeChatSession:
        return "WeChatSession";
    case Sharing::Service::WeChatTimeline:
        return "WeChatTimeline";
    case Sharing::Service::QQ:
        return "QQ";
    }
    // Reached only by a value outside the enumerators. A new service needs its own case here, in
    // schemesOf and in ShareSheet::caption, as each falls back to an empty answer.
    return "";
}

namespace {

// Keys and secrets are never written out, only whether they are there.
std::string shown(const std::string& secret)
{
    // Gives the length as a hint: a four-character key shows as "*** (4)".
    return secret.empty() ? "(none)" : "*** (" + std::to_string(secret.size()) + ")";
}

// Changes ASCII letters only and leaves other bytes alone, so the outcome does not depend on the
// locale.
std::string lowered(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// QQ's second scheme: the numeric app id in at least eight upper-case hex digits.
std::string qqHexScheme(const std::string& appId)
{
    // Eighteen decimal digits stay below 10^18, so the value cannot overflow 64 bits. A longer,
    // empty or non-numeric id gives an empty scheme, which handleOpenURL skips.
    if (appId.empty() || appId.size() > 18)
        return {};
    unsigned long long value = 0;
    for (char c : appId) {
        if (c < '0' || c > '9')
            return {};
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    char buffer[32];
    // Pads to eight digits but does not cut: "255" gives "QQ000000FF" and "1234567890" gives
    // "QQ499602D2", while a larger id may take more digits.
    std::snprintf(buffer, sizeof buffer, "QQ%08llX", value);
    return buffer;
}

std::vector<std::string> schemesOf(const Sharing::Connection& c)
{
    switch (c.service) {
    case Sharing::Service::SinaWeibo:
        return {"wb" + c.appId};
    case Sharing::Service::WeChatSession:
    case Sharing::Service::WeChatTimeline:
        return {c.appId};
    case Sharing::Service::QZone:
    case Sharing::Service::QQ:
        // An address may come back under either form, so both are candidates.
        return {"tencent" + c.appId, qqHexScheme(c.appId)};
    }
    return {};
}

} // namespace

Sharing& Sharing::shared()
{
    return base::Singleton<Sharing>::instance();
}

void Sharing::registerApp(const std::string& appKey)
{
    appKey_ = appKey;
    CallLog::record({"Sharing", "registerApp", base::Json::array({appKey})}, "registerApp " + shown(appKey));
}

void Sharing::connect(Connection connection)
{
    std::string name = std::string("connect") + serviceName(connection.service);
    std::string text = name + " id " + shown(connection.appId) + " key " + shown(connection.appKey)
        + " secret " + shown(connection.appSecret);
    if (!connection.redirectUri.empty())
        text += " redirect " + connection.redirectUri;
    // Empty fields are left out, so a position in the logged list depends on the service: the
    // second value is the app key for QQ but the secret for Weibo.
    base::Json arguments = base::Json::array();
    for (const auto* value :
        {&connection.appId, &connection.appKey, &connection.appSecret, &connection.redirectUri}) {
        if (!value->empty())
            arguments.push_back(*value);
    }
    CallLog::record(
        {"Sharing", std::string("connect") + serviceName(connection.service), std::move(arguments)}, text);
    // Replacing in place keeps the service's original position and one entry for each service. The
    // log entry is made before this, as the connection is moved from here on.
    for (auto& existing : connections_) {
        if (existing.service == connection.service) {
            existing = std::move(connection);
            return;
        }
    }
    connections_.push_back(std::move(connection));
}

void Sharing::connectSinaWeibo(
    const std::string& appKey, const std::string& appSecret, const std::string& redirectUri)
{
    connect({Service::SinaWeibo, appKey, {}, appSecret, redirectUri});
}

void Sharing::connectQZone(const std::string& appId, const std::string& appKey)
{
    connect({Service::QZone, appId, appKey, {}, {}});
}

void Sharing::connectWeChatSession(const std::string& appId)
{
    connect({Service::WeChatSession, appId, {}, {}, {}});
}

void Sharing::connectWeChatTimeline(const std::string& appId)
{
    connect({Service::WeChatTimeline, appId, {}, {}, {}});
}

void Sharing::connectQQ(const std::string& appId, const std::string& appKey)
{
    connect({Service::QQ, appId, appKey, {}, {}});
}

bool Sharing::handleOpenURL(const std::string& url, const std::string& sourceApplication,
    const base::Json& annotation, const std::shared_ptr<WXApiDelegate>& wxDelegate)
{
    std::string scheme = url::scheme(url);
    const Connection* matched = nullptr;
    // The first match in connection order wins. The two WeChat services connected with one id
    // share a scheme, so the log names the one connected first; the delegate is called either way.
    for (const auto& connection : connections_) {
        for (const auto& candidate : schemesOf(connection)) {
            // The empty checks keep an address without a scheme from matching an empty candidate.
            // The candidate is lowered because ids and the hex form may hold capitals.
            if (!scheme.empty() && !candidate.empty() && lowered(candidate) == scheme) {
                matched = &connection;
                break;
            }
        }
        if (matched)
            break;
    }
    // The address may carry an access token: only its scheme goes to the console.
    CallLog::record({"Sharing", "handleOpenURL", base::Json::array({url, sourceApplication, annotation})},
        "handleOpenURL scheme \"" + scheme + "\" from \"" + sourceApplication
            + "\": " + (matched ? serviceName(matched->service) : "not ours"));
    if (!matched)
        return false;
    bool weChat = matched->service == Service::WeChatSession || matched->service == Service::WeChatTimeline;
    if (weChat && wxDelegate) {
        base::Json resp = url::queryParameters(url::query(url));
        // Set after the query parameters, so a parameter that is itself called "url" gives way to
        // the whole address.
        resp["url"] = url;
        wxDelegate->onResp(resp);
    }
    // True means the scheme was ours, whether or not a delegate was there to receive the answer.
    return true;
}

} // namespace kits
