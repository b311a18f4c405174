/*
 * Posts one multipart file and reduces whatever comes back to either a tag or an error. send()
 * hands the response to the reader its caller supplies, which can leave the common checks to
 * readReply and the validation of an id to tagId.
 */
#include "core/net/UploadRequest.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

#include <charconv>
#include <cmath>

namespace UploadRequest {

net::HttpError failure(std::string message)
{
    net::HttpError error;
    error.code = net::HttpErrorCode::Other;
    // Copied here and moved only in the next statement, so both places hold the text.
    error.message = message;
    error.userInfo = {{"NSLocalizedDescription", std::move(message)}};
    return error;
}

void failLater(Completed completed, std::string message)
{
    // The callback and the text move into the posted block, which therefore needs nothing from a
    // caller that has long returned.
    base::post([completed = std::move(completed), message = std::move(message)] {
        if (completed)
            completed(std::nullopt, failure(message));
    });
}

std::optional<long long> tagId(const base::Json* value)
{
    // The post-text tags hold 1 to 15 digits.
    constexpr long long kLargest = 999'999'999'999'999;
    if (!value)
        return std::nullopt;
    // For example 42, 42.0 and "42" all give 42, while 42.5, "42a", "-42" and 0 give nullopt.
    std::optional<long long> id;
    if (value->is_number_unsigned()) {
        // Compared while still unsigned: a value above the signed maximum could turn negative if
        // it were converted first.
        const auto whole = value->get<unsigned long long>();
        if (whole <= static_cast<unsigned long long>(kLargest))
            id = static_cast<long long>(whole);
    } else if (value->is_number_integer()) {
        id = value->get<long long>();
    } else if (value->is_number_float()) {
        // Every whole number up to the largest id is exact in a double.
        const double number = value->get<double>();
        // The range is tested before the cast, because converting a double that does not fit into
        // long long is undefined.
        if (number >= 1 && number <= static_cast<double>(kLargest) && std::floor(number) == number)
            id = static_cast<long long>(number);
    } else if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        long long parsed = 0;
        const char* end = text.data() + text.size();
        // Digits only: from_chars alone would take a minus sign.
        if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            auto [at, error] = std::from_chars(text.data(), end, parsed);
            // Text left over after the digits fails the end test, and a number too long for long
            // long comes back as an error.
            if (error == std::errc() && at == end)
                id = parsed;
        }
    }
    // Signed integers and text arrive here without a range test, so 1000000000000000 given as text
    // (16 digits) is turned away at this point.
    if (!id || *id < 1 || *id > kLargest)
        return std::nullopt;
    return id;
}

Outcome readReply(const net::HttpResponse& response, const char* refused,
    const std::function<std::optional<std::string>(const base::Json& reply)>& tagOf)
{
    if (!response.ok() || !response.json)
        return {std::nullopt, response.error.value_or(net::HttpError{net::HttpErrorCode::NotJson})};
    const base::Json& reply = *response.json;
    // A refused upload stored nothing: a tag of id 0 would publish a dead file.
    if (retOf(reply) == 0)
        return {std::nullopt, failure(base::stringOr(reply, "msg", refused))};
    // Nor does a success that names no usable id; its "msg" is no reason.
    std::optional<std::string> tag = tagOf(reply);
    if (!tag)
        return {std::nullopt, failure(refused)};
    return {std::move(tag), std::nullopt};
}

void send(std::string url, net::HttpParams fields, net::MultipartFile file, Progress progress,
    Outcome (*read)(const net::HttpResponse& response), Completed completed)
{
    net::HttpRequest request
        = net::HttpRequest::postMultipart(std::move(url), std::move(fields), {std::move(file)});
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    if (progress)
        request.onUploadProgress = std::move(progress);
    net::HttpClient::shared().send(
        std::move(request), [read, completed = std::move(completed)](const net::HttpResponse& response) {
            // Without a completion the reader is not run at all.
            if (!completed)
                return;
            Outcome outcome = read(response);
            completed(outcome.tag, outcome.error);
        });
}

} // namespace UploadRequest
