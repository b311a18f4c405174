/*
 * Builds the wallet calls behind a post bought or rewarded from the balance and sorts their
 * replies. The pay order and the payment borrow their calls from ChargeAndPay and PayOrder, so a
 * change there reaches both. Each result() reports done even when the service refused, so a caller
 * must look at the kind or the paid flag inside the data.
 */
#include "wallet/public/PurchaseActions.h"

#include "wallet/payment/WalletActions.h"

#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace walletactions {

ActionCall CreatePostOrder::call() const
{
    return {ApiUrl::getTransactionCreatOrderStr(), fields, ApiUrl::getQMBaseUrl()};
}

ActionResult<TradeReply> CreatePostOrder::result(const base::Json& reply)
{
    return ActionResult<TradeReply>::done(TradeReply::of(reply));
}

ActionCall CreatePostPayOrder::call() const
{
    return ChargeAndPay{field}.call();
}

ActionResult<TradeReply> CreatePostPayOrder::result(const base::Json& reply)
{
    return ActionResult<TradeReply>::done(TradeReply::of(reply));
}

ActionCall PayPostOrder::call() const
{
    return PayOrder{fields}.call();
}

ActionResult<PaymentAnswer> PayPostOrder::result(const base::Json& reply)
{
    return ActionResult<PaymentAnswer>::done(PaymentAnswer::of(reply));
}

TradeReply TradeReply::of(const base::Json& reply)
{
    TradeReply out;
    if (reply.is_object())
        out.reply = reply;
    // The copy is read from here on, so a reply that is an array or a bare text counts as an empty
    // object and ends as Refused.
    out.message = replyMessageOr(out.reply, std::string());
    const long long ret = retOf(out.reply);
    if (ret == 1)
        out.kind = Made;
    else if (ret == 0)
        out.kind = base::longLongValue(out.reply, "not_money") == 1 ? Short : Refused;
    return out;
}

PaymentAnswer PaymentAnswer::of(const base::Json& reply)
{
    return {retOf(reply) >= 1, replyMessageOr(reply, std::string())};
}

} // namespace walletactions
