/*
 * Posts form-encoded parameters and hands the parsed JSON reply, or an error, to callbacks. The
 * static call adds the session's identity and app details to the caller's parameters, while an
 * instance adds a fixed set given at construction. Both let the caller's values win and end in
 * post, so timeout and reply handling are shared. URLs are joined by plain concatenation, so one
 * of the two parts must bring the slash.
 */
#include "core/KRVNetRequest.h"

#include "core/QuilTools.h"
#include "core/SQLDataBase.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "net/HttpClient.h"

namespace {

void merge(base::Json& into, const base::Json& parameters)
{
    if (!parameters.is_object())
        return;
    for (const auto& [key, value] : parameters.items())
        into[key] = value;
}

void post(const std::string& url, const base::Json& parameters, KRVNetRequest::Success success,
    KRVNetRequest::Fail fail)
{
    net::HttpParams form;
    form.reserve(parameters.size());
    for (const auto& [key, value] : parameters.items())
        form.emplace_back(key, base::stringValue(value));
    net::HttpRequest request = net::HttpRequest::postForm(url, std::move(form));
    request.timeout = KRVNetRequest::kTimeout;
    request.acceptableContentTypes
        = {"application/json", "text/html", "text/json", "text/javascript", "text/plain"};
    request.parseJson = true;
    net::HttpClient::shared().send(std::move(request),
        [success = std::move(success), fail = std::move(fail)](const net::HttpResponse& response) {
            // An ok response whose body gave no JSON counts as a failure too; when the client set
            // no error, the caller gets NotJson.
            if (response.ok() && response.json) {
                if (success)
                    success(*response.json);
            } else if (fail) {
                fail(response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson}));
            }
        });
}

} // namespace

base::Json KRVNetRequest::commonParameters(const base::Json& parameters)
{
    base::Json merged = base::Json::object();
    // Holding the shared pointer keeps the session alive while sessionId and phoneUid point into
    // it.
    std::shared_ptr<const base::Json> stored = SQLDataBase::session();
    const base::Json& session = *stored;
    const base::Json* sessionId = base::find(session, "session_id");
    const base::Json* phoneUid = base::find(session, "phone_uid");
    // A missing or non-text "phone_uid" becomes "0", sent as both "s_udid" and "uid".
    std::string udid = phoneUid && phoneUid->is_string() ? phoneUid->get<std::string>() : "0";
    merged["s_id"] = sessionId && sessionId->is_string() ? sessionId->get<std::string>() : "";
    merged["app_kind"] = base::Bundle::main().infoString("app_kind");
    merged["s_udid"] = udid;
    merged["s_client"] = QuilTools::getApp_ClientVer();
    merged["uid"] = udid;
    // Merged last so the caller wins: a "uid" in parameters replaces the session's, while "s_udid"
    // keeps it.
    merge(merged, parameters);
    return merged;
}

void KRVNetRequest::postJSONWithBaseUrl(const std::string& baseUrl, const std::string& urlStr,
    const base::Json& parameters, Success success, Fail fail)
{
    post(baseUrl + urlStr, commonParameters(parameters), std::move(success), std::move(fail));
}

// Anything but an object becomes an empty object, so merge can add keys to its copy.
KRVNetRequest::KRVNetRequest(std::string baseUrl, base::Json prepareDict)
    : baseUrl_(std::move(baseUrl))
    , prepareDict_(prepareDict.is_object() ? std::move(prepareDict) : base::Json::object())
{
}

void KRVNetRequest::postJSONWithUrlStr(
    const std::string& urlStr, const base::Json& parameters, Success success, Fail fail) const
{
    base::Json merged = prepareDict_;
    merge(merged, parameters);
    post(baseUrl_ + urlStr, merged, std::move(success), std::move(fail));
}
