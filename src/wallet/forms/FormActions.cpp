/*
 * Builds the service calls behind the wallet forms' request values and turns the JSON replies into
 * typed results. Each call made here pairs an endpoint with its parameters and the wallet base
 * URL, except the password check, which borrows the payment action's call. formactions::read first
 * has judge sort the reply by the action's rule, then calls the action's read() for a Done reply,
 * so these readers don't look at "ret" themselves.
 */
#include "wallet/forms/FormActions.h"

#include "wallet/payment/WalletActions.h"
#include "wallet/public/QMAccountInfo.h"

#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"

#include "base/JsonValue.h"

namespace formactions {

FormVerdict judge(const base::Json& reply, FormRule rule)
{
    FormVerdict out;
    if (!reply.is_object())
        return out;
    // Taken before the rule is applied, so a refusal carries its text as well.
    out.message = replyMessageOr(reply, std::string());
    // A "ret" the strict reader refuses ("1abc", true, 1.5, null) is no "ret" for any rule.
    const std::optional<long long> read = replyRet(reply);
    const bool has = read.has_value();
    const long long ret = read.value_or(0);
    bool done = false;
    // A "ret" of -1 is refused by Positive but done for NonZero and HasRet; a "ret" of 0 is done
    // for HasRet alone.
    switch (rule) {
    case FormRule::Positive:
        done = ret >= 1;
        break;
    case FormRule::NonZero:
        done = ret != 0;
        break;
    case FormRule::HasRet:
        done = has;
        break;
    }
    out.outcome = done ? ActionOutcome::Done : ActionOutcome::Refused;
    return out;
}

ActionCall CheckPassword::call() const
{
    return walletactions::VerifyPassword{pwd}.call();
}

ActionCall Deduct::call() const
{
    return {ApiUrl::getPointExchange(), fields, ApiUrl::getQMBaseUrl()};
}

Said Deduct::read(const base::Json& reply)
{
    return {replyMessageOr(reply, std::string())};
}

ActionCall FetchCurrency::call() const
{
    return {ApiUrl::getQMCurrency(), {{"currency_id", currencyId}}, ApiUrl::getQMBaseUrl()};
}

QMCurrency FetchCurrency::read(const base::Json& reply)
{
    return QMCurrency::modelWithDic(reply);
}

ActionCall Recharge::call() const
{
    return {ApiUrl::getQMOrderRecharge(), fields, ApiUrl::getQMBaseUrl()};
}

RechargeOrder Recharge::read(const base::Json& reply)
{
    return {QMOrder::modelWithDic(reply), base::stringOr(reply, "order_detial", ""),
        base::stringOr(reply, "pay_money", "")};
}

ActionCall Reward::call() const
{
    return {ApiUrl::getMyReward(), fields, ApiUrl::getQMBaseUrl()};
}

Rewarded Reward::read(const base::Json& reply)
{
    return {replyMessageOr(reply, std::string()), base::stringOr(reply, "point", ""),
        base::stringOr(reply, "exp", "")};
}

std::optional<Money> FetchBalance::read(const base::Json& reply)
{
    // Keeps a reply that brought no balance apart from one whose balance is zero.
    if (!base::find(reply, "sum"))
        return std::nullopt;
    return QMAccountInfo::modelWithDic(reply).sum;
}

} // namespace formactions
