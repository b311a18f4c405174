#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Single DES in ECB mode with PKCS#7 padding, the cipher both payload classes share. It runs in a
// library context of its own with the legacy provider loaded, so the process-wide default stays as
// it is. The key is the first 8 bytes of `key` (a shorter key is refused).
class DesEcb {
public:
    // The cipher bytes, or nullopt when they would not fit in `outputLimit` bytes or the cipher fails.
    static std::optional<std::string> encrypt(
        std::string_view key, std::string_view plain, std::size_t outputLimit);
    // The plain bytes, or nullopt on a wrong length, wrong padding, more than `outputLimit` bytes of
    // input, or a cipher failure.
    static std::optional<std::string> decrypt(
        std::string_view key, std::string_view cipher, std::size_t outputLimit);
    // decrypt, then nullopt unless the plain bytes are well-formed UTF-8.
    static std::optional<std::string> decryptText(
        std::string_view key, std::string_view cipher, std::size_t outputLimit);
};
