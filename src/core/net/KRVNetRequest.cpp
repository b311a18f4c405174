/*
 * Sends form POSTs through one shared helper that fixes the time-out and the accepted content
 * types. The static path builds its parameters from the current session on each call, while an
 * instance starts from the dictionary it was constructed with.
 */
#include "core/net/KRVNetRequest.h"

#include "core/net/NetRequestCommon.h"
#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "net/HttpClient.h"

namespace {

net::HttpTask post(const std::string& url, const base::Json& parameters, KRVNetRequest::Success success,
    KRVNetRequest::Fail fail)
{
    net::HttpRequest request = net::HttpRequest::postForm(url, NetRequestCommon::toParams(parameters));
    request.timeout = KRVNetRequest::kTimeout;
    request.acceptableContentTypes
        = {"application/json", "text/html", "text/json", "text/javascript", "text/plain"};
    // No reply check is passed along here, unlike the GET layer, so a session error simply reaches
    // the caller.
    return NetRequestCommon::send(std::move(request), std::move(success), std::move(fail));
}

} // namespace

base::Json KRVNetRequest::commonParameters(const base::Json& parameters)
{
    base::Json merged = base::Json::object();
    NetRequestCommon::SessionFields session = NetRequestCommon::sessionFields();
    merged["s_id"] = std::move(session.sessionId);
    merged["app_kind"] = base::Bundle::main().infoString("app_kind");
    // The udid is copied here and moved two lines further down; swapping the two would send an
    // empty value.
    merged["s_udid"] = session.udid;
    merged["s_client"] = QuilTools::getApp_ClientVer();
    merged["uid"] = std::move(session.udid);
    NetRequestCommon::merge(merged, parameters);
    return merged;
}

net::HttpTask KRVNetRequest::postJSONWithBaseUrl(const std::string& baseUrl, const std::string& urlStr,
    const base::Json& parameters, Success success, Fail fail)
{
    // Plain concatenation: "x/" and "/y" give "x//y", so the caller has to supply exactly one
    // slash.
    return post(baseUrl + urlStr, commonParameters(parameters), std::move(success), std::move(fail));
}

KRVNetRequest::KRVNetRequest(std::string baseUrl, base::Json prepareDict)
    : baseUrl_(std::move(baseUrl))
    , prepareDict_(prepareDict.is_object() ? std::move(prepareDict) : base::Json::object())
{
}

net::HttpTask KRVNetRequest::postJSONWithUrlStr(
    const std::string& urlStr, const base::Json& parameters, Success success, Fail fail) const
{
    // Merging into a copy keeps the prepared dictionary unchanged for the next call.
    base::Json merged = prepareDict_;
    NetRequestCommon::merge(merged, parameters);
    return post(baseUrl_ + urlStr, merged, std::move(success), std::move(fail));
}
