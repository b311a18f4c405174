/*
 * Turns the wallet service's JSON replies into records and derives payment codes from charge
 * codes. The records read their fields through two local helpers, so a bad key gives an empty text
 * or a zero amount and never stops the rest. QMOrder goes round the amount helper to keep "no
 * amount" apart from zero.
 */
#include "wallet/records/QMWalletRecords.h"

#include "wallet/records/QMOrderOrigin.h"

#include "base/JsonValue.h"

namespace {

std::string text(const base::Json& dic, const char* key)
{
    return base::stringOr(dic, key, "");
}

// An amount of a reply to the fen, more places rounding half up; zero when none reads.
Money amount(const base::Json& dic, const char* key)
{
    return Money::roundedFromJson(dic, key).value_or(Money());
}

} // namespace

QMAccount QMAccount::modelWithDic(const base::Json& dic)
{
    QMAccount account;
    account.account_id = text(dic, "account_id");
    account.currency_id = text(dic, "currency_id");
    account.account_name = text(dic, "account_name");
    account.currency_name = text(dic, "currency_name");
    account.currency_type = base::longLongValue(dic, "currency_type");
    account.sum = amount(dic, "sum");
    // Read from the raw "sum" again: 0.496 is 0 points, while going through the fen would make it
    // 0.50 and then 1.
    account.points = Points::roundedFromJson(dic, "sum").value_or(Points());
    account.account_state = base::longLongValue(dic, "account_state");
    return account;
}

QMCurrency QMCurrency::modelWithDic(const base::Json& dic)
{
    return {
        text(dic, "currency_id"), text(dic, "currency_name"), text(dic, "currency_type"), text(dic, "rate")};
}

QMOrder QMOrder::modelWithDic(const base::Json& dic)
{
    QMOrder order;
    order.order_sn = text(dic, "order_sn");
    order.pay_money = Money::roundedFromJson(dic, "pay_money");
    order.integral = Points::roundedFromJson(dic, "integral");
    order.order_name = text(dic, "order_name");
    order.order_detail = text(dic, "order_detail");
    return order;
}

QMOrder QMOrder::ProductWithorder_sn(
    std::string order_sn, Money pay_money, std::string order_name, std::string order_detail)
{
    QMOrder order;
    order.order_sn = std::move(order_sn);
    order.pay_money = pay_money;
    order.order_name = std::move(order_name);
    order.order_detail = std::move(order_detail);
    return order;
}

QMAccountDetail QMAccountDetail::modelWithDic(const base::Json& dic)
{
    QMAccountDetail detail;
    detail.order_from = text(dic, "order_from");
    detail.order_way = text(dic, "order_way");
    detail.order_name = text(dic, "order_name");
    detail.order_sn = text(dic, "order_sn");
    // Here "integral" is Money and falls back to zero, unlike the optional Points of QMOrder.
    detail.integral = amount(dic, "integral");
    detail.create_time_i = text(dic, "create_time_i");
    detail.currency_type = text(dic, "currency_type");
    detail.recharge_type = text(dic, "recharge_type");
    detail.order_id = text(dic, "order_id");
    detail.detail_url = text(dic, "detail_url");
    detail.currency_id = text(dic, "currency_id");
    detail.order_alipay_from = text(dic, "order_alipay_from");
    return detail;
}

// Only a code found in the list reaches stoi, so a text that is no number cannot make it throw.
// "4" matches kShop and gives "9", "6" gives "11"; "1" is left out of the list on purpose and "12"
// matches nothing.
std::string QMOrderOrigin::paymentCode(const std::string& chargeCode)
{
    for (const char* code : {kBuyPost, kRewardPost, kShop, kPointsMall, kSignInExchange})
        if (chargeCode == code)
            return std::to_string(std::stoi(chargeCode) + 5);
    return "";
}
