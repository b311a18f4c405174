/*
 * Builds the signed order text that is handed to Alipay and reads the result that comes back. The
 * merchant's settings come from the bundle, order() joins them with one trade, and signedString()
 * writes the pairs, signs that exact text and appends the signature. Reading the private key is
 * costly, so the last one is cached behind a mutex and shared by all signing calls. outcome()
 * stands apart and reduces Alipay's reply to success, failure or cancellation.
 */
#include "wallet/public/AlipayOrderString.h"

#include "core/crypto/Base64.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Text.h"
#include "base/Utf16.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

namespace {

constexpr const char* kAlipayNotifyPath = "/app_pay/api/alipay_notify.php";

struct AlipayKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using AlipayKey = std::unique_ptr<EVP_PKEY, AlipayKeyFree>;

struct AlipayMdFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

struct AlipayCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// An RSA key that reads from the Base64 text and passes its consistency check; null otherwise.
AlipayKey alipayReadKey(std::string_view text)
{
    const std::string der = Base64::decodeString(text);
    if (der.empty())
        return nullptr;
    // d2i_AutoPrivateKey moves the pointer it is given past the bytes it read, so it gets this
    // separate one. It also accepts key types other than RSA, which is why the type is tested
    // next.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    AlipayKey key(d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(der.size())));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return nullptr;
    std::unique_ptr<EVP_PKEY_CTX, AlipayCtxFree> check(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!check || EVP_PKEY_check(check.get()) != 1)
        return nullptr;
    return key;
}

// The check tests the primes, far dearer than a signature: the last key read is kept, so signing
// again with the same configuration pays for it once.
struct AlipayKeyCache {
    // Held for the whole lookup, key check included, so threads that ask for the same new key wait
    // for one read instead of each doing their own.
    std::mutex mutex;
    std::string text;
    // Shared, so a thread that is still signing keeps its key alive when another thread puts a
    // different one in the cache.
    std::shared_ptr<EVP_PKEY> key;
    // Tells "nothing read yet" from "read and rejected": text that gives no key is remembered as
    // null and not parsed again until the text changes.
    bool read = false;
};

std::shared_ptr<EVP_PKEY> alipayKey(std::string_view text)
{
    static AlipayKeyCache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.read || cache.text != text) {
        AlipayKey key = alipayReadKey(text);
        cache.key = std::shared_ptr<EVP_PKEY>(key.release(), AlipayKeyFree());
        cache.text = std::string(text);
        cache.read = true;
    }
    return cache.key;
}

// Appends key="value", with & before every pair but the first: partner p and service s give
// partner="p"&service="s". A value that is not set is left out entirely, while one that is set but
// empty still writes its key with empty quotes. Values go in unescaped, so hasQuotedValue() has to
// be asked first.
void alipayPair(std::string& out, std::string_view key, const std::optional<std::string>& value)
{
    if (!value)
        return;
    if (!out.empty())
        out += '&';
    out += key;
    out += "=\"";
    out += *value;
    out += '"';
}

} // namespace

AlipayOrderString::Merchant AlipayOrderString::merchant()
{
    const base::Json& config = base::Bundle::main().infoValue("VelmoraAlipay");
    Merchant merchant;
    merchant.partner = base::stringOr(config, "partner", "");
    merchant.sellerId = base::stringOr(config, "seller_id", "");
    const std::string host = base::stringOr(config, "notify_host", "");
    // Without a host the whole address stays empty, so no address is made from the scheme and path
    // alone.
    merchant.notifyUrl = host.empty() ? std::string() : "http://" + host + kAlipayNotifyPath;
    merchant.showUrl = base::stringOr(config, "show_url", "");
    merchant.privateKey = base::stringOr(config, "rsa_private_key", "");
    return merchant;
}

AlipayOrderString AlipayOrderString::order(const Merchant& merchant, std::string tradeNo,
    std::string productName, std::string productDescription, std::string amount)
{
    AlipayOrderString order;
    order.partner = merchant.partner;
    order.seller_id = merchant.sellerId;
    order.out_trade_no = std::move(tradeNo);
    order.subject = std::move(productName);
    order.body = std::move(productDescription);
    order.total_fee = std::move(amount);
    order.notify_url = merchant.notifyUrl;
    order.service = "mobile.securitypay.pay";
    order.payment_type = "1";
    order._input_charset = "utf-8";
    order.it_b_pay = "30m";
    order.show_url = merchant.showUrl;
    return order;
}

// The signature covers this text byte for byte, including the order of the pairs. Call it once and
// use the same string for signing and sending, as signedString() does.
std::string AlipayOrderString::description() const
{
    std::string out;
    out.reserve(512);
    alipayPair(out, "partner", partner);
    alipayPair(out, "seller_id", seller_id);
    alipayPair(out, "out_trade_no", out_trade_no);
    alipayPair(out, "subject", subject);
    alipayPair(out, "body", body);
    alipayPair(out, "total_fee", total_fee);
    alipayPair(out, "notify_url", notify_url);
    alipayPair(out, "service", service);
    alipayPair(out, "payment_type", payment_type);
    alipayPair(out, "_input_charset", _input_charset);
    alipayPair(out, "it_b_pay", it_b_pay);
    alipayPair(out, "show_url", show_url);
    alipayPair(out, "sign_date", sign_date);
    alipayPair(out, "app_id", app_id);
    for (const auto& [key, value] : extraParams)
        alipayPair(out, key, value);
    return out;
}

// Signs with SHA-1 and RSA, then makes the result fit for the order text. Returns nothing when the
// key is unusable or any signing step fails.
std::optional<std::string> AlipayOrderString::signString(std::string_view text, std::string_view privateKey)
{
    const std::shared_ptr<EVP_PKEY> key = alipayKey(privateKey);
    if (!key)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, AlipayMdFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return std::nullopt;
    unsigned char signature[512];
    size_t length = sizeof signature;
    // 512 bytes hold the signature of an RSA key of up to 4096 bits; a 2048-bit key fills 256. A
    // larger key is turned away before signing. length goes in as the buffer's capacity and comes
    // out as the bytes written.
    if (EVP_PKEY_get_size(key.get()) > static_cast<int>(sizeof signature)
        || EVP_DigestSign(context.get(), signature, &length,
               reinterpret_cast<const unsigned char*>(text.data()), text.size())
            != 1)
        return std::nullopt;
    const std::string encoded
        = Base64::encode(std::string_view(reinterpret_cast<const char*>(signature), length));
    // Base64 can contain +, / and =, which are not unreserved characters; + for example becomes
    // %2B.
    return base::percentEncode(encoded, base::PercentAllowed::Unreserved);
}

std::string AlipayOrderString::orderString(std::string_view text, std::string_view signature)
{
    std::string out;
    // The fixed parts added around the signature come to 24 characters, so 32 spares a second
    // allocation.
    out.reserve(text.size() + signature.size() + 32);
    out += text;
    out += "&sign=\"";
    out += signature;
    out += "\"&sign_type=\"RSA\"";
    return out;
}

// A quote inside a value would end it early, and the rest would read as part of the order's
// structure: a subject of 5" cable would close after the 5. Extra parameters have their keys
// tested too, as those are also written as they stand. A new field in description() needs adding
// here as well.
bool AlipayOrderString::hasQuotedValue() const
{
    for (const std::optional<std::string>* value :
        {&partner, &seller_id, &out_trade_no, &subject, &body, &total_fee, &notify_url, &service,
            &payment_type, &_input_charset, &it_b_pay, &show_url, &sign_date, &app_id}) {
        if (*value && (*value)->find('"') != std::string::npos)
            return true;
    }
    for (const auto& [key, value] : extraParams) {
        if (key.find('"') != std::string::npos || value.find('"') != std::string::npos)
            return true;
    }
    return false;
}

std::optional<std::string> AlipayOrderString::signedString(std::string_view privateKey) const
{
    // Tested before signing, so an order whose text could be misread never gets a signature. The
    // caller gets the same empty result for this as for a key that cannot sign.
    if (hasQuotedValue())
        return std::nullopt;
    const std::string text = description();
    auto signature = signString(text, privateKey);
    if (!signature)
        return std::nullopt;
    return orderString(text, *signature);
}

AlipayOrderString::Outcome AlipayOrderString::outcome(const base::Json& result)
{
    const base::Json* status = base::find(result, "resultStatus");
    // The status may arrive as text or as a whole number, so "6001" and 6001 are treated alike.
    // Any other JSON type counts as no code.
    const std::string code = status && (status->is_string() || status->is_number_integer())
        ? base::stringValue(result, "resultStatus")
        : std::string();
    if (code == "6001")
        return Outcome::Cancelled;
    if (code == "4000" || code == "6002")
        return Outcome::Failed;
    // Reached for every code not settled above, a missing one included. The result text then
    // decides: two or more UTF-16 units mean success, and anything shorter leaves the memo to tell
    // a cancellation from a failure.
    if (base::utf16Length(base::stringOr(result, "result", "")) >= 2)
        return Outcome::Success;
    return base::stringOr(result, "memo", "") == wire("用户中途取消") ? Outcome::Cancelled : Outcome::Failed;
}
