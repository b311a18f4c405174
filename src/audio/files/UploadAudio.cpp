/*
 * Uploads an audio file and makes a post tag from the reply, leaving the sending and the common
 * reply checks to UploadRequest. The full overload reads the file and passes readReply along as
 * the parser; the shorter ones call it with empty callbacks.
 */
#include "audio/public/UploadAudio.h"

#include "core/net/ApiUrl.h"

#include "base/Files.h"
#include "base/JsonValue.h"

#include <cstdio>

namespace {

// Fifteen nines, the largest number of 15 digits.
constexpr long long kLongestTagNumber = 999'999'999'999'999;

std::string lastPathComponent(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void UploadAudio::uploadWithFilePath(const std::string& path, Progress progress, Completed completed)
{
    std::optional<std::string> bytes = base::readFile(path);
    const std::string name = lastPathComponent(path);
    // A path that ends in a slash has no last component, so it fails here like an unreadable file.
    if (!bytes || name.empty()) {
        UploadRequest::failLater(std::move(completed), "the audio file cannot be read");
        return;
    }
    net::MultipartFile file;
    file.name = name;
    file.fileName = name;
    file.contentType = "audio";
    file.data = std::move(*bytes);
    UploadRequest::send(
        ApiUrl::v1UploadAudio(), {}, std::move(file), std::move(progress), &readReply, std::move(completed));
}

void UploadAudio::uploadWithFilePath(const std::string& path, Completed completed)
{
    uploadWithFilePath(path, nullptr, std::move(completed));
}

void UploadAudio::uploadWithFilePath(const std::string& path)
{
    uploadWithFilePath(path, nullptr, nullptr);
}

UploadAudio::Outcome UploadAudio::readReply(const net::HttpResponse& response)
{
    return UploadRequest::readReply(
        response, "the audio was not accepted", [](const base::Json& reply) -> std::optional<std::string> {
            const std::optional<long long> id = UploadRequest::tagId(base::find(reply, "audio_id"));
            // Without a usable id there is no tag at all, whereas a bad length below only turns
            // into 0.
            if (!id)
                return std::nullopt;
            // Post texts take a length of 1 to 15 digits; with any other the clip stays, its length unknown.
            long long length = base::longLongValue(reply, "xlen");
            // 999,999,999,999,999 passes unchanged; one more, or -1, becomes 0.
            if (length < 0 || length > kLongestTagNumber)
                length = 0;
            // Eight fixed characters, an id of at most 20 and a length of at most 15 fit with room
            // to spare.
            char tag[64];
            std::snprintf(tag, sizeof tag, "\n[yy:%lld:%lld]\n", *id, length);
            return std::string(tag);
        });
}
