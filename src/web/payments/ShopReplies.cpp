// How the wallet's replies to a shop purchase read (declared in ShopOrders.h): each leads to one next
// step at most.
#include "web/payments/ShopOrders.h"

#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace web {

std::optional<base::Json> FetchShopAccount::account(const base::Json& reply)
{
    if (retOf(reply) < 1)
        return std::nullopt;
    return reply;
}

ActionResult<base::Json> FetchShopAccount::result(const base::Json& reply)
{
    std::optional<base::Json> found = account(reply);
    if (!found)
        return ActionResult<base::Json>::refused(ActionOutcome::Refused, {});
    return ActionResult<base::Json>::done(std::move(*found));
}

ActionResult<MoneyOrderStep> CreateMoneyOrder::result(const base::Json& reply) const
{
    return ActionResult<MoneyOrderStep>::done(moneyOrderStep(purchase, reply));
}

ActionResult<PayOrderStep> ShopPayOrder::result(const base::Json& reply) const
{
    return ActionResult<PayOrderStep>::done(payOrderStep(purchase, reply));
}

MoneyOrderStep moneyOrderStep(const base::Json& purchase, const base::Json& reply)
{
    MoneyOrderStep step;
    const long long ret = retOf(reply);
    if (ret == 0) {
        step.kind = MoneyOrderStep::ShortBalance;
        return step;
    }
    // A negative "ret" created no order: nothing to show or pay.
    if (ret < 0)
        return step;
    std::optional<TradeSheetSettings> sheet = tradeSheet(purchase, reply);
    if (sheet) {
        step.kind = MoneyOrderStep::TradeSheet;
        step.sheet = std::move(*sheet);
    }
    return step;
}

PayOrderStep payOrderStep(const base::Json& purchase, const base::Json& reply)
{
    PayOrderStep step;
    if (retOf(reply) < 1) {
        step.kind = PayOrderStep::Refused;
        step.message = purchaseText(reply, "msg");
        return step;
    }
    // An amount that does not read is no order to pay.
    const std::optional<Money> price = Money::fromJson(reply, "pay_money");
    if (!price || price->isNegative())
        return step;
    if (*price < Money::fromUnits(1000)) {
        step.kind = PayOrderStep::ChargeSheet;
        step.sheet = payOrderChargeSheet(purchase, reply, *price);
        return step;
    }
    std::optional<AlipayOrderValues> order = alipayOrder(purchase, reply);
    if (order) {
        step.kind = PayOrderStep::Alipay;
        step.order = std::move(*order);
    }
    return step;
}

PaymentStep paymentStep(const base::Json& reply, const std::string& action)
{
    PaymentStep step;
    // Only "ret" 1 or more created the order; a negative one refuses like 0.
    if (retOf(reply) < 1) {
        step.kind = PaymentStep::Refused;
        step.message = purchaseText(reply, "msg");
        return step;
    }
    // An order without a number or an amount that reads cannot be paid.
    const std::string orderSn = purchaseText(reply, "order_sn");
    const std::optional<Money> money = Money::fromJson(reply, "pay_money");
    if (orderSn.empty() || !money || money->isNegative())
        return step;
    step.kind = PaymentStep::Pay;
    step.record = paymentRecord(orderSn, purchaseText(reply, "pay_money"), action);
    if (base::has(reply, "uid"))
        step.uid = purchaseText(reply, "uid");
    return step;
}

std::optional<PayShopOrder::Outcome> PayShopOrder::read(const base::Json& reply)
{
    return Outcome{retOf(reply) != 0, purchaseText(reply, "msg")};
}

} // namespace web
