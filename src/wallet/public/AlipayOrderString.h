#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The signed order text the Alipay client pays: the order's key="value" pairs, then its RSA-SHA1
// signature under the merchant key. Every money payment builds it the same way; only the trade
// number, subject, body and amount differ.
class AlipayOrderString {
public:
    // The merchant's own values, configuration of the bundle ("VelmoraAlipay").
    struct Merchant {
        std::string partner;
        std::string sellerId;
        std::string notifyUrl;
        std::string showUrl;
        // A PKCS#8 RSA private key as one line of Base64; it stays in memory.
        std::string privateKey;
    };
    static Merchant merchant();

    // The pairs in the order they are written; an absent one is left out, an empty one is sent
    // as "". Values go in as they are: the service reads them unescaped.
    std::optional<std::string> partner;
    std::optional<std::string> seller_id;
    std::optional<std::string> out_trade_no;
    std::optional<std::string> subject;
    std::optional<std::string> body;
    std::optional<std::string> total_fee;
    std::optional<std::string> notify_url;
    std::optional<std::string> service;
    std::optional<std::string> payment_type;
    std::optional<std::string> _input_charset;
    std::optional<std::string> it_b_pay;
    std::optional<std::string> show_url;
    std::optional<std::string> sign_date;
    std::optional<std::string> app_id;
    std::vector<std::pair<std::string, std::string>> extraParams;

    // An order of the merchant with its fixed values and the four values of one payment.
    static AlipayOrderString order(const Merchant& merchant, std::string tradeNo, std::string productName,
        std::string productDescription, std::string amount);

    // The order text that is signed.
    std::string description() const;

    // The signature of `text`: RSA-SHA1 (PKCS#1 v1.5) under `privateKey` (Base64 PKCS#8), in Base64,
    // percent-encoded for the order string. nullopt when the key does not read, fails its
    // consistency check or cannot sign.
    static std::optional<std::string> signString(std::string_view text, std::string_view privateKey);

    // The text with its signature, as the client takes it: text&sign="…"&sign_type="RSA".
    static std::string orderString(std::string_view text, std::string_view signature);

    // The whole signed string; nullopt without a signature, and for an order with a double quote in
    // a value, which would end its pair early and add pairs of its own to what is signed.
    std::optional<std::string> signedString(std::string_view privateKey) const;
    bool hasQuotedValue() const;

    // How the client's result reads: a "resultStatus" of 6001 is a cancel and 4000 or 6002 a failure
    // whatever else it says; otherwise a "result" of two or more characters is a success, else a
    // "memo" of "用户中途取消" a cancel, else a failure.
    enum class Outcome { Success, Cancelled, Failed };
    static Outcome outcome(const base::Json& result);
};
