#pragma once

#include "web/payments/PaymentHandler.h"

namespace wallet {

// What the web pages' payments need of the wallet: the account reply, the charge and trade sheets,
// and the signed Alipay order. Installed at start-up. The account goes to the one current account
// record that the wallet's links share (WalletLinks::currentAccount).
class WalletPayments : public web::PaymentHandler {
public:
    Money takeAccount(const base::Json& reply) override;
    void showChargeSheet(const web::ChargeSheetSettings& settings, const Screen& vc) override;
    void showTradeSheet(const web::TradeSheetSettings& settings) override;
    // Nothing is signed for an amount that is not above 0.00 yuan once rounded to the fen.
    bool payWithAlipay(const web::AlipayOrderValues& order, AlipayResult done) override;
    // Whether an order's amount, as the service sent it, is something to pay.
    static bool payable(const std::string& amount);
};

} // namespace wallet
