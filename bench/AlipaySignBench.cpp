// An Alipay order built and signed for the client, against OpenSSL's RSA-SHA1 signature of the same
// text with a key read beforehand: the order text, the key lookup, Base64 and the URL escaping must
// add little to the signature itself.
#include "wallet/public/AlipayOrderString.h"

#include "core/crypto/Base64.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace alipay_sign_bench {

namespace {

const bench::Pair kAlipaySign("alipay-sign", [] {
    const AlipayOrderString::Merchant merchant = AlipayOrderString::merchant();
    const std::string der = Base64::decodeString(merchant.privateKey);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    std::shared_ptr<EVP_PKEY> key(
        d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(der.size())), EVP_PKEY_free);
    if (!key)
        return bench::Sides{{}, {}, "the bundle has no Alipay key"};
    const std::string text = AlipayOrderString::order(
        merchant, "SP20261215000123", "商城购买", "购买【山茶礼盒】支付12.50元", "12.50")
                                 .description();
    return bench::Sides{[merchant] {
                            const auto whole = AlipayOrderString::order(merchant, "SP20261215000123",
                                "商城购买", "购买【山茶礼盒】支付12.50元", "12.50")
                                                   .signedString(merchant.privateKey);
                            benchmark::DoNotOptimize(whole);
                            return whole.has_value();
                        },
        [key, text] {
            std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
                EVP_MD_CTX_new(), EVP_MD_CTX_free);
            unsigned char signature[256];
            size_t length = sizeof signature;
            const bool ok = EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1
                && EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size())
                    == 1;
            benchmark::DoNotOptimize(signature);
            return ok;
        }};
});

} // namespace

} // namespace alipay_sign_bench
