// Any purchase a shop page sends, to the orders, the payment and the sheets it leads to: every record is
// valid JSON text with its members in order, the pay order with "app_kind" twice.
#include "web/payments/ShopOrders.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_shop_records {

namespace {

volatile size_t sink;

// Counts the keys of the top level of a JSON text, duplicates included.
struct KeyCounter : nlohmann::json_sax<base::Json> {
    size_t depth = 0;
    size_t keys = 0;
    size_t appKinds = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth, true; }
    bool key(string_t& name) override
    {
        if (depth == 1) {
            ++keys;
            appKinds += name == "app_kind";
        }
        return true;
    }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return ++depth, true; }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// The text of `members` reads back as the members, each value a JSON string.
void check(const web::OrderMembers& members, size_t appKinds)
{
    const std::string text = web::orderText(members);
    KeyCounter counter;
    if (!base::Json::sax_parse(text, &counter) || counter.keys != members.size() || counter.appKinds != appKinds)
        std::abort();
    const base::Json parsed = base::Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        std::abort();
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string())
            std::abort();
    }
    sink = text.size();
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The purchase, then after a zero byte the wallet's reply.
    const size_t split = text.find('\0');
    const base::Json purchase = base::Json::parse(text.substr(0, split), nullptr, false);
    const base::Json reply
        = split == std::string::npos ? base::Json() : base::Json::parse(text.substr(split + 1), nullptr, false);
    if (purchase.is_discarded())
        return 0;

    check(web::createOrderRecord(purchase), 1);
    const web::OrderMembers payOrder = web::payOrderRecord(purchase);
    if (payOrder.size() != 21)
        std::abort();
    check(payOrder, 2);
    check(web::browserOrderRecord(purchase, web::PurchaseHead::PointsPay), 1);
    check(web::browserOrderRecord(purchase, web::PurchaseHead::Exchange), 1);
    check(web::paymentRecord(web::purchaseText(purchase, "order_sn"), web::purchaseText(purchase, "pay_money"),
              web::purchaseText(purchase, "action")),
        0);

    size_t n = 0;
    for (bool exchange : {true, false}) {
        const web::ChargeSheetSettings sheet = web::pointsChargeSheet(purchase, Money::fromUnits(1), exchange);
        n += sheet.orderAlipayFrom.size() + sheet.needGift.text().size();
    }
    if (!reply.is_discarded()) {
        n += web::payOrderChargeSheet(purchase, reply, Money::fromUnits(999)).currencyType.size();
        if (auto trade = web::tradeSheet(purchase, reply))
            n += trade->title.size() + trade->price.text().size();
    }
    sink = n;
    return 0;
}

} // namespace fuzz_shop_records
