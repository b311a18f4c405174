/*
 * Carries out what the web pages' payments ask of the wallet: it records the account, opens the
 * charge and trade sheets and passes signed orders to the Alipay client. The pages' settings are
 * copied into the sheets' own parameters, so a new setting has to be added on both sides. An
 * Alipay payment passes the amount check, then signing, then the client. When payWithAlipay
 * returns false nothing was handed over and the callback is never called; true means only that the
 * client has the order, not that it is paid.
 */
#include "wallet/payment/WalletPayments.h"

#include "wallet/WalletLinks.h"

#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/HNPTradeViewController.h"
#include "wallet/public/AlipayOrderString.h"
#include "wallet/public/HNPTradeWindow.h"

#include "core/util/QuilTools.h"
#include "uikit/screens/HNPNavigationController.h"

#include "base/Log.h"
#include "kits/Alipay.h"

namespace wallet {

Money WalletPayments::takeAccount(const base::Json& reply)
{
    QMAccountInfo account = QMAccountInfo::modelWithDic(reply);
    // Copied out first, because the account is moved away on the next line.
    const Money sum = account.sum;
    WalletLinks::setCurrentAccount(std::move(account));
    return sum;
}

void WalletPayments::showChargeSheet(const web::ChargeSheetSettings& settings, const Screen& vc)
{
    ChargeSheetParams sheetParams;
    sheetParams.topTitle = settings.topTitle;
    sheetParams.order_alipay_from = settings.orderAlipayFrom;
    sheetParams.pay_order_alipay_from = settings.payOrderAlipayFrom;
    sheetParams.yesBtnTitle = settings.yesBtnTitle;
    sheetParams.type = settings.type;
    sheetParams.haveGift = settings.haveGift;
    sheetParams.needGift = settings.needGift;
    sheetParams.rate = settings.rate;
    sheetParams.currency_type = settings.currencyType;
    sheetParams.currency_id = settings.currencyId;
    sheetParams.post_id = settings.postId;
    sheetParams.post_subject = settings.postSubject;
    sheetParams.kind_id = settings.kindId;
    sheetParams.to_uid = settings.toUid;
    sheetParams.to_name = settings.toName;
    sheetParams.order_name = settings.orderName;
    sheetParams.fullScreen = settings.fullScreen;
    sheetParams.showOneMoneyLabel = settings.showOneMoneyLabel;
    sheetParams.mycontroller = vc;
    auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
    // The trade window takes the bare sheet, as it hosts sheets in a navigation controller of its
    // own; the full-screen way below has to wrap it.
    if (settings.presentation == web::ChargeSheetSettings::Presentation::TradeWindow) {
        HNPTradeWindow::showWithVc(sheet);
        return;
    }
    auto navigation = std::make_shared<HNPNavigationController>(sheet);
    if (vc)
        vc->presentViewController(navigation, true);
    else
        HNPTradeWindow::presentFullScreenWithVc(navigation);
}

void WalletPayments::showTradeSheet(const web::TradeSheetSettings& settings)
{
    // TradeParams is filled by position: swapping its two string members would still compile and
    // show the order number as the title.
    auto sheet = std::make_shared<HNPTradeViewController>(
        TradeParams{settings.shopMoneyPay, settings.title, settings.orderSn, settings.price});
    HNPTradeWindow::showWithVc(sheet);
}

bool WalletPayments::payable(const std::string& amount)
{
    // Rounding comes before the test: "0.004" becomes 0.00 and is not payable, "0.006" becomes
    // 0.01 and is. A text that does not read as money is not payable either.
    const std::optional<Money> money = Money::roundedFromJson(base::Json(amount));
    return money && !money->isNegative() && !money->isZero();
}

bool WalletPayments::payWithAlipay(const web::AlipayOrderValues& order, AlipayResult done)
{
    if (!payable(order.amount))
        return false;
    const AlipayOrderString::Merchant merchant = AlipayOrderString::merchant();
    const AlipayOrderString orderString = AlipayOrderString::order(
        merchant, order.tradeNo, order.productName, order.productDescription, order.amount);
    // Empty when the key cannot sign or a value holds a double quote; the client is not opened
    // then.
    const std::optional<std::string> signedOrder = orderString.signedString(merchant.privateKey);
    if (!signedOrder)
        return false;
    // The callback moves into the closure because the client's answer may come after this method
    // has returned.
    kits::Alipay::shared().payOrder(
        *signedOrder, QuilTools::getApp_kindNoTolvex(), [done = std::move(done)](const base::Json& result) {
            // A caller may pass no callback; calling an empty one would throw.
            if (!done)
                return;
            switch (AlipayOrderString::outcome(result)) {
            case AlipayOrderString::Outcome::Success:
                done(web::AlipayOutcome::Success);
                break;
            case AlipayOrderString::Outcome::Cancelled:
                done(web::AlipayOutcome::Cancelled);
                break;
            case AlipayOrderString::Outcome::Failed:
                done(web::AlipayOutcome::Failed);
                break;
            }
        });
    return true;
}

} // namespace wallet
