#pragma once

#include <optional>
#include <string>
#include <string_view>

// The same DES-ECB cipher as krmsg, under a key kept as one stored text (the bundle's
// "VelmoraCipher" configuration), with the Base64 step done here.
class HNPUseDes {
public:
    // At most this many plain bytes fit the 10240-byte cipher output.
    static constexpr std::size_t kPlainLimit = 10239;

    // Base64 of the cipher bytes under the stored key; "" (and "DES加密失败" logged) on failure.
    static std::string encryptStrUseDES(std::string_view plainText);
    // Base64-decodes, decrypts with the stored key and reads UTF-8; nullopt on failure.
    // kept-uncalled: the cipher's other direction; no reply comes encrypted
    static std::optional<std::string> decryptStrUseDES(std::string_view base64Text);

    static std::string encryptUseDES(std::string_view plainText, std::string_view key);
    // kept-uncalled: the cipher's other direction; no reply comes encrypted
    static std::optional<std::string> decryptUseDES(std::string_view base64Text, std::string_view key);

private:
    static std::string storedKey();
};
