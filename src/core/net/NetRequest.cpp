/*
 * Sends the API's GET requests and keeps the device's identity and session usable. Both urlStr
 * forms pass through one send helper, which merges in the common parameters and attaches a session
 * check. When that check sees an expired session, it starts a renewal or, without a stored udid, a
 * registration. Registration stores the identity first and then asks for a session, because the
 * session request is built from the stored udid. The map service calls bypass this helper and
 * carry neither the common parameters nor the session check.
 */
#include "core/net/NetRequest.h"

#include "core/crypto/MyMD5.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequestCommon.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Singleton.h"
#include "kits/CrashReporter.h"
#include "net/HttpClient.h"

#include <cstdio>
#include <random>

namespace {

constexpr long kRegistrationReportTag = 11587;
constexpr int kReportLogLevel = 3;

// Zero or less means that the normal time-out applies; send reads this anew for each request.
double testTimeout = 0;

// Picks out the two actions that establish identity and session, whose replies send must leave
// unchecked.
bool isIdentityAction(const std::string& action)
{
    return action == ApiUrl::getUdidInfoStr() || action == ApiUrl::getUdidSessionStr();
}

// An expired session is healed in the background; the caller still gets the failed reply.
void checkSession(const base::Json& reply)
{
    if (NetRequestCommon::succeeded(reply))
        return;
    const base::Json* msg = base::find(reply, "msg");
    // Only this exact text starts a renewal; other failed replies pass through without side
    // effects.
    if (!msg || base::stringValue(*msg) != "session_error")
        return;
    // Renewal needs a stored udid, so without one the device is registered first, and that path
    // goes on to request a session itself.
    if (BrintUtil::hasUdid())
        NetRequest::requestUdidSession();
    else
        NetRequest::requestUdidInfo();
}

net::HttpTask send(const std::string& action, const base::Json& parameters, NetRequest::Success success,
    NetRequest::Failure failure)
{
    net::HttpRequest request = net::HttpRequest::get(
        ApiUrl::baseUrlStr(), NetRequestCommon::toParams(NetRequest::commonParameters(action, parameters)));
    request.timeout = testTimeout > 0 ? testTimeout : NetRequest::kTimeout;
    request.acceptableContentTypes = {"application/json", "text/json", "text/javascript", "text/html"};
    // The identity requests' own replies are not checked: a "session_error" there would start the
    // same request again, without end.
    return NetRequestCommon::send(std::move(request), std::move(success), std::move(failure),
        isIdentityAction(action) ? nullptr : checkSession);
}

base::Json registrationParameters()
{
    // The same labelled text fills both "imei" and "imsi" below.
    std::string device = "Unique GLOBAL Device Identifier:\n" + NetRequest::deviceIdentifier();
    auto& bundle = base::Bundle::main();
    base::Json params = base::Json::object();
    params["tvx_kind"] = bundle.infoString("app_kind");
    params["imei"] = device;
    params["imsi"] = device;
    params["serial_num"] = "";
    params["android_id"] = "ios-device";
    params["mac"] = "";
    params["tvx_ver"] = "0";
    params["m"] = "ios";
    params["sdk_ver"] = bundle.infoString("CFBundleVersion");
    params["module"] = "";
    params["model"] = "";
    return params;
}

// Called for transport failures of the registration only; a delivered reply that reports failure
// ends in a false completion without a report.
void reportRegistrationFailure(const base::Json& params, const net::HttpError& error)
{
    auto& reporter = kits::CrashReporter::shared();
    reporter.setTag(kRegistrationReportTag);
    reporter.log(kReportLogLevel, "", wire("请求参数params = ") + base::toJsonString(params));
    reporter.log(kReportLogLevel, "", wire("错误信息request = ") + base::toJsonString(error.userInfo));
    reporter.reportException("SecurityUid", "BadRequest");
}

std::string randomIdentifier()
{
    std::random_device random;
    std::string bytes;
    // Each draw keeps just its low byte, so 16 draws give 128 random bits; hashing them gives the
    // same form as an identifier made from a hardware address.
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<char>(random()));
    return MyMD5::md5OfBytes(bytes);
}

} // namespace

base::Json NetRequest::commonParameters(const std::string& action, const base::Json& parameters)
{
    auto& bundle = base::Bundle::main();
    base::Json merged = base::Json::object();
    merged["s_tvx_ver"] = bundle.infoString("app_ver");
    merged["s_net_status"] = "wifi";
    merged["s_tvx_kind"] = bundle.infoString("app_kind");
    merged["action"] = action;
    merged["secret_key"] = bundle.infoString("secret_key");
    NetRequestCommon::SessionFields session = NetRequestCommon::sessionFields();
    merged["s_id"] = std::move(session.sessionId);
    // Copied first and moved on the next line; the order matters because the move may leave the
    // field empty.
    merged["s_udid"] = session.udid;
    merged["phone_uid"] = std::move(session.udid);
    merged["s_client"] = QuilTools::getApp_ClientVer();
    // Merged last so that the caller's keys win: a caller passing "s_net_status" replaces the
    // "wifi" set above.
    NetRequestCommon::merge(merged, parameters);
    return merged;
}

net::HttpTask NetRequest::urlStr(
    const std::string& action, const base::Json& parameters, Success success, Failure failure)
{
    return send(action, parameters, std::move(success), std::move(failure));
}

net::HttpTask NetRequest::urlStr(const std::string& action, const base::Json& parameters, PassBlock passBlock)
{
    // Each of the two callbacks holds its own copy of the block, since either may be the one that
    // runs.
    return send(
        action, parameters,
        [passBlock](const base::Json& reply) {
            if (passBlock)
                passBlock(reply);
        },
        [passBlock](const net::HttpError& error) {
            if (!passBlock)
                return;
            // Callers of the one block tell a transport failure by this key.
            base::Json info = error.userInfo;
            // An entry already present is kept; otherwise one is built from the error's code and
            // message.
            if (!info.contains("NSUnderlyingError"))
                info["NSUnderlyingError"] = {{"code", static_cast<int>(error.code)}, {"message", error.message}};
            passBlock(info);
        });
}

// Works in stages: with udid and session stored it completes at once, with only the udid it asks
// for a session, and with neither it registers and then asks for a session. The completion can
// therefore run before this method returns.
void NetRequest::requestUdidInfoCompletion(Completion completion)
{
    auto done = [completion](bool ok) {
        if (completion)
            completion(ok);
    };
    if (BrintUtil::hasUdid()) {
        if (BrintUtil::hasSessionId())
            done(true);
        else
            requestUdidSessionCompletion(completion);
        return;
    }
    base::Json params = registrationParameters();
    // The parameters are also captured by the failure callback, so that the report shows what was
    // sent.
    urlStr(
        ApiUrl::getUdidInfoStr(), params,
        [completion, done](const base::Json& reply) {
            if (!NetRequestCommon::succeeded(reply)) {
                done(false);
                return;
            }
            // Another registration or a login got there first: keep its identity.
            if (BrintUtil::hasUdid()) {
                done(true);
                return;
            }
            // A reply without an identity must not replace what is stored.
            if (!base::has(reply, "udid")) {
                done(false);
                return;
            }
            // The reply and its id as "phone_uid" in one transaction: never a store without the id.
            base::Json identity = reply;
            identity["phone_uid"] = base::stringValue(reply, "udid");
            // Must precede the session request, which completes with false when no udid is stored.
            SQLDataBase().save(identity);
            requestUdidSessionCompletion(completion);
        },
        [params, done](const net::HttpError& error) {
            reportRegistrationFailure(params, error);
            done(false);
        });
}

void NetRequest::requestUdidInfo()
{
    requestUdidInfoCompletion(nullptr);
}

void NetRequest::requestUdidSessionCompletion(Completion completion)
{
    auto done = [completion](bool ok) {
        if (completion)
            completion(ok);
    };
    // Nothing is sent without an identity, and the completion runs immediately with false.
    if (!BrintUtil::hasUdid()) {
        done(false);
        return;
    }
    base::Json params = base::Json::object();
    params["udid"] = BrintUtil::getUdidStr();
    params["safe_md5"] = BrintUtil::getSafeMd5Str();
    urlStr(
        ApiUrl::getUdidSessionStr(), params,
        [done](const base::Json& reply) {
            // Success needs both a positive reply and a "session_id"; otherwise the stored session
            // stays as it was.
            if (!NetRequestCommon::succeeded(reply) || !base::has(reply, "session_id")) {
                done(false);
                return;
            }
            // Stored before the completion runs, so a caller that sends its next request from
            // there can use the new session.
            SQLDataBase().updateValue(base::stringValue(reply, "session_id"), "session_id");
            done(true);
        },
        [done](const net::HttpError&) { done(false); });
}

void NetRequest::requestUdidSession()
{
    requestUdidSessionCompletion(nullptr);
}

net::HttpTask NetRequest::requestAddrWithLat(float latitude, float longitude, PassBlock passBlock)
{
    auto& bundle = base::Bundle::main();
    char location[64];
    // Latitude comes first, each with six decimals: 39.5 and 116.5 become "39.500000,116.500000".
    std::snprintf(
        location, sizeof location, "%f,%f", static_cast<double>(latitude), static_cast<double>(longitude));
    net::HttpParams params{{"key", bundle.infoString("baiduMap_key")}, {"output", "json"},
        {"location", location}, {"s_client", QuilTools::getApp_ClientVer()}};
    net::HttpRequest request
        = net::HttpRequest::get(ApiUrl::serviceUrl("map_host") + "/geocoder", std::move(params));
    request.acceptableContentTypes = {"text/javascript"};
    request.parseJson = true;
    return net::HttpClient::shared().send(std::move(request), [passBlock](const net::HttpResponse& response) {
        // The checks run in this order because "status" can be read only from a body that was
        // parsed.
        if (!response.ok() || !response.json || base::stringValue(*response.json, "status") != "OK")
            return;
        if (passBlock)
            passBlock(*response.json);
    });
}

net::HttpTask NetRequest::requestPlaces(
    const std::string& path, const base::Json& query, std::function<void(const net::HttpResponse&)> done)
{
    net::HttpParams params;
    // Nothing is added to the query, not even the map key or output format that the geocoder call
    // sets, so the caller must include what the service needs.
    for (const auto& item : query.items())
        params.emplace_back(item.key(), base::stringValue(item.value()));
    net::HttpRequest request
        = net::HttpRequest::get(ApiUrl::serviceUrl("map_host") + path, std::move(params));
    request.parseJson = true;
    return net::HttpClient::shared().send(std::move(request), std::move(done));
}

std::string NetRequest::deviceIdentifier()
{
    if (auto address = QuilTools::hardwareAddress()) {
        const auto& a = *address;
        // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        return MyMD5::md5(text);
    }
    std::string path = base::homeFolder() + "/deviceIdentifier";
    // A stored text of any other length, such as a truncated file, is ignored and replaced by a
    // new identifier.
    if (std::optional<std::string> stored = base::readFile(path); stored && stored->size() == 32)
        return *stored;
    std::string identifier = randomIdentifier();
    base::writeFileAtomically(path, identifier);
    return identifier;
}

void NetRequest::setTimeoutForTesting(double seconds)
{
    testTimeout = seconds;
    // Registered only when an override is set, so that a reset returns the value to 0 and the next
    // test starts with the normal time-out.
    if (seconds > 0)
        base::registerReset(&testTimeout, [] { testTimeout = 0; });
}
