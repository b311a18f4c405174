#pragma once

#include "wallet/public/QMAccountInfo.h"

#include "web/PaymentHandler.h"

namespace wallet {

// What the web pages' payments need of the wallet: the account reply, the charge and trade sheets,
// and the signed Alipay order. Installed at start-up.
class WalletPayments : public web::PaymentHandler {
public:
    Money takeAccount(const base::Json& reply) override;
    void showChargeSheet(const web::ChargeSheetSettings& settings, const Screen& vc) override;
    void showTradeSheet(const web::TradeSheetSettings& settings) override;
    bool payWithAlipay(const web::AlipayOrderValues& order, AlipayResult done) override;

    // The account of the last balance check.
    const QMAccountInfo& currentAccount() const { return account_; }

private:
    QMAccountInfo account_;
};

} // namespace wallet
