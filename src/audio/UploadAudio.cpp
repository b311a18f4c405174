/*
 * Uploads an audio file as one multipart part and turns the server's reply into a text tag for a
 * post. The shorter overloads pass empty callbacks to the full one, which reads the file, sends it
 * and hands the reply to readReply. The completion gets either a tag or an error.
 */
#include "audio/public/UploadAudio.h"

#include "core/net/ApiUrl.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

#include <cstdio>

namespace {

net::HttpError audioUploadFailure(std::string message)
{
    net::HttpError error;
    error.code = net::HttpErrorCode::Other;
    error.message = message;
    // The message was copied above, so its last use can move it.
    error.userInfo = {{"NSLocalizedDescription", std::move(message)}};
    return error;
}

// Gives what follows the last slash: "a/b.mp3" gives "b.mp3", a path without a slash is returned
// whole, and "a/" gives an empty name, which the upload refuses.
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
    if (!bytes || name.empty()) {
        // Posted instead of called directly, so the caller does not get the failure while still
        // inside its own call.
        base::post([completed = std::move(completed)] {
            if (completed)
                completed(std::nullopt, audioUploadFailure("the audio file cannot be read"));
        });
        return;
    }
    net::MultipartFile file;
    file.name = name;
    file.fileName = name;
    file.contentType = "audio";
    file.data = std::move(*bytes);
    net::HttpRequest request = net::HttpRequest::postMultipart(ApiUrl::v1UploadAudio(), {}, {std::move(file)});
    // The reply is accepted as text/html and parsed as JSON all the same.
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    if (progress)
        request.onUploadProgress = std::move(progress);
    net::HttpClient::shared().send(
        std::move(request), [completed = std::move(completed)](const net::HttpResponse& response) {
            if (!completed)
                return;
            Outcome outcome = readReply(response);
            completed(outcome.tag, outcome.error);
        });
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
    // The response's own error wins; without one the failure is reported as NotJson.
    if (!response.ok() || !response.json)
        return {std::nullopt, response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson})};
    const base::Json& reply = *response.json;
    // A refused clip has no audio: a tag of id 0 would publish a silent clip.
    if (base::intValue(reply, "ret") == 0)
        return {std::nullopt, audioUploadFailure(base::stringOr(reply, "msg", "the audio was not accepted"))};
    // The fixed text takes 8 characters and each number at most 20, so 49 bytes with the
    // terminator always fit. Id 12 and length 3 give "[yy:12:3]" between two line breaks.
    char tag[64];
    std::snprintf(tag, sizeof tag, "\n[yy:%lld:%lld]\n", base::longLongValue(reply, "audio_id"),
        base::longLongValue(reply, "xlen"));
    return {std::string(tag), std::nullopt};
}
