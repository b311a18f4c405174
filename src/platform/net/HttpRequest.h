#pragma once

#include "base/Json.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Key/value pairs sent in the order given (query strings, form bodies, multipart text fields).
using HttpParams = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

// A file part of a multipart body: the bytes come from `data`, or from the file at `path` when it
// is not empty.
struct MultipartFile {
    std::string name;
    std::string fileName;
    std::string contentType = "application/octet-stream";
    std::string data;
    std::string path;
};

// What to send and how to judge the reply. Build one with the factories, then adjust the fields.
struct HttpRequest {
    enum class Body { None, Form, Json, Multipart };

    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Appended to the URL (after any query it already has).
    HttpParams query;
    std::vector<std::pair<std::string, std::string>> headers;

    Body body = Body::None;
    HttpParams form;
    base::Json json;
    HttpParams multipartFields;
    std::vector<MultipartFile> multipartFiles;

    // Seconds the transfer may stay without progress (connecting included) before it fails; 0 or
    // less means 60.
    double timeout = 60;
    // Media types a reply may have ("application/json"); empty accepts any.
    std::set<std::string> acceptableContentTypes;
    // Parse the reply body as JSON; a body that is not JSON fails with NotJson.
    bool parseJson = false;

    // Downloads: the reply body goes to this file instead of memory.
    std::string downloadPath;
    // When `downloadPath` exists, write to "name-1.ext", "name-2.ext", ... (the first free one)
    // instead of replacing it.
    bool renameOnClash = false;

    // Called on the main loop. Uploads: bytes sent since the last report, total sent, total
    // expected. Downloads: bytes in the file, total expected (-1 when the server does not say).
    std::function<void(int64_t step, int64_t sent, int64_t expected)> onUploadProgress;
    std::function<void(int64_t written, int64_t expected)> onDownloadProgress;

    static HttpRequest get(std::string url, HttpParams query = {});
    static HttpRequest postForm(std::string url, HttpParams form);
    static HttpRequest postJson(std::string url, base::Json json);
    static HttpRequest postMultipart(std::string url, HttpParams fields, std::vector<MultipartFile> files);
    static HttpRequest download(std::string url, std::string path);
};

// UTF-8 percent-encoding of everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);
// "k1=v1&k2=v2", each key and value percent-encoded, in the order given.
std::string encodeParams(const HttpParams& params);
// `url` with `params` added to its query, before any fragment.
std::string appendQuery(const std::string& url, const HttpParams& params);
// The media type of a Content-Type value, lower case, without parameters ("text/html").
std::string mediaType(std::string_view contentType);
// "a.txt" → "a-1.txt" for counter 1; the counter goes before the last extension, and a name that
// starts with its only dot (".profile") has no extension.
std::string numberedFileName(const std::string& path, int counter);

} // namespace net
