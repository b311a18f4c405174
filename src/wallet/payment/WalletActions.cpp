/*
 * Turns the payment pages' requests into calls and their replies into small values. Where a record
 * must be enciphered or an address chosen, a static maker prepares the request first; call() then
 * pairs address and fields, and the reply is read by static methods that need no request. A
 * missing text field reads as empty instead of failing, so each reader decides for itself whether
 * that is a refusal.
 */
#include "wallet/payment/WalletActions.h"

#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Text.h"

namespace walletactions {

namespace {

// A reply's value as text; empty when the reply is no object or lacks it.
std::string text(const base::Json& reply, const char* key)
{
    const base::Json* value = base::find(reply, key);
    return value && !value->is_null() ? base::stringValue(*value) : std::string();
}

ActionResult<ChargeOrder> refusedWithText(const base::Json& reply)
{
    return ActionResult<ChargeOrder>::refused(ActionOutcome::Refused, text(reply, "msg"));
}

} // namespace

ChargeOrder ChargeOrder::of(const base::Json& reply)
{
    return {text(reply, "order_sn"), text(reply, "order_detial"), text(reply, "pay_money")};
}

std::optional<ChargeOrder> ChargeAndPay::read(const base::Json& reply)
{
    // Never nullopt: an order without its number passes, so whoever goes on with it has to check
    // orderSn.
    return ChargeOrder::of(reply);
}

ActionResult<ChargeOrder> ChargeAndPay::result(const base::Json& reply)
{
    // Tested ahead of the shared reading, which judges "ret" by kAcceptance, so that this refusal
    // carries the service's own "msg".
    if (!base::find(reply, "ret"))
        return refusedWithText(reply);
    return ActionRequest::read<ChargeAndPay>(reply);
}

ActionResult<ChargeOrder> InAppOrder::result(const base::Json& reply)
{
    ChargeOrder order = ChargeOrder::of(reply);
    // Stricter than ChargeAndPay: a "ret" of 2 is refused here, and so is a "ret" of 1 whose
    // "order_sn" is empty.
    if (retOf(reply) != 1 || order.orderSn.empty())
        return refusedWithText(reply);
    return ActionResult<ChargeOrder>::done(std::move(order));
}

ActionCall ChargeAndPay::call() const
{
    return {ApiUrl::getTransactionPayOrderStr(), {{"data", field}}, ApiUrl::getQMBaseUrl()};
}

InAppOrder InAppOrder::charge(base::Json fields)
{
    return {ApiUrl::getTransactIOS_Recharge(), std::move(fields)};
}

InAppOrder InAppOrder::payOrder(const std::string& field)
{
    return {ApiUrl::getTransactIos_payOrder(), {{"data", field}}};
}

ActionCall InAppOrder::call() const
{
    return {action, fields, ApiUrl::getQMBaseUrl()};
}

ActionCall TellPurchase::call() const
{
    return {action, fields, ApiUrl::getQMBaseUrl()};
}

ActionResult<PurchaseCredit> TellPurchase::result(const base::Json& reply)
{
    return ActionResult<PurchaseCredit>::done(PurchaseCredit::of(reply));
}

PurchaseCredit PurchaseCredit::of(const base::Json& reply)
{
    const base::Json* msg = base::find(reply, "msg");
    // Only a real string is taken; a "msg" of 5 gives an empty message, whereas text() would pass
    // it through stringValue.
    return {retOf(reply) >= 1, msg && msg->is_string() ? msg->get<std::string>() : std::string()};
}

ActionCall VerifyPassword::call() const
{
    // The action rides in the address's query; the path after it is empty.
    return {"", {{"user", QuilTools::getUidStr()}, {"pwd", pwd}},
        ApiUrl::v1BaseWithAction(ApiUrl::getQMVerificationPwd())};
}

ActionCall PayOrder::call() const
{
    return {ApiUrl::getTransactionPaymentStr(), fields, ApiUrl::getQMBaseUrl()};
}

bool PayOrder::paid(const ActionResult<ActionNone>& result)
{
    // The paid-already refusal is known by its exact text alone; with one more character in it the
    // order counts as unpaid.
    return result.isDone()
        || (result.outcome() == ActionOutcome::Refused && result.message() == wire("订单已支付"));
}

std::optional<PayOrder> PayOrder::of(const base::Json& record)
{
    // Enciphering comes before the request exists, so a PayOrder made here has its fields ready to
    // send.
    std::optional<base::Json> fields = DesJsonField::parameters(record);
    if (!fields)
        return std::nullopt;
    return PayOrder{std::move(*fields)};
}

std::string refusalText(const std::string& said, const char* own)
{
    const std::string trimmed = base::trim(said);
    // "(null)" is how a missing string prints in Objective-C formatting, so it counts as nothing
    // said. Trimming serves the test only: " no " is returned with its spaces.
    return trimmed.empty() || trimmed == "(null)" ? localized(own) : said;
}

} // namespace walletactions
