/*
 * Reads the fields out of an HTTP request and builds replies that honour a byte range. For
 * requests, readFields() takes the query from the target, then lets the Content-Type choose
 * between the URL-encoded and the multipart parser. Both parsers return lists in the order sent
 * and keep duplicate names. For downloads, bytesReply() relies on parseRange() for inclusive
 * offsets already clamped to the body. No state is kept between calls.
 */
#include "standin/HttpMessage.h"

#include "base/Text.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace standin {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // above 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(text[i]))
            != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Header parameters such as `name="a"; filename="b.jpg"` (after the first ';'), names lower-cased.
std::vector<std::pair<std::string, std::string>> headerParameters(std::string_view value)
{
    std::vector<std::pair<std::string, std::string>> result;
    // Without a ';' the loop never runs and the list is empty.
    std::size_t i = value.find(';');
    while (i != std::string_view::npos && i < value.size()) {
        ++i; // past ';'
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        std::size_t keyStart = i;
        while (i < value.size() && value[i] != '=' && value[i] != ';')
            ++i;
        std::string key(trim(value.substr(keyStart, i - keyStart)));
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string parameter;
        if (i < value.size() && value[i] == '=') {
            ++i;
            // A quoted value may contain ';' and escaped characters: "a\"b;c" gives a"b;c. An
            // unterminated quote takes the rest of the header.
            if (i < value.size() && value[i] == '"') {
                ++i;
                while (i < value.size() && value[i] != '"') {
                    if (value[i] == '\\' && i + 1 < value.size())
                        ++i;
                    parameter += value[i++];
                }
                if (i < value.size())
                    ++i; // closing quote
                // Anything between the closing quote and the next ';' is ignored.
                while (i < value.size() && value[i] != ';')
                    ++i;
            } else {
                std::size_t start = i;
                while (i < value.size() && value[i] != ';')
                    ++i;
                parameter = std::string(trim(value.substr(start, i - start)));
            }
        }
        // Drops empty pieces such as those in ";;", while a name without '=' is kept with an empty
        // value.
        if (!key.empty())
            result.emplace_back(std::move(key), std::move(parameter));
        if (i >= value.size())
            break;
    }
    return result;
}

// Decimal digits only; nullopt when empty, not a number or too large.
std::optional<std::size_t> parseSize(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        std::size_t digit = static_cast<std::size_t>(c - '0');
        // Tests before multiplying, so the product cannot wrap. For a 64-bit size,
        // 1844674407370955161 may still take the digit 5, which gives the maximum, but not 6.
        if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::string urlDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must exist and be hex, so "100%" and "%zz" pass through unchanged. "%E4"
        // becomes 14 * 16 + 4 = 228.
        if (c == '%' && i + 2 < text.size() && base::hexDigitValue(text[i + 1]) >= 0 && base::hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(base::hexDigitValue(text[i + 1]) * 16 + base::hexDigitValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an escaped "%26" or "%3D" stays inside its name or value. Only the
// first '=' divides a field: "a=b=c" gives a and "b=c".
std::vector<std::pair<std::string, std::string>> parseUrlEncoded(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view field = text.substr(start, end - start);
        if (!field.empty()) {
            std::size_t eq = field.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(urlDecode(field), std::string());
            else
                fields.emplace_back(urlDecode(field.substr(0, eq)), urlDecode(field.substr(eq + 1)));
        }
        // Steps past the '&'. After the last field this is size + 1, which ends the loop.
        start = end + 1;
    }
    return fields;
}

std::optional<std::vector<Part>> parseMultipart(std::string_view body, std::string_view contentType)
{
    if (!startsWithNoCase(trim(contentType), "multipart/"))
        return std::nullopt;
    std::string boundary;
    for (auto& [key, value] : headerParameters(contentType)) {
        // headerParameters() has lower-cased the name, but the boundary itself keeps its case and
        // must match the body exactly.
        if (key == "boundary") {
            boundary = value;
            break;
        }
    }
    if (boundary.empty())
        return std::nullopt;

    const std::string delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the content, so a file
    // ending in its own line break keeps it.
    const std::string separator = "\r\n" + delimiter;
    // Text before the first delimiter is skipped.
    std::size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos)
        return std::nullopt;
    pos += delimiter.size();

    std::vector<Part> parts;
    while (true) {
        // Two dashes right after a delimiter mark the end, and whatever follows them is ignored.
        // This is the only successful exit; a body cut off earlier gives nullopt.
        if (body.substr(pos, 2) == "--")
            return parts;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;

        Part part;
        // Header lines up to the empty line.
        while (true) {
            std::size_t lineEnd = body.find("\r\n", pos);
            if (lineEnd == std::string_view::npos)
                return std::nullopt;
            std::string_view line = body.substr(pos, lineEnd - pos);
            pos = lineEnd + 2;
            if (line.empty())
                break;
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string_view name = trim(line.substr(0, colon));
            std::string_view value = trim(line.substr(colon + 1));
            // The length check turns the prefix test into a full comparison that ignores case.
            if (name.size() == 19 && startsWithNoCase(name, "content-disposition")) {
                for (auto& [key, parameter] : headerParameters(value)) {
                    if (key == "name")
                        part.name = parameter;
                    else if (key == "filename")
                        part.filename = parameter;
                }
            } else if (name.size() == 12 && startsWithNoCase(name, "content-type")) {
                part.contentType = std::string(value);
            }
        }

        // The search starts just after the empty line, so a part with no content matches at once
        // and yields an empty string.
        std::size_t end = body.find(separator, pos);
        if (end == std::string_view::npos)
            return std::nullopt;
        part.content = std::string(body.substr(pos, end - pos));
        parts.push_back(std::move(part));
        pos = end + separator.size();
    }
}

void readFields(Request& request, std::string_view target)
{
    std::size_t question = target.find('?');
    if (question != std::string_view::npos)
        request.query = parseUrlEncoded(target.substr(question + 1));

    const std::string contentType = request.header("Content-Type");
    if (startsWithNoCase(trim(contentType), "application/x-www-form-urlencoded")) {
        request.form = parseUrlEncoded(request.body);
    } else if (startsWithNoCase(trim(contentType), "multipart/form-data")) {
        auto parts = parseMultipart(request.body, contentType);
        // A malformed body leaves form and files untouched, but the query has already been filled.
        if (!parts)
            return;
        // A part without a filename is copied into form as a plain field. All parts, those
        // included, then move to files, which must come after the loop because it still reads
        // them.
        for (const Part& part : *parts) {
            if (part.filename.empty())
                request.form.emplace_back(part.name, part.content);
        }
        request.files = std::move(*parts);
    }
}

// An unreadable header falls back to Whole, while a well-formed range that selects nothing is
// Unsatisfiable. For Partial, first <= last < size holds.
ByteRange parseRange(std::string_view header, std::size_t size)
{
    ByteRange whole;
    header = trim(header);
    if (!startsWithNoCase(header, "bytes="))
        return whole;
    std::string_view spec = trim(header.substr(6));
    std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return whole;
    std::string_view firstText = trim(spec.substr(0, dash));
    std::string_view lastText = trim(spec.substr(dash + 1));

    ByteRange range;
    range.kind = ByteRange::Partial;
    if (firstText.empty()) {
        // "-N": the last N bytes.
        auto suffix = parseSize(lastText);
        if (!suffix)
            return whole;
        if (*suffix == 0 || size == 0)
            return {ByteRange::Unsatisfiable};
        // The last 200 of 1000 bytes are 800 to 999. The min keeps a suffix longer than the body
        // from wrapping below zero and selects everything instead.
        range.first = size - std::min(*suffix, size);
        range.last = size - 1;
        return range;
    }
    auto first = parseSize(firstText);
    if (!first)
        return whole;
    // An open range such as "500-" keeps this maximum until it is clamped to the last byte below.
    std::size_t last = std::numeric_limits<std::size_t>::max();
    if (!lastText.empty()) {
        auto parsed = parseSize(lastText);
        if (!parsed || *parsed < *first)
            return whole;
        last = *parsed;
    }
    // Also catches size 0, so size - 1 below cannot wrap.
    if (*first >= size)
        return {ByteRange::Unsatisfiable};
    range.first = *first;
    range.last = std::min(last, size - 1);
    return range;
}

Reply bytesReply(const std::string& bytes, const std::string& contentType, std::string_view rangeHeader)
{
    ByteRange range = parseRange(rangeHeader, bytes.size());
    Reply reply;
    reply.contentType = contentType;
    reply.headers["Accept-Ranges"] = "bytes";
    switch (range.kind) {
    case ByteRange::Whole:
        reply.body = bytes;
        break;
    case ByteRange::Partial:
        reply.status = 206;
        // Both ends are inclusive, hence the + 1: 0-99 is 100 bytes.
        reply.body = bytes.substr(range.first, range.last - range.first + 1);
        reply.headers["Content-Range"] = "bytes " + std::to_string(range.first) + "-"
            + std::to_string(range.last) + "/" + std::to_string(bytes.size());
        break;
    case ByteRange::Unsatisfiable:
        reply.status = 416;
        // With no range to report, the header gives only the full size, from which a client can
        // form a valid request.
        reply.headers["Content-Range"] = "bytes */" + std::to_string(bytes.size());
        break;
    }
    return reply;
}

} // namespace standin
