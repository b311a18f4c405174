#pragma once

#include "standin/StandinServer.h"

#include "base/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The App Store's side of in-app purchases (paths under "/appstore/"):
//   "/buy"                     "product_id", "transaction_id" and the device's current "receipt":
//                              a sandbox receipt that holds the device's purchases, this one too
//   "/verifyReceipt"           {"receipt-data": Base64}: 21007 for a receipt it issued (they are all
//                              sandbox receipts), 21002 for any other
//   "/sandbox/verifyReceipt"   0 with the receipt's purchases ("receipt" "in_app"), else 21002
class SampleAppStore {
public:
    struct Purchase {
        std::string transactionId;
        std::string productId;
    };
    std::optional<Reply> answer(const Request& request);
    // The purchases of a receipt as a device sends it (Base64 of the receipt); nullopt for one it
    // never issued.
    std::optional<std::vector<Purchase>> purchases(const std::string& receiptData) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Purchase>> receipts_;
    long long next_ = 1;
};

// The Alipay payment service ("/alipay/pay", form "order": the signed order string): the signature is
// verified with the merchant's public key, the amount against the wallet's order, and an order is paid
// once. Answers {"resultStatus", "result", "memo"} as the payment client hands them back.
class SampleAlipay {
public:
    // The wallet pays its order `tradeNo` of `amount` yuan; an empty answer is paid, else the reason.
    using PayOrder = std::function<std::string(const std::string& tradeNo, const std::string& amount)>;

    void load(const base::Json& config) { publicKey_ = config.value("public_key", std::string()); }
    std::optional<Reply> answer(const Request& request, const PayOrder& payOrder) const;

    // Whether `signature` (Base64, percent-encoded as the order string carries it) signs `text`.
    bool verifies(const std::string& text, const std::string& signature) const;

private:
    std::string publicKey_;
};

} // namespace standin
