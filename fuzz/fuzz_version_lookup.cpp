// The App Store lookup's reply, any bytes under any content type and status, judged as the client
// judges it and read as KRCheckVersion reads it: a dictionary, or nil.
#include "core/net/KRCheckVersion.h"

#include "base/Json.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_version_lookup {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const net::HttpRequest request = KRCheckVersion::lookupRequest("1000000001");
    // First byte: the status; up to the first newline: the Content-Type; the rest: the body.
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t newline = text.find('\n');
    const std::string contentType = newline == std::string::npos ? "" : text.substr(0, newline);

    net::HttpResponse response;
    response.status = data[0] < 128 ? 200 : 200 + data[0] * 2;
    response.body = newline == std::string::npos ? text : text.substr(newline + 1);
    net::judgeReply(request, net::mediaType(contentType), response);

    const base::Json answer = KRCheckVersion::replyDictionary(response);
    if (!answer.is_null() && !answer.is_object())
        __builtin_trap();
    if (answer.is_object()
        && (response.status >= 400 || net::mediaType(contentType) != KRCheckVersion::kContentType))
        __builtin_trap();
    return 0;
}

} // namespace fuzz_version_lookup
