#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8; lengths, indexes and ranges that the client takes from or gives to the service and
// the text engine count UTF-16 units. Bytes that are not well-formed UTF-8 count as one U+FFFD each.
namespace base {

// "Not found": a location far from any real text, so location + length never wraps.
inline constexpr size_t kNotFound = static_cast<size_t>(PTRDIFF_MAX);

struct Utf16Range {
    size_t location = 0;
    size_t length = 0;

    size_t end() const { return location + length; }
    bool operator==(const Utf16Range&) const = default;
};

size_t utf16Length(std::string_view text);

// Byte offset of the UTF-16 index `index`. An index inside a surrogate pair maps to the start of
// its code point; past the end maps to text.size().
size_t utf8OffsetForUtf16(std::string_view text, size_t index);
// UTF-16 index of the byte offset `byteOffset`. An offset inside a code point maps to the start of
// that code point; past the end maps to the UTF-16 length.
size_t utf16OffsetForUtf8(std::string_view text, size_t byteOffset);

// The text of a UTF-16 range, clamped to the text. A code point is kept only when all of its units
// lie inside the range, so a range that cuts a surrogate pair drops that character rather than
// reaching past the range.
std::string utf16Substring(std::string_view text, size_t location, size_t length);
inline std::string utf16Substring(std::string_view text, Utf16Range range)
{
    return utf16Substring(text, range.location, range.length);
}

std::u16string toUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view text);

// The user-perceived characters (extended grapheme clusters) of the text, in order, as UTF-16 ranges.
std::vector<Utf16Range> composedCharacterRanges(std::string_view text);

namespace utf8 {
struct Sequence {
    char32_t codePoint = 0;
    // In bytes; 0 when the bytes do not start a well-formed sequence.
    size_t length = 0;
};
// The sequence at byte `i` (i < text.size()). Not well-formed, so of length 0: a stray continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF, or a sequence cut short.
Sequence read(std::string_view text, size_t i);
// Decodes the code point at byte `i` (i < text.size()) into `codePoint` and returns its byte
// length; a byte that does not start a well-formed sequence reads as U+FFFD of length 1.
size_t decode(std::string_view text, size_t i, char32_t& codePoint);
// Appends the UTF-8 of `codePoint`.
void append(std::string& out, char32_t codePoint);
} // namespace utf8

} // namespace base
