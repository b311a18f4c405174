#include "core/net/UploadRequest.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

namespace UploadRequest {

net::HttpError failure(std::string message)
{
    net::HttpError error;
    error.code = net::HttpErrorCode::Other;
    error.message = message;
    error.userInfo = {{"NSLocalizedDescription", std::move(message)}};
    return error;
}

void failLater(Completed completed, std::string message)
{
    base::post([completed = std::move(completed), message = std::move(message)] {
        if (completed)
            completed(std::nullopt, failure(message));
    });
}

Outcome readReply(const net::HttpResponse& response, const char* refused,
    const std::function<std::string(const base::Json& reply)>& tagOf)
{
    if (!response.ok() || !response.json)
        return {std::nullopt, response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson})};
    const base::Json& reply = *response.json;
    // A refused upload stored nothing: a tag of id 0 would publish a dead file.
    if (base::intValue(reply, "ret") == 0)
        return {std::nullopt, failure(base::stringOr(reply, "msg", refused))};
    return {tagOf(reply), std::nullopt};
}

void send(std::string url, net::HttpParams fields, net::MultipartFile file, Progress progress,
    Outcome (*read)(const net::HttpResponse& response), Completed completed)
{
    net::HttpRequest request = net::HttpRequest::postMultipart(std::move(url), std::move(fields), {std::move(file)});
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    if (progress)
        request.onUploadProgress = std::move(progress);
    net::HttpClient::shared().send(
        std::move(request), [read, completed = std::move(completed)](const net::HttpResponse& response) {
            if (!completed)
                return;
            Outcome outcome = read(response);
            completed(outcome.tag, outcome.error);
        });
}

} // namespace UploadRequest
