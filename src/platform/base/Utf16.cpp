/*
 * Converts between UTF-8 and UTF-16 and translates offsets between the two. utf8::read is the
 * strict decoder; utf8::decode wraps it and turns a malformed byte into U+FFFD of length 1, so
 * loops built on it advance at every step. The length and offset functions walk the text from its
 * start through step, which makes each call linear in the text, and they agree with toUtf16 on how
 * many units malformed bytes take. Character ranges come from ICU when it is available and from
 * code points otherwise.
 */
#include "base/Utf16.h"

#include "base/icu/IcuText.h"

#include <memory>

namespace base {

namespace utf8 {

// The lead byte fixes the length and the top bits, and each later byte adds six more: E4 B8 AD
// starts with 4, becomes 0x138, then 0x4E2D.
Sequence read(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    size_t length;
    char32_t codePoint;
    // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values past
    // U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    // The length is compared first, so the second byte is read only when it exists. Subtracting i,
    // which is below the size, cannot wrap.
    if (length > text.size() - i || byte(i + 1) < low || byte(i + 1) > high)
        return {};
    // Checks the remaining bytes against the general continuation range; the second has already
    // passed its narrower one.
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if (next < 0x80 || next > 0xBF)
            return {};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, length};
}

size_t decode(std::string_view text, size_t i, char32_t& codePoint)
{
    Sequence sequence = read(text, i);
    if (sequence.length == 0) {
        codePoint = 0xFFFD;
        return 1;
    }
    codePoint = sequence.codePoint;
    return sequence.length;
}

// Expects a valid code point and does not check it. A surrogate would come out as three bytes that
// read refuses, so fromUtf16 replaces lone ones first. U+00E9 gives C3 A9.
void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace utf8

namespace {

bool isAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Byte length of the code point at `i` and its UTF-16 length.
size_t step(std::string_view text, size_t i, size_t& units)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        units = 1;
        return 1;
    }
    // Most non-ASCII text is Chinese: three bytes whose lead has no narrowed second-byte range
    // (not E0 or ED), checked here without the full decoder.
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && text.size() - i >= 3
        && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80
        && (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
        units = 1;
        return 3;
    }
    // Everything else goes through the full decoder: two-byte and four-byte sequences, leads E0
    // and ED, and malformed bytes, which count as one unit each.
    char32_t c;
    size_t length = utf8::decode(text, i, c);
    units = c >= 0x10000 ? 2 : 1;
    return length;
}

} // namespace

size_t utf16Length(std::string_view text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t u;
        i += step(text, i, u);
        units += u;
    }
    return units;
}

size_t utf8OffsetForUtf16(std::string_view text, size_t index)
{
    size_t position = 0;
    for (size_t i = 0; i < text.size();) {
        size_t u;
        size_t length = step(text, i, u);
        // Stops at the code point that contains the index. In "a😀b" the characters start at units
        // 0, 1 and 3, so index 2 gives byte 1, the start of the emoji, and index 3 gives byte 5.
        if (position + u > index)
            return i;
        position += u;
        i += length;
    }
    return text.size();
}

size_t utf16OffsetForUtf8(std::string_view text, size_t byteOffset)
{
    size_t position = 0;
    for (size_t i = 0; i < text.size();) {
        size_t u;
        size_t length = step(text, i, u);
        // A code point counts only when it ends at or before the offset: in "中a" byte 2 gives 0
        // and byte 3 gives 1.
        if (i + length > byteOffset)
            break;
        position += u;
        i += length;
    }
    return position;
}

std::string utf16Substring(std::string_view text, size_t location, size_t length)
{
    // Caps the sum instead of letting it wrap, so a huge length means up to the end of the text.
    const size_t end = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t position = 0;
    size_t first = std::string_view::npos;
    size_t last = text.size();
    for (size_t i = 0; i < text.size();) {
        size_t u;
        size_t bytes = step(text, i, u);
        // The first code point that starts at or after location. For location 2 in "a😀b", inside
        // the pair, that is "b" at unit 3, so the cut emoji is left out.
        if (first == std::string_view::npos && position >= location)
            first = i;
        // A code point that would reach past the end is left out whole, which does the same for a
        // pair cut at the end.
        if (position + u > end) {
            last = i;
            break;
        }
        position += u;
        i += bytes;
    }
    // Empty when location lies at or past the end of the text, or when no whole code point fits in
    // the range.
    if (first == std::string_view::npos || last <= first)
        return {};
    // Bytes that are not UTF-8 are returned as the U+FFFD they count as.
    std::string_view part = text.substr(first, last - first);
    // ASCII cannot contain malformed bytes, so the part is copied without decoding.
    if (isAscii(part))
        return std::string(part);
    std::string out;
    out.reserve(part.size());
    for (size_t i = 0; i < part.size();) {
        char32_t c;
        size_t bytes = utf8::decode(part, i, c);
        // Both tests are needed: a real U+FFFD has length 3 and is copied as it stands.
        if (c == 0xFFFD && bytes == 1)
            utf8::append(out, c);
        else
            out.append(part.data() + i, bytes);
        i += bytes;
    }
    return out;
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, one of four bytes
    // gives two, and a malformed byte gives one.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        char32_t c;
        i += utf8::decode(text, i, c);
        if (c >= 0x10000) {
            // Splits the 20 bits left after the subtraction: U+1F600 becomes 0xF600, whose upper
            // part 0x3D gives D83D and whose lower part 0x200 gives DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            // Reverses the split in toUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step over the low half keeps it from being read again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        utf8::append(out, c);
    }
    return out;
}

std::vector<Utf16Range> composedCharacterRanges(std::string_view text)
{
    std::vector<Utf16Range> ranges;
    // In ASCII a byte is one unit and CR LF is the one cluster longer than a character, so no
    // break rules are needed. Empty text also returns here, with no ranges.
    if (isAscii(text)) {
        ranges.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            ranges.push_back({i, crlf ? 2u : 1u});
            if (crlf)
                ++i;
        }
        return ranges;
    }

    std::u16string units = toUtf16(text);
    if (detail::IcuText* icu = detail::icuText())
        ranges = icu->graphemeClusters(units);
    // The text is not empty at this point, so an empty list means that ICU was unavailable or gave
    // no result.
    if (ranges.empty()) {
        // No break rules: fall back to code points.
        for (size_t i = 0; i < units.size();) {
            bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size()
                && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            // Surrogate pairs stay together, but a letter and its combining mark become two ranges
            // here.
            ranges.push_back({i, pair ? 2u : 1u});
            i += pair ? 2 : 1;
        }
    }
    return ranges;
}

} // namespace base
