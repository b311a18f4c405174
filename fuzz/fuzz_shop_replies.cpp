// Any bytes as the wallet's replies to a shop purchase: each reply leads to one next step at most, and
// only an order with a number and an amount that reads is ever paid.
#include "web/payments/ShopOrders.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_shop_replies {

namespace {

volatile size_t sink;

const base::Json& shopPurchase()
{
    static const base::Json purchase = {{"action", "krv_pay"}, {"integral", "12.5"}, {"currency_type", 2},
        {"list", {{{"goods_name", "cup"}, {"goods_num", 1}}}}, {"to_uid", "2"}, {"order_name", "cups"}};
    return purchase;
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return 0;
    const base::Json& purchase = shopPurchase();
    size_t n = 0;

    const web::MoneyOrderStep created = web::moneyOrderStep(purchase, reply);
    if (created.kind == web::MoneyOrderStep::TradeSheet
        && (created.sheet.orderSn.empty() || created.sheet.price.isNegative()))
        std::abort();
    n += created.sheet.title.size();

    const web::PayOrderStep payOrder = web::payOrderStep(purchase, reply);
    if (payOrder.kind == web::PayOrderStep::Alipay) {
        const std::optional<Money> amount = Money::fromJson(reply, "pay_money");
        if (payOrder.order.tradeNo.empty() || payOrder.order.amount.empty() || !amount
            || *amount < Money::fromUnits(1000))
            std::abort();
    }
    if (payOrder.kind == web::PayOrderStep::ChargeSheet && !(payOrder.sheet.needGift < Money::fromUnits(1000)))
        std::abort();
    n += payOrder.message.size();

    // Only an account reply whose "ret" reads 1 or more is an account.
    if (const std::optional<base::Json> account = web::FetchShopAccount::account(reply)) {
        if (!account->is_object())
            std::abort();
        n += account->size();
    }

    // The browser pays once, and only a numbered order with an amount.
    const web::PaymentStep payment = web::paymentStep(reply, "krv_pay");
    if (payment.kind == web::PaymentStep::Pay) {
        if (payment.record.size() != 5 || payment.record[0].second.empty() || payment.record[1].second.empty()
            || !Money::fromJson(reply, "pay_money"))
            std::abort();
        const base::Json paid = base::Json::parse(web::orderText(payment.record), nullptr, false);
        if (paid.is_discarded() || paid.size() != 5)
            std::abort();
    } else if (!payment.record.empty()) {
        std::abort();
    }
    sink = n;
    return 0;
}

} // namespace fuzz_shop_replies
