/*
 * Cuts a URL into pieces by looking for delimiters; only the scheme's characters are checked.
 * host() builds on scheme(), so a text without a valid scheme has no host either. query() returns
 * a view into the caller's text, which must outlive it, and that view can be handed to
 * queryParameters(), where the percent-decoding happens.
 */
#include "kits/UrlParts.h"

#include "base/Text.h"

namespace kits::url {

namespace {

// ASCII only and independent of the locale; other bytes pass unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string scheme(std::string_view url)
{
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0]))
        return {};
    std::string result;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
        result += lower(c);
    }
    return result;
}

std::string host(std::string_view url)
{
    std::string s = scheme(url);
    if (s.empty())
        return {};
    // scheme() gives one character per input character, so its size is the index of the ':'.
    std::string_view rest = url.substr(s.size() + 1);
    if (rest.substr(0, 2) != "//")
        return {};
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user part: "//a@b@Host:80" gives "host".
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    rest = rest.substr(0, rest.find(':'));
    std::string result;
    for (char c : rest)
        result += lower(c);
    return result;
}

std::string_view query(std::string_view url)
{
    size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view rest = url.substr(mark + 1);
    return rest.substr(0, rest.find('#'));
}

base::Json queryParameters(std::string_view query)
{
    base::Json result = base::Json::object();
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        // The first '=' splits, so "a=b=c" gives "a" the value "b=c".
        size_t eq = pair.find('=');
        auto name = base::percentDecode(pair.substr(0, eq));
        auto value
            = base::percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (name && value && !name->empty())
            result[*name] = *value;
    }
    return result;
}

} // namespace kits::url
