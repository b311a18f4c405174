/*
 * Looks up the application's App Store record by feeding the bundle's id through a request builder
 * and reducing the response to a dictionary or null before the caller's block sees it.
 */
#include "core/net/KRCheckVersion.h"

#include "core/net/ApiUrl.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

#include <utility>

std::optional<net::HttpTask> KRCheckVersion::netRequestAppstoreVersionPassBlock(PassBlock passBlock)
{
    const base::Json& id = base::Bundle::main().infoValue("app_id");
    // A missing entry becomes an empty text, so one test covers both absent and blank ids.
    const std::string appId = id.is_null() ? std::string() : base::stringValue(id);
    if (appId.empty())
        return std::nullopt;
    return net::HttpClient::shared().send(
        lookupRequest(appId), [passBlock = std::move(passBlock)](const net::HttpResponse& response) {
            if (passBlock)
                passBlock(replyDictionary(response));
        });
}

net::HttpRequest KRCheckVersion::lookupRequest(const std::string& appId)
{
    net::HttpRequest request
        = net::HttpRequest::postForm(ApiUrl::serviceUrl("appstore_host") + "/lookup", {{"id", appId}});
    request.timeout = kTimeout;
    request.acceptableContentTypes = {kContentType};
    request.parseJson = true;
    return request;
}

base::Json KRCheckVersion::replyDictionary(const net::HttpResponse& response)
{
    // The parsed body is tested for presence before it is dereferenced; a top-level array such as
    // [1] also ends as null.
    if (!response.ok() || !response.json || !response.json->is_object())
        return nullptr;
    return *response.json;
}
