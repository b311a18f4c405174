#pragma once

#include <optional>
#include <string>
#include <string_view>

class MyMD5 {
public:
    // MD5 of the text's bytes up to its first NUL, as 32 lower-case hex digits.
    static std::string md5(std::string_view text);
    // MD5 of any bytes, NULs included.
    static std::string md5OfBytes(std::string_view bytes);
    // MD5 of a file's bytes, read in chunks; nullopt when the file cannot be opened or read.
    static std::optional<std::string> md5OfFile(const std::string& path);
};
