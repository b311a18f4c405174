// A finished transfer as an HttpResponse: status, headers and body, the error that a failure or an
// unwanted reply stands for, and what becomes of a download's file.
#include "net/HttpClientCore.h"

#include <cstdio>
#include <filesystem>

namespace net {
namespace detail {

namespace {

const char* statusReason(int status)
{
    switch (status) {
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 408:
        return "request timed out";
    case 413:
        return "request too large";
    case 416:
        return "requested range not satisfiable";
    case 429:
        return "too many requests";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    case 504:
        return "gateway timed out";
    default:
        return status < 400 ? "redirection" : status < 500 ? "client error" : "server error";
    }
}

// Turns a curl result into an HttpError for a transfer that did not complete. The codes come from
// curl, or from this class: handle passes CURLE_OPERATION_TIMEDOUT for an Expire command, and
// finish substitutes CURLE_WRITE_ERROR when the file could not be opened or closed. Codes without
// a case keep curl's own text.
HttpError transportError(CURLcode code, const std::string& url, const char* detail)
{
    HttpError error;
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        error = makeError(HttpErrorCode::CannotConnect, -1004, "Could not connect to the server.", url);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error = makeError(HttpErrorCode::NoConnection, -1003,
            "A server with the specified hostname could not be found.", url);
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        error = makeError(HttpErrorCode::NoConnection, -1005, "The network connection was lost.", url);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        error = makeError(HttpErrorCode::TimedOut, -1001, "The request timed out.", url);
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        error = makeError(HttpErrorCode::Cancelled, -999, "cancelled", url);
        break;
    case CURLE_WRITE_ERROR:
        error = makeError(HttpErrorCode::Other, -3003, "The file could not be written.", url);
        break;
    case CURLE_READ_ERROR:
        error = makeError(HttpErrorCode::Other, -1100, "A file to upload could not be read.", url);
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        error = makeError(HttpErrorCode::Other, -1000, "unsupported URL", url);
        break;
    default:
        error = makeError(HttpErrorCode::Other, -1, curl_easy_strerror(code), url);
        break;
    }
    if (detail && *detail)
        error.userInfo["detail"] = detail;
    return error;
}

// The complete length of a Content-Range value ("bytes 0-9/100", "bytes */100"), or -1.
int64_t completeLength(std::string_view contentRange)
{
    auto slash = contentRange.rfind('/');
    // A slash with nothing after it has to be refused here: the loop would not run and the result
    // would be 0, a valid-looking length.
    if (slash == std::string_view::npos || slash + 1 >= contentRange.size())
        return -1;
    int64_t length = 0;
    for (char ch : contentRange.substr(slash + 1)) {
        if (ch < '0' || ch > '9' || length > (INT64_MAX - 9) / 10)
            return -1;
        length = length * 10 + (ch - '0');
    }
    return length;
}

} // namespace

// The message is moved into the error first and copied from there into userInfo, so both hold the
// same text. A status of 0 means no HTTP reply is involved and leaves "status" out of userInfo.
HttpError makeError(HttpErrorCode code, int urlCode, std::string message, const std::string& url, int status)
{
    HttpError error;
    error.code = code;
    error.status = status;
    error.message = std::move(message);
    error.userInfo["NSLocalizedDescription"] = error.message;
    error.userInfo["code"] = urlCode;
    error.userInfo["url"] = url;
    if (status)
        error.userInfo["status"] = status;
    return error;
}

} // namespace detail

// Tests run from status to media type to JSON and the first failure sets the error; a reply that
// passes them leaves response.error untouched. The media type is compared exactly, so it must
// arrive as mediaType() returns it: lower case, without parameters.
void judgeReply(const HttpRequest& request, std::string_view mediaType, HttpResponse& response)
{
    using detail::makeError;
    const std::string type(mediaType);
    // A POST's redirect was not followed (see the request setup): it did not reach its end.
    const bool unfollowed
        = request.method == HttpMethod::Post && response.status >= 300 && response.status < 400;
    if (response.status >= 400 || unfollowed) {
        // An error reply may carry details as JSON, so it is parsed too, but a body that does not
        // parse is not reported: the HTTP status stays the error.
        if (request.parseJson)
            response.json = base::parseJson(response.body);
        response.error = makeError(HttpErrorCode::HttpStatus, -1011,
            "Request failed: " + std::string(detail::statusReason(response.status)) + " ("
                + std::to_string(response.status) + ")",
            response.url, response.status);
    } else if (!request.acceptableContentTypes.empty() && !(type.empty() && response.body.empty())
        && !request.acceptableContentTypes.count(type)) {
        // A reply with neither type nor body, such as a 204, has passed the condition above; a
        // body without a type gets here unless the set contains an empty string.
        response.error = makeError(HttpErrorCode::UnacceptableContentType, -1016,
            "Request failed: unacceptable content-type: " + type, response.url, response.status);
    } else if (request.parseJson && request.downloadPath.empty()) {
        response.json = base::parseJson(response.body);
        if (!response.json) {
            response.error = makeError(HttpErrorCode::NotJson, 3840,
                "The data couldn't be read because it isn't in the correct format.", response.url,
                response.status);
        }
    }
}

namespace detail {

// Ends a transfer that curl reported done, that expired, or that start could not add to the multi
// handle; in the last case it is not in transfers_ and the erase finds nothing. Unless the
// transfer was stopped, one completion is posted. The caller must not use t afterwards, since
// erasing the map entry destroys it.
void HttpClientCore::finish(Transfer& t, CURLcode code)
{
    if (t.isStopped()) {
        // Paused or cancelled: the command on its way decides what happens to the file.
        uint64_t id = t.id;
        dispose(t);
        transfers_.erase(id);
        return;
    }
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : t.url;

    // With an empty body onWrite never runs, so the file is opened here: a 200 with no bytes still
    // creates or truncates it. A failed open sets writeFailed, which becomes a write error below.
    if (code == CURLE_OK && t.isDownload() && !t.sinkChosen)
        chooseSink(t);
    if (t.file) {
        // Closing writes out what is still buffered, so a full disk may show only now; the shared
        // count moves on only when that succeeded.
        if (std::fclose(t.file) != 0)
            t.writeFailed = true;
        else
            t.shared->written = t.written;
        t.file = nullptr;
    }
    // Only a success is replaced: a time-out or lost connection stays the reported cause.
    if (t.writeFailed && code == CURLE_OK)
        code = CURLE_WRITE_ERROR;

    // The last progress callback can precede the final bytes, so the counters are brought up to
    // date before the completion is posted. When curl does not know the upload size (-1), the
    // bytes sent serve as the total.
    curl_off_t uploaded = 0;
    curl_off_t uploadTotal = -1;
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &uploadTotal);
    if (uploaded > 0) {
        t.shared->sendTotal = uploadTotal >= 0 ? uploadTotal : uploaded;
        t.shared->sent = uploaded;
    }
    char* contentType = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &contentType);
    std::string type = contentType ? mediaType(contentType) : std::string();

    response.headers = std::move(t.headers);
    response.body = std::move(t.body);
    if (code == CURLE_OK && response.status == 416 && t.offset > 0
        && completeLength(response.header("Content-Range")) == t.offset) {
        // The file was already whole (the transfer had ended just as it was paused): a resumed
        // download with nothing left to fetch.
        response.status = 206;
        response.body.clear();
        t.shared->written = t.offset;
        t.shared->writeTotal = t.offset;
    }

    if (code != CURLE_OK)
        response.error = transportError(code, response.url, t.errorBuffer);
    else
        judgeReply(t.request, type, response);
    if (t.isDownload() && !response.error) {
        response.filePath = t.request.downloadPath;
    } else if (t.isDownload() && t.shared->ownsFile) {
        // chooseSink sets ownsFile once it has opened the path. Without that test, a 404 would
        // delete an earlier file this download never wrote to.
        std::error_code ignored;
        std::filesystem::remove(t.request.downloadPath, ignored);
    }

    // Order matters: dispose resets the easy handle, so everything read from it was copied before;
    // complete still reads t; erase destroys t, hence the copied id.
    uint64_t id = t.id;
    dispose(t);
    complete(t, std::move(response));
    transfers_.erase(id);
}

} // namespace detail
} // namespace net
