/*
 * Trims, encodes, splits and rewrites strings byte by byte, decoding code points only where the
 * result depends on them. trim and the check at the end of percentDecode rely on the UTF-8 reader
 * from Utf16.h, while case mapping and searching work on plain bytes. Both hex output and
 * percent-encoding go through appendHex, and percentDecode reads digits back with hexDigitValue.
 * The functions share no state. Results are new strings, apart from utf8Head and utf8Tail, which
 * return views into the caller's text and are valid only as long as that text.
 */
#include "base/Text.h"

#include "base/Utf16.h"

namespace base {

namespace {

// White space and line breaks: the Z categories, the C0 controls TAB to CR, and NEL.
bool isWhiteSpaceOrNewline(char32_t c)
{
    // Other control characters below 0x80, such as NUL or ESC, do not count as white space and
    // stop a trim.
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Keeps the delimiters that give a query its structure, such as & and =. A single value that may
// contain them has to be encoded with the unreserved set, or "a&b" would read as two fields. '%'
// and '#' are in neither set and are escaped.
bool isQueryAllowed(unsigned char c)
{
    if (isUnreserved(c))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
        return true;
    default:
        return false;
    }
}

// Empty text passes. One malformed sequence anywhere fails the whole text.
bool isUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8::read(text, i).length;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::string trim(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        char32_t c;
        size_t length = utf8::decode(text, begin, c);
        // A malformed byte decodes as U+FFFD, which is not white space, so trimming stops there
        // and the byte is kept.
        if (!isWhiteSpaceOrNewline(c))
            break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Start of the last code point: back over at most three continuation bytes.
        size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        char32_t c;
        size_t length = utf8::decode(text, start, c);
        // The decoded sequence must end exactly at `end`; otherwise the last byte is a stray one
        // and stays. For "a" followed by E3 80 80 (U+3000), start steps back to E3, the length 3
        // reaches `end`, and the three bytes are dropped.
        if (start + length != end || !isWhiteSpaceOrNewline(c))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// Works on bytes, so a character of several bytes becomes several escapes: E4 B8 AD gives
// "%E4%B8%AD". '%' itself becomes "%25", which lets percentDecode restore the text.
std::string percentEncode(std::string_view text, PercentAllowed allowed)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        bool keep = allowed == PercentAllowed::Unreserved ? isUnreserved(c) : isQueryAllowed(c);
        if (keep) {
            out += ch;
        } else {
            out += '%';
            appendHex(out, c, HexDigits::Upper);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: in "%4" i is 0 and i + 2 equals the size 2, so the escape is cut
        // short.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the finished text, because one character may be spread over several escapes and
    // each alone is not valid UTF-8.
    if (!isUtf8(out))
        return std::nullopt;
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendHex(std::string& out, unsigned char byte, HexDigits digits)
{
    const char* alphabet = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The high half indexes first: 0xA7 gives 'a' then '7' in lower case.
    out += alphabet[byte >> 4];
    out += alphabet[byte & 0xF];
}

std::string hexEncode(std::span<const unsigned char> bytes, HexDigits digits)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes)
        appendHex(out, byte, digits);
    return out;
}

std::string hexEncode(std::string_view bytes, HexDigits digits)
{
    // Views the same bytes as unsigned without copying them and passes them to the span overload.
    return hexEncode(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), digits);
}

// An empty part is found in every text, including an empty one.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix);
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.ends_with(suffix);
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    // Each round cuts the piece before the separator and resumes after it, so n separators give n
    // + 1 parts: "a," gives {"a", ""}, and empty text gives one empty part.
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty `from` would match at every position without moving start forward, and the loop
    // would not end.
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out += text.substr(start, at - start);
        out += to;
        // The search resumes in the source text after the match, so inserted text is not searched
        // again: "aaa" with "aa" replaced by "a" gives "aa".
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

// Changes ASCII letters only. Bytes of multi-byte characters lie outside A to Z and pass through,
// so the UTF-8 stays intact and the length is unchanged.
std::string toLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string toUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

namespace {

bool continuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view utf8Head(std::string_view text, size_t characters)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // seen counts the characters begun before this byte, so the cut falls where one more would
        // start. In "a中b" with 2, characters start at bytes 0, 1 and 4, and the first 4 bytes are
        // returned.
        if (!continuesCharacter(text[i]) && seen++ == characters)
            return text.substr(0, i);
    }
    return text;
}

std::string_view utf8Tail(std::string_view text, size_t characters)
{
    // Needs its own case: the loop compares after counting, so seen starts at 1 and would never
    // equal 0, and the whole text would come back.
    if (characters == 0)
        return text.substr(text.size());
    size_t seen = 0;
    for (size_t i = text.size(); i-- > 0;) {
        if (!continuesCharacter(text[i]) && ++seen == characters)
            return text.substr(i);
    }
    return text;
}

} // namespace base
