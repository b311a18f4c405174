#include "core/util/Wording.h"

#include <cstdint>

namespace {

// The code point that starts at `at` (an invalid byte reads as itself).
char32_t decodeAt(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x80 || lead < 0xC0 || at + length > text.size())
        return lead;
    char32_t point = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

char32_t first(std::string_view text)
{
    return decodeAt(text, 0);
}

char32_t last(std::string_view text)
{
    size_t at = text.size() - 1;
    // Back over continuation bytes to the start of the last character (at most three).
    for (int steps = 0; at > 0 && steps < 3 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; ++steps)
        --at;
    return decodeAt(text, at);
}

bool writtenWithoutSpaces(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) // radicals, CJK marks, kana, ideographs
        || (c >= 0xAC00 && c <= 0xD7AF) // Hangul
        || (c >= 0xF900 && c <= 0xFAFF) // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // ideographs beyond the basic plane
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == 0x3000;
}

} // namespace

std::string joinedWords(std::string_view head, std::string_view tail)
{
    std::string out(head);
    if (head.empty() || tail.empty()) {
        out += tail;
        return out;
    }
    const char32_t before = last(head);
    const char32_t after = first(tail);
    if (!isSpace(before) && !isSpace(after) && !writtenWithoutSpaces(before))
        out += ' ';
    out += tail;
    return out;
}
