// A shop payment's order: the record written from the page's purchase and enciphered into its
// "data" field, against OpenSSL's DES-ECB and Base64 of the same plain text alone. Writing the
// members, serializing each value and the cipher wrapper must add little to the cipher work.
#include "web/payments/ShopOrders.h"

#include "base/Json.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <string>
#include <vector>

namespace shop_order_bench {

namespace {

base::Json shopBenchPurchase()
{
    return {{"action", "krv_pay"}, {"integral", "12.5"}, {"currency_id", "4"}, {"currency_type", 2},
        {"list", {{{"goods_name", "青瓷茶杯\"套装\""}, {"goods_num", 2}}}}, {"callback_url", "http://shop.example.com/back"},
        {"param", "id=7&from=app"}, {"to_uid", "20002"}, {"to_user_name", "掌柜"}, {"app_kind", "tolvex_shop"},
        {"detailsUrl", "http://shop.example.com/goods/7"}, {"kind_id", "105"}, {"uid", "20001"}, {"token", "tk"}};
}

// DES-ECB with PKCS#7 padding from a library context of its own (DES lives in the legacy provider).
struct ShopBenchCipher {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cipher = nullptr;
    EVP_CIPHER_CTX* state = nullptr;
    unsigned char key[8];

    ShopBenchCipher()
    {
        for (int i = 0; i < 8; ++i)
            key[i] = static_cast<unsigned char>(0x31 + i * 7);
        context = OSSL_LIB_CTX_new();
        if (context && OSSL_PROVIDER_load(context, "legacy") && OSSL_PROVIDER_load(context, "default"))
            cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
        state = EVP_CIPHER_CTX_new();
    }
    ~ShopBenchCipher()
    {
        EVP_CIPHER_CTX_free(state);
        EVP_CIPHER_free(cipher);
        OSSL_LIB_CTX_free(context);
    }
    bool field(const std::string& plain, std::string& out)
    {
        std::vector<unsigned char> bytes(plain.size() + 8);
        int length = 0;
        int last = 0;
        if (!cipher || EVP_EncryptInit_ex(state, cipher, nullptr, key, nullptr) != 1
            || EVP_EncryptUpdate(state, bytes.data(), &length, reinterpret_cast<const unsigned char*>(plain.data()),
                   static_cast<int>(plain.size()))
                != 1
            || EVP_EncryptFinal_ex(state, bytes.data() + length, &last) != 1)
            return false;
        const int total = length + last;
        out.resize(4 * ((total + 2) / 3) + 1);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), total);
        out.resize(static_cast<size_t>(written));
        return true;
    }
};

const bench::Pair kShopOrder("shop-order", [] {
    const base::Json purchase = shopBenchPurchase();
    const std::string plain = web::orderText(web::createOrderRecord(purchase));
    auto cipher = std::make_shared<ShopBenchCipher>();
    return bench::Sides{[purchase] {
                            std::optional<std::string> field
                                = web::orderField(web::orderText(web::createOrderRecord(purchase)));
                            benchmark::DoNotOptimize(field);
                            return field.has_value();
                        },
        [cipher, plain] {
            std::string out;
            const bool done = cipher->field(plain, out);
            benchmark::DoNotOptimize(out);
            return done;
        }};
});

} // namespace

} // namespace shop_order_bench
