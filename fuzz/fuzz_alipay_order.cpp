// Any values as an Alipay order: the text keeps its pairs in their order, the signature part of the
// signed string holds nothing a URL would read apart, a quoted value is never signed, and the result
// rule reads any answer to one outcome.
#include "wallet/public/AlipayOrderString.h"

#include "FuzzQuiet.h"
#include "FuzzReader.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_alipay_order {

namespace {

const char* const kFuzzAlipayKeys[] = {"partner", "seller_id", "out_trade_no", "subject", "body", "total_fee",
    "notify_url", "service", "payment_type", "_input_charset", "it_b_pay", "show_url", "sign_date", "app_id"};

// Where each present pair begins, in order: `key="` after the start or after `"&`.
void checkPairs(const AlipayOrderString& order, const std::string& text)
{
    const std::optional<std::string> AlipayOrderString::*fields[]
        = {&AlipayOrderString::partner, &AlipayOrderString::seller_id, &AlipayOrderString::out_trade_no,
            &AlipayOrderString::subject, &AlipayOrderString::body, &AlipayOrderString::total_fee,
            &AlipayOrderString::notify_url, &AlipayOrderString::service, &AlipayOrderString::payment_type,
            &AlipayOrderString::_input_charset, &AlipayOrderString::it_b_pay, &AlipayOrderString::show_url,
            &AlipayOrderString::sign_date, &AlipayOrderString::app_id};
    size_t at = 0;
    bool first = true;
    for (size_t i = 0; i < 14; ++i) {
        const std::optional<std::string>& value = order.*fields[i];
        if (!value)
            continue;
        const std::string pair = std::string(first ? "" : "&") + kFuzzAlipayKeys[i] + "=\"" + *value + "\"";
        if (text.compare(at, pair.size(), pair) != 0)
            std::abort();
        at += pair.size();
        first = false;
    }
    for (const auto& [key, value] : order.extraParams) {
        const std::string pair = std::string(first ? "" : "&") + key + "=\"" + value + "\"";
        if (text.compare(at, pair.size(), pair) != 0)
            std::abort();
        at += pair.size();
        first = false;
    }
    if (at != text.size())
        std::abort();
}

bool urlSafe(const std::string& signature)
{
    for (char c : signature) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '%' || c == '-' || c == '.' || c == '_' || c == '~';
        if (!plain)
            return false;
    }
    return !signature.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    static const AlipayOrderString::Merchant merchant = AlipayOrderString::merchant();
    fuzz::Reader in(data, size);
    AlipayOrderString order
        = AlipayOrderString::order(merchant, in.bytes(), in.bytes(), in.bytes(), in.bytes());
    const uint8_t absent = in.byte();
    if (absent & 1)
        order.partner.reset();
    if (absent & 2)
        order.body.reset();
    if (absent & 4)
        order.sign_date = in.bytes();
    if (absent & 8)
        order.extraParams.emplace_back(in.bytes(), in.bytes());
    const std::string text = order.description();
    checkPairs(order, text);

    // Signing is the dear part: only some inputs pay for it.
    if (absent & 16) {
        const auto whole = order.signedString(merchant.privateKey);
        // A value with a double quote would end its pair early and add pairs to what is signed.
        if (whole && order.hasQuotedValue())
            std::abort();
        if (whole) {
            const std::string tail = "\"&sign_type=\"RSA\"";
            const std::string head = text + "&sign=\"";
            if (whole->compare(0, head.size(), head) != 0 || !whole->ends_with(tail)
                || !urlSafe(whole->substr(head.size(), whole->size() - head.size() - tail.size())))
                std::abort();
        }
    }
    const base::Json answer = base::Json::parse(in.chunk(), nullptr, false);
    if (!answer.is_discarded()) {
        // One rule, one outcome; a status that says failed or cancelled is never a success.
        const AlipayOrderString::Outcome outcome = AlipayOrderString::outcome(answer);
        if (outcome != AlipayOrderString::outcome(answer))
            std::abort();
        if (answer.is_object() && answer.contains("resultStatus") && answer["resultStatus"].is_string()) {
            const std::string status = answer["resultStatus"].get<std::string>();
            if ((status == "4000" || status == "6001" || status == "6002")
                && outcome == AlipayOrderString::Outcome::Success)
                std::abort();
        }
    }
    return 0;
}

} // namespace fuzz_alipay_order
