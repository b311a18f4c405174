#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

enum class HttpErrorCode {
    // Host not found, network down, or the connection dropped before a reply.
    NoConnection,
    // Nothing listens at the address (refused, unreachable).
    CannotConnect,
    TimedOut,
    // The server answered with a status of 400 or more, or redirected a POST.
    HttpStatus,
    UnacceptableContentType,
    NotJson,
    // The transfer was stopped on purpose; cancel() itself delivers nothing.
    Cancelled,
    Other,
};

const char* toString(HttpErrorCode code);

struct HttpError {
    HttpErrorCode code = HttpErrorCode::Other;
    // The HTTP status when a reply arrived, else 0.
    int status = 0;
    std::string message;
    // {"NSLocalizedDescription": message, "code": <URL error number>, "url": ..., "status": ...}.
    // Never has "ret", so callers tell a transport failure from a service reply by its absence.
    base::Json userInfo = base::Json::object();
};

struct HttpResponse {
    // 0 when no reply arrived.
    int status = 0;
    std::string url;
    // As received, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The raw body (kept for failed statuses too; empty for a download written to a file).
    std::string body;
    // The parsed body when JSON was asked and the body is JSON.
    std::optional<base::Json> json;
    // Downloads: the file the body went to.
    std::string filePath;
    std::optional<HttpError> error;

    bool ok() const { return !error; }
    // The first header named `name` (any case), or "".
    std::string header(std::string_view name) const;
};

} // namespace net
