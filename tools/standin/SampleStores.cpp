/*
 * Stands in for two payment back ends: an app store that issues and verifies purchase receipts,
 * and a payment endpoint that accepts a signed order string. The store's state is a map of issued
 * receipts under a mutex: buying adds an entry, and verifying looks one up after Base64-decoding
 * what the device sent. The payment side holds just a public key, so load() has to run before a
 * signature can pass. An order is split, verified and searched for repeated keys before the
 * caller's callback is asked to pay it. Both answer() methods return nullopt for a request that is
 * not theirs.
 */
#include "standin/SampleStores.h"

#include "core/crypto/Base64.h"

#include "base/JsonValue.h"
#include "base/Text.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <set>

namespace standin {

namespace {

const char* const kStorePrefix = "/appstore";
const char* const kReceiptHead = "sandbox-receipt-";

base::Json statusOnly(int status)
{
    return {{"status", status}};
}

// The order string's pairs: key="value" joined by "&"; nullopt when it does not read so.
std::optional<std::vector<std::pair<std::string, std::string>>> orderPairs(std::string_view text)
{
    // For a="1"&b="2" the first round finds =" at 1 and the closing quote at 4, stores a and 1,
    // then steps over the "&" at 5 to start again at 6. A value ends at the next quote, as there
    // is no escape for one. Empty text gives an empty list, and a single "&" after the last pair
    // is accepted.
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t at = 0;
    while (at < text.size()) {
        const size_t equals = text.find("=\"", at);
        if (equals == std::string_view::npos)
            return std::nullopt;
        const size_t close = text.find('"', equals + 2);
        if (close == std::string_view::npos)
            return std::nullopt;
        pairs.emplace_back(std::string(text.substr(at, equals - at)),
            std::string(text.substr(equals + 2, close - equals - 2)));
        at = close + 1;
        if (at < text.size()) {
            if (text[at] != '&')
                return std::nullopt;
            ++at;
        }
    }
    return pairs;
}

base::Json alipayAnswer(const char* status, std::string result, std::string memo)
{
    return {{"resultStatus", status}, {"result", std::move(result)}, {"memo", std::move(memo)}};
}

} // namespace

std::optional<Reply> SampleAppStore::answer(const Request& request)
{
    // rfind() with position 0 can match only at the start, so this is a prefix test.
    if (request.api || request.path.rfind(kStorePrefix, 0) != 0)
        return std::nullopt;
    const std::string path = request.path.substr(std::string(kStorePrefix).size());
    if (path == "/buy") {
        const std::string product = request.param("product_id");
        const std::string transaction = request.param("transaction_id");
        if (product.empty() || transaction.empty())
            return Reply::json({{"status", 21000}}, 400);
        std::lock_guard<std::mutex> lock(mutex_);
        // The new receipt starts with the purchases of the receipt the device sent and adds this
        // one; an unknown receipt starts from nothing. The old receipt stays in the map, so it
        // still verifies with its shorter list.
        std::vector<Purchase> held;
        if (auto known = receipts_.find(request.param("receipt")); known != receipts_.end())
            held = known->second;
        held.push_back({transaction, product});
        const std::string receipt = kReceiptHead + std::to_string(next_++);
        receipts_[receipt] = std::move(held);
        return Reply::json({{"transaction_id", transaction}, {"receipt", receipt}});
    }
    const bool sandbox = path == "/sandbox/verifyReceipt";
    if (!sandbox && path != "/verifyReceipt")
        return std::nullopt;
    const std::optional<base::Json> body = base::parseJson(request.body);
    const std::string data = body && body->is_object() ? base::stringValue(*body, "receipt-data") : "";
    // purchases() takes mutex_ itself, so this branch must not hold it already: std::mutex cannot
    // be locked twice by one thread.
    const std::optional<std::vector<Purchase>> held = purchases(data);
    if (!held)
        return Reply::json(statusOnly(21002));
    // Checked after the lookup, so an unknown receipt is 21002 on either path and 21007 is kept
    // for a receipt that was found but sent to the wrong one.
    if (!sandbox)
        return Reply::json(statusOnly(21007));
    base::Json inApp = base::Json::array();
    for (const Purchase& purchase : *held)
        inApp.push_back({{"transaction_id", purchase.transactionId}, {"product_id", purchase.productId}});
    return Reply::json({{"status", 0}, {"environment", "Sandbox"}, {"receipt", {{"in_app", inApp}}}});
}

std::optional<std::vector<SampleAppStore::Purchase>> SampleAppStore::purchases(
    const std::string& receiptData) const
{
    const std::string receipt = Base64::decodeString(receiptData);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = receipts_.find(receipt);
    if (found == receipts_.end())
        return std::nullopt;
    // Copied while the lock is held, so the caller can read the list after other requests add
    // receipts.
    return found->second;
}

bool SampleAlipay::verifies(const std::string& text, const std::string& signature) const
{
    // A signature that does not percent-decode leaves the bytes empty and is refused below, as is
    // a key that was never loaded.
    const std::optional<std::string> decoded = base::percentDecode(signature);
    const std::string bytes = decoded ? Base64::decodeString(*decoded) : std::string();
    const std::string der = Base64::decodeString(publicKey_);
    if (bytes.empty() || der.empty())
        return false;
    // d2i_PUBKEY moves the pointer it is given, so it gets a separate one and der itself is left
    // alone.
    const auto* start = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        d2i_PUBKEY(nullptr, &start, static_cast<long>(der.size())), EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and may give a negative value for an
    // error, so the result is compared with 1 and not used as a boolean.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
               reinterpret_cast<const unsigned char*>(text.data()), text.size())
        == 1;
}

std::optional<Reply> SampleAlipay::answer(const Request& request, const PayOrder& payOrder) const
{
    if (request.api || request.path != "/alipay/pay")
        return std::nullopt;
    const std::string order = request.param("order");
    const size_t signAt = order.find("&sign=\"");
    if (signAt == std::string::npos)
        return Reply::json(alipayAnswer("4000", "", "订单信息有误"));
    // The signed text is what stands before the first &sign=", byte for byte. The tail starts one
    // past its "&", so its first pair must be "sign"; pairs after that have to parse but are not
    // used.
    const std::string text = order.substr(0, signAt);
    const std::optional<std::vector<std::pair<std::string, std::string>>> tail
        = orderPairs(std::string_view(order).substr(signAt + 1));
    const std::optional<std::vector<std::pair<std::string, std::string>>> pairs = orderPairs(text);
    if (!tail || !pairs || tail->empty() || tail->front().first != "sign")
        return Reply::json(alipayAnswer("4000", "", "订单信息有误"));
    // Verified before any pair is read: the trade number and amount below come from the signed
    // text, not from the tail.
    if (!verifies(text, tail->front().second))
        return Reply::json(alipayAnswer("4000", "", "签名错误"));
    std::string tradeNo;
    std::string amount;
    std::set<std::string> keys;
    for (const auto& [key, value] : *pairs) {
        // One value per key: a repeated key is an order someone spliced.
        if (!keys.insert(key).second)
            return Reply::json(alipayAnswer("4000", "", "订单信息有误"));
        if (key == "out_trade_no")
            tradeNo = value;
        else if (key == "total_fee")
            amount = value;
    }
    // The callback returns an empty string when it has paid the order and otherwise the reason,
    // which becomes the memo. With no callback set, the order is refused.
    const std::string refused = payOrder ? payOrder(tradeNo, amount) : std::string("订单不存在");
    if (!refused.empty())
        return Reply::json(alipayAnswer("4000", "", refused));
    return Reply::json(alipayAnswer("9000", order + "&success=\"true\"", ""));
}

} // namespace standin
