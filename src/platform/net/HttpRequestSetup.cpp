// A request as curl options: address, headers, the range of a resumed download, and the body.
#include "net/HttpClientCore.h"

#include <filesystem>

namespace net {
namespace detail {

namespace {

constexpr long kDownloadPiece = 128 * 1024;

} // namespace

bool HttpClientCore::setup(Transfer& t, std::string& problem)
{
    CURL* easy = t.easy;
    const HttpRequest& request = t.request;
    t.url = appendQuery(request.url, request.query);
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A POST does not follow a redirect: curl would send its hop on a pooled connection and send it
    // again when that connection drops, so the action could reach the service twice. Its 3xx fails.
    if (request.method != HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClientCore::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClientCore::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpClientCore::onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    // Curl would wait for a "100 Continue" before large bodies; our servers never ask for it.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    for (const auto& [name, value] : request.headers) {
        // A line break would smuggle in headers of its own.
        if (name.empty() || name.find_first_of("\r\n:") != std::string::npos
            || value.find_first_of("\r\n") != std::string::npos)
            continue;
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }

    if (t.isDownload()) {
        // Large pieces: a file arrives in a few writes and progress reports rather than one per 16 KB.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kDownloadPiece);
        std::error_code error;
        auto size = t.resume ? std::filesystem::file_size(request.downloadPath, error) : 0;
        t.offset = error ? 0 : static_cast<int64_t>(size);
        if (t.offset > 0) {
            std::string range = std::to_string(t.offset) + "-";
            curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        }
    } else {
        // Byte ranges of a compressed body would not line up with the file, so only plain requests.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    }

    switch (request.body) {
    case HttpRequest::Body::None:
        break;
    case HttpRequest::Body::Form:
        t.postBody = encodeParams(request.form);
        t.headerList = curl_slist_append(t.headerList, "Content-Type: application/x-www-form-urlencoded");
        break;
    case HttpRequest::Body::Json:
        t.postBody = base::toJsonString(request.json);
        t.headerList = curl_slist_append(t.headerList, "Content-Type: application/json");
        break;
    case HttpRequest::Body::Multipart: {
        t.mime = curl_mime_init(easy);
        for (const auto& [name, value] : request.multipartFields) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& file : request.multipartFiles) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, file.name.c_str());
            if (!file.path.empty()) {
                std::error_code error;
                if (!std::filesystem::is_regular_file(file.path, error)) {
                    problem = "A file to upload could not be read.";
                    return false;
                }
                if (curl_mime_filedata(part, file.path.c_str()) != CURLE_OK) {
                    problem = "A file to upload could not be read.";
                    return false;
                }
            } else {
                curl_mime_data(part, file.data.data(), file.data.size());
            }
            if (!file.fileName.empty())
                curl_mime_filename(part, file.fileName.c_str());
            if (!file.contentType.empty())
                curl_mime_type(part, file.contentType.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
        break;
    }
    }
    if (request.method == HttpMethod::Post) {
        // An action reaches the service at most once. Curl sends a request again by itself when a
        // connection it reused closes before any reply, and the service may have acted on the first:
        // a POST takes a connection of its own, and closes it after. The lost reply then fails the
        // request for the caller to report.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    if (request.method == HttpMethod::Post && request.body != HttpRequest::Body::Multipart) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.data());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
    return true;
}

} // namespace detail
} // namespace net
