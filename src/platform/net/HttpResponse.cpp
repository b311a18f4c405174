/*
 * Names error codes and finds a reply header by a scan in arrival order, so the first match wins.
 */
#include "net/HttpResponse.h"

#include <strings.h>

namespace net {

const char* toString(HttpErrorCode code)
{
    switch (code) {
    case HttpErrorCode::NoConnection:
        return "NoConnection";
    case HttpErrorCode::CannotConnect:
        return "CannotConnect";
    case HttpErrorCode::TimedOut:
        return "TimedOut";
    case HttpErrorCode::HttpStatus:
        return "HttpStatus";
    case HttpErrorCode::UnacceptableContentType:
        return "UnacceptableContentType";
    case HttpErrorCode::NotJson:
        return "NotJson";
    case HttpErrorCode::Cancelled:
        return "Cancelled";
    case HttpErrorCode::Other:
        break;
    }
    return "Other";
}

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        // The sizes must match first, as strncasecmp() compares just name.size() characters:
        // "Content" would otherwise match "Content-Type".
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    }
    return {};
}

} // namespace net
