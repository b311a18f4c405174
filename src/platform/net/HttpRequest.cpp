/*
 * Builds requests and does the text work around them: query strings, form encoding, media types
 * and numbered file names. The factories fill in only what their kind of request needs and leave
 * the other fields at their defaults, so get and download stay GET requests without a body.
 * appendQuery relies on encodeParams, which passes each key and value through percentEncode. The
 * functions share no state and can be called in any order.
 */
#include "net/HttpRequest.h"

#include "base/Text.h"

#include <cctype>

namespace net {

HttpRequest HttpRequest::get(std::string url, HttpParams query)
{
    HttpRequest request;
    request.url = std::move(url);
    request.query = std::move(query);
    return request;
}

HttpRequest HttpRequest::postForm(std::string url, HttpParams form)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = Body::Form;
    request.form = std::move(form);
    return request;
}

HttpRequest HttpRequest::postJson(std::string url, base::Json json)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = Body::Json;
    request.json = std::move(json);
    return request;
}

HttpRequest HttpRequest::postMultipart(std::string url, HttpParams fields, std::vector<MultipartFile> files)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = Body::Multipart;
    request.multipartFields = std::move(fields);
    request.multipartFiles = std::move(files);
    return request;
}

HttpRequest HttpRequest::download(std::string url, std::string path)
{
    HttpRequest request;
    request.url = std::move(url);
    request.downloadPath = std::move(path);
    return request;
}

std::string percentEncode(std::string_view text)
{
    return base::percentEncode(text, base::PercentAllowed::Unreserved);
}

std::string encodeParams(const HttpParams& params)
{
    std::string out;
    for (const auto& [key, value] : params) {
        // Testing out for emptiness is enough to place the separators: each pair adds at least
        // "=", even when key and value are both empty.
        if (!out.empty())
            out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::string appendQuery(const std::string& url, const HttpParams& params)
{
    if (params.empty())
        return url;
    // The fragment is cut off first, so that a '?' inside it is not taken for the start of a
    // query.
    auto hash = url.find('#');
    std::string base = url.substr(0, hash);
    std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    // With y=2 added, "a" gives "a?y=2", "a?x=1#f" gives "a?x=1&y=2#f", and "a?" or "a?x=1&" gets
    // no second separator.
    auto question = base.find('?');
    if (question == std::string::npos)
        base += '?';
    else if (question + 1 != base.size() && base.back() != '&')
        base += '&';
    return base + encodeParams(params) + fragment;
}

std::string mediaType(std::string_view contentType)
{
    // Without a ';' end is npos and substr keeps the whole value. " Text/HTML ; charset=utf-8"
    // becomes "text/html".
    auto end = contentType.find(';');
    std::string_view type = contentType.substr(0, end);
    size_t first = 0;
    // The cast is required: isspace and tolower are undefined for negative values, which a plain
    // char can hold.
    while (first < type.size() && std::isspace(static_cast<unsigned char>(type[first])))
        ++first;
    size_t last = type.size();
    while (last > first && std::isspace(static_cast<unsigned char>(type[last - 1])))
        --last;
    std::string out(type.substr(first, last - first));
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string numberedFileName(const std::string& path, int counter)
{
    auto slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of('.');
    std::string suffix = "-";
    suffix += std::to_string(counter);
    // A dot before nameStart belongs to a directory: "/d.x/readme" becomes "/d.x/readme-1". Only
    // the last extension is split off, so "a.tar.gz" becomes "a.tar-1.gz".
    if (dot == std::string::npos || dot <= nameStart)
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

} // namespace net
