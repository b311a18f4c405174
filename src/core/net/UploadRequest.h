#pragma once

#include "base/Json.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the picture and the audio uploads share: one multipart file posted to the service, whose
// text/html JSON reply becomes the stored file's tag or an error.
namespace UploadRequest {

// Bytes just sent, total sent, total expected.
using Progress = std::function<void(int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected)>;
// The tag and no error, or no tag and the error.
using Completed
    = std::function<void(const std::optional<std::string>& tag, const std::optional<net::HttpError>& error)>;

// What the completion gets for a finished request.
struct Outcome {
    std::optional<std::string> tag;
    std::optional<net::HttpError> error;
};

// An upload's own failure (nothing to send, a refusing reply): the message is also its description.
net::HttpError failure(std::string message);

// Hands `completed` the failure on a later turn of the main loop, never inside the call.
void failLater(Completed completed, std::string message);

// The id of a stored file as a post-text tag can carry it: a whole number of 1 to 15 digits above 0,
// given as a JSON number or as decimal text. Anything else (missing, 0, negative, fractional, too
// large, other text) is nullopt: a tag made of it would put a dead file into a post.
std::optional<long long> tagId(const base::Json* value);

// The transport's error, the reply's refusal ("ret" 0: its "msg", else `refused`), or an accepted
// reply that names nothing `tagOf` can make a tag of (also `refused`); else the tag.
Outcome readReply(const net::HttpResponse& response, const char* refused,
    const std::function<std::optional<std::string>(const base::Json& reply)>& tagOf);

// Posts `file` with `fields` to `url`, taking only a text/html reply and reading it as JSON;
// `completed` gets what `read` makes of the reply.
void send(std::string url, net::HttpParams fields, net::MultipartFile file, Progress progress,
    Outcome (*read)(const net::HttpResponse& response), Completed completed);

} // namespace UploadRequest
