/*
 * Encodes a picture as JPEG, posts it as the single file of a multipart request and turns the
 * reply's "img_id" into a post-text tag. The shorter overloads end in the one taking Options, and
 * a failure to encode reaches the completion too, on a later turn of the loop.
 */
#include "core/net/UploadImage.h"

#include "core/net/ApiUrl.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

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
        UploadRequest::failLater(std::move(completed), "the image cannot be encoded");
        return;
    }
    // This has to come before the bytes are moved into the file below.
    if (options.imageData)
        options.imageData(*jpeg);
    net::MultipartFile file;
    file.name = "0_test.jpg";
    file.fileName = "0_test.jpg";
    file.contentType = std::move(options.partContentType);
    file.data = std::move(*jpeg);
    UploadRequest::send(ApiUrl::v1UploadImage(), {{"app_kind", QuilTools::getApp_kind()}}, std::move(file),
        std::move(options.progress), &readReply, std::move(completed));
}

UploadImage::Outcome UploadImage::readReply(const net::HttpResponse& response)
{
    return UploadRequest::readReply(
        response, "the image was not accepted", [](const base::Json& reply) -> std::optional<std::string> {
            const std::optional<long long> id = UploadRequest::tagId(base::find(reply, "img_id"));
            if (!id)
                return std::nullopt;
            // An "img_id" of 42 or "42" gives "[img:42]", and so does "0042", because the tag is
            // rebuilt from the parsed number.
            return "[img:" + std::to_string(*id) + "]";
        });
}

void UploadImage::uploadWithImage(const gfx::Image& image, Completed completed)
{
    // nullptr selects the Progress overload, since Options cannot be made from it.
    uploadWithImage(image, nullptr, std::move(completed));
}

void UploadImage::uploadWithImage(const gfx::Image& image)
{
    uploadWithImage(image, nullptr, nullptr);
}
