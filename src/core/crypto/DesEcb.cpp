#include "core/crypto/DesEcb.h"

#include "base/Utf16.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace {

constexpr std::size_t kBlock = 8;

// Loaded once and kept for the life of the process.
const EVP_CIPHER* desEcb()
{
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        if (!context)
            return static_cast<EVP_CIPHER*>(nullptr);
        if (!OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default"))
            return static_cast<EVP_CIPHER*>(nullptr);
        return EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    }();
    return cipher;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<std::string> run(
    bool encrypting, std::string_view key, std::string_view input, std::size_t outputSize)
{
    const EVP_CIPHER* cipher = desEcb();
    if (!cipher || key.size() < kBlock)
        return std::nullopt;
    // One context per thread, set up afresh by every call: making one costs as much as a short text.
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex2(context.get(), cipher, keyBytes, nullptr, encrypting ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    // Room for one extra block: OpenSSL may write a whole block before the final call.
    std::string output(outputSize + kBlock, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
            static_cast<int>(input.size()))
        != 1)
        return std::nullopt;
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return output;
}

} // namespace

std::optional<std::string> DesEcb::encrypt(
    std::string_view key, std::string_view plain, std::size_t outputLimit)
{
    // PKCS#7 always adds padding: a whole block when the text already fills its last one.
    std::size_t size = (plain.size() / kBlock + 1) * kBlock;
    if (size > outputLimit)
        return std::nullopt;
    return run(true, key, plain, size);
}

std::optional<std::string> DesEcb::decrypt(
    std::string_view key, std::string_view cipher, std::size_t outputLimit)
{
    if (cipher.empty() || cipher.size() % kBlock != 0 || cipher.size() > outputLimit)
        return std::nullopt;
    return run(false, key, cipher, cipher.size());
}

std::optional<std::string> DesEcb::decryptText(
    std::string_view key, std::string_view cipher, std::size_t outputLimit)
{
    std::optional<std::string> plain = decrypt(key, cipher, outputLimit);
    if (!plain)
        return std::nullopt;
    // The decoder reads a malformed byte as U+FFFD of length 1; a real U+FFFD takes three bytes.
    for (std::size_t i = 0; i < plain->size();) {
        char32_t codePoint = 0;
        std::size_t length = base::utf8::decode(*plain, i, codePoint);
        if (codePoint == 0xFFFD && length == 1)
            return std::nullopt;
        i += length;
    }
    return plain;
}
