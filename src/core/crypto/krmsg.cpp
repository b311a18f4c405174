/*
 * Enciphers and deciphers short payloads with DesEcb under a key joined from two bundle entries.
 * encryptUseDES returns raw cipher bytes and leaves any text encoding to its caller.
 */
#include "core/crypto/krmsg.h"

#include "core/crypto/DesEcb.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Log.h"

namespace {

// This limits the padded size: 1023 plain bytes become 1024 and fit, 1024 would become 1032 and
// are refused.
constexpr std::size_t kCipherBufferSize = 1024;

} // namespace

std::string krmsg::keyText()
{
    // Built from its two stored pieces on every call, so a bundle change needs nothing else.
    const base::Json& cipher = base::Bundle::main().infoValue("VelmoraCipher");
    const base::Json* first = base::find(cipher, "krmsg_first");
    const base::Json* second = base::find(cipher, "krmsg_second");
    // Half a key is not used: the empty result is shorter than 8 bytes, so DesEcb refuses it.
    if (!first || !second || !first->is_string() || !second->is_string())
        return {};
    return first->get<std::string>() + second->get<std::string>();
}

std::optional<std::string> krmsg::encryptUseDES(std::string_view plainText) const
{
    std::optional<std::string> bytes = DesEcb::encrypt(keyText(), plainText, kCipherBufferSize);
    if (!bytes)
        base::log(base::LogLevel::Error, wire("DES加密失败"));
    return bytes;
}

std::optional<std::string> krmsg::decryptUseDES(std::string_view cipherBytes) const
{
    return DesEcb::decryptText(keyText(), cipherBytes, kCipherBufferSize);
}
