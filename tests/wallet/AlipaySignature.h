#pragma once

#include "core/crypto/Base64.h"

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// Checks a signed Alipay order as the payment service would: with the public half of the key.
namespace velmora::test {

// The public half of a Base64 PKCS#8 private key, as the payment service holds it.
inline std::shared_ptr<EVP_PKEY> publicKeyOf(const std::string& privateKey)
{
    const std::string der = Base64::decodeString(privateKey);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    std::shared_ptr<EVP_PKEY> full(
        d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(der.size())), EVP_PKEY_free);
    if (!full)
        return nullptr;
    unsigned char* out = nullptr;
    const int length = i2d_PUBKEY(full.get(), &out);
    const unsigned char* in = out;
    std::shared_ptr<EVP_PKEY> pub(d2i_PUBKEY(nullptr, &in, length), EVP_PKEY_free);
    OPENSSL_free(out);
    return pub;
}

inline bool verifies(
    const std::string& text, const std::string& signature, const std::shared_ptr<EVP_PKEY>& key)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
               signature.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size())
        == 1;
}

struct SignedParts {
    std::string text;
    std::string signature; // as it stands in the string
    bool ok = false;
};

// text&sign="…"&sign_type="RSA" taken apart.
inline SignedParts splitSigned(const std::string& whole)
{
    const std::string tail = "\"&sign_type=\"RSA\"";
    const size_t sign = whole.rfind("&sign=\"");
    if (sign == std::string::npos || whole.size() < tail.size()
        || whole.compare(whole.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    return {whole.substr(0, sign), whole.substr(sign + 7, whole.size() - tail.size() - sign - 7), true};
}

} // namespace velmora::test
