#pragma once

#include <string>
#include <string_view>

// Base64 in the standard alphabet with "=" padding and no line breaks.
class Base64 {
public:
    // Decoded bytes of `text`; empty when the text is empty or not valid Base64. Line breaks (CR LF or
    // a lone LF) are skipped; any other character outside the alphabet makes the text invalid.
    static std::string decodeString(std::string_view text);
    // The Base64 text of `bytes`.
    static std::string encode(std::string_view bytes);
};
