#include "core/net/UploadImage.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequestCommon.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

namespace {

net::HttpError failure(std::string message)
{
    net::HttpError error;
    error.code = net::HttpErrorCode::Other;
    error.message = message;
    error.userInfo = {{"NSLocalizedDescription", std::move(message)}};
    return error;
}

} // namespace

void UploadImage::uploadWithImage(const gfx::Image& image, Progress progress, Completed completed)
{
    Options options;
    options.progress = std::move(progress);
    uploadWithImage(image, std::move(options), std::move(completed));
}

void UploadImage::uploadWithImage(const gfx::Image& image, Options options, Completed completed)
{
    std::optional<std::string> jpeg = image.jpegData(kJpegQuality);
    if (!jpeg) {
        base::post([completed = std::move(completed)] {
            if (completed)
                completed(std::nullopt, failure("the image cannot be encoded"));
        });
        return;
    }
    if (options.imageData)
        options.imageData(*jpeg);
    net::MultipartFile file;
    file.name = "0_test.jpg";
    file.fileName = "0_test.jpg";
    file.contentType = std::move(options.partContentType);
    file.data = std::move(*jpeg);
    net::HttpParams fields{{"app_kind", QuilTools::getApp_kind()}};
    // The service keeps a picture only from a session it issued.
    if (std::string session = NetRequestCommon::sessionFields().sessionId; !session.empty())
        fields.push_back({"s_id", std::move(session)});
    net::HttpRequest request
        = net::HttpRequest::postMultipart(ApiUrl::v1UploadImage(), std::move(fields), {std::move(file)});
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    if (options.progress)
        request.onUploadProgress = std::move(options.progress);
    net::HttpClient::shared().send(
        std::move(request), [completed = std::move(completed)](const net::HttpResponse& response) {
            if (!completed)
                return;
            Outcome outcome = readReply(response);
            completed(outcome.tag, outcome.error);
        });
}

UploadImage::Outcome UploadImage::readReply(const net::HttpResponse& response)
{
    if (!response.ok() || !response.json)
        return {std::nullopt, response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson})};
    const base::Json& reply = *response.json;
    // A refused upload has no image: a tag of id 0 would publish a dead picture.
    if (base::intValue(reply, "ret") == 0)
        return {std::nullopt, failure(base::stringOr(reply, "msg", "the image was not accepted"))};
    return {"[img:" + std::to_string(base::longLongValue(reply, "img_id")) + "]", std::nullopt};
}

void UploadImage::uploadWithImage(const gfx::Image& image, Completed completed)
{
    uploadWithImage(image, nullptr, std::move(completed));
}

void UploadImage::uploadWithImage(const gfx::Image& image)
{
    uploadWithImage(image, nullptr, nullptr);
}
