/*
 * Joins DesEcb and Base64 into text-to-text encryption and decryption. The forms without a key
 * argument fetch the bundle's key on each call and pass it on.
 */
#include "core/crypto/HNPUseDes.h"

#include "core/crypto/Base64.h"
#include "core/crypto/DesEcb.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Log.h"

namespace {

// Padding decides what fits: 10239 plain bytes become (10239 / 8 + 1) * 8 = 10240, while 10240
// would need 10248 and are refused.
constexpr std::size_t kBufferSize = 10240;

} // namespace

std::string HNPUseDes::storedKey()
{
    return base::stringOr(base::Bundle::main().infoValue("VelmoraCipher"), "HNPUseDes", "");
}

std::string HNPUseDes::encryptStrUseDES(std::string_view plainText)
{
    return encryptUseDES(plainText, storedKey());
}

std::optional<std::string> HNPUseDes::decryptStrUseDES(std::string_view base64Text)
{
    return decryptUseDES(base64Text, storedKey());
}

std::string HNPUseDes::encryptUseDES(std::string_view plainText, std::string_view key)
{
    std::optional<std::string> bytes = DesEcb::encrypt(key, plainText, kBufferSize);
    if (!bytes) {
        base::log(base::LogLevel::Error, wire("DES加密失败"));
        return {};
    }
    return Base64::encode(*bytes);
}

std::optional<std::string> HNPUseDes::decryptUseDES(std::string_view base64Text, std::string_view key)
{
    // Invalid Base64 decodes to no bytes, which DesEcb refuses, so it also ends as nullopt.
    return DesEcb::decryptText(key, Base64::decodeString(base64Text), kBufferSize);
}
