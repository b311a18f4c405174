#pragma once

#include <optional>
#include <string>
#include <string_view>

// The payload cipher of account, SMS-code and payment requests: DES-ECB with PKCS#7 padding under the
// client's fixed key. Callers Base64-encode the cipher bytes and send them as one field
// (see DesJsonField). The key comes from the bundle's "VelmoraCipher" configuration.
class krmsg {
public:
    // At most this many plain bytes fit the 1024-byte cipher output.
    static constexpr std::size_t kPlainLimit = 1023;

    // The cipher bytes of the text's UTF-8 bytes; nullopt (and "DES加密失败" logged) when the text is
    // longer than kPlainLimit bytes or the cipher fails.
    std::optional<std::string> encryptUseDES(std::string_view plainText) const;
    // The plain text, or nullopt when decryption fails or the result is not UTF-8.
    // kept-uncalled: the cipher's other half; the service never sends a payload back enciphered
    std::optional<std::string> decryptUseDES(std::string_view cipherBytes) const;

private:
    static std::string keyText();
};
