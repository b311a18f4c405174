#include "wallet/payment/WalletActions.h"

#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/util/QuilTools.h"

namespace walletactions {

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

std::optional<PayOrder> PayOrder::of(const base::Json& record)
{
    std::optional<base::Json> fields = DesJsonField::parameters(record);
    if (!fields)
        return std::nullopt;
    return PayOrder{std::move(*fields)};
}

} // namespace walletactions
