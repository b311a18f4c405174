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
    const Money sum = account.sum;
    WalletLinks::setCurrentAccount(std::move(account));
    return sum;
}

void WalletPayments::showChargeSheet(const web::ChargeSheetSettings& settings, const Screen& vc)
{
    auto sheet = std::make_shared<HNPNoEnoughGifeVc>();
    sheet->topTitle = settings.topTitle;
    sheet->order_alipay_from = settings.orderAlipayFrom;
    sheet->pay_order_alipay_from = settings.payOrderAlipayFrom;
    sheet->yesBtnTitle = settings.yesBtnTitle;
    sheet->type = settings.type;
    sheet->haveGift = settings.haveGift;
    sheet->needGift = settings.needGift;
    sheet->rate = settings.rate;
    sheet->currency_type = settings.currencyType;
    sheet->currency_id = settings.currencyId;
    sheet->post_id = settings.postId;
    sheet->post_subject = settings.postSubject;
    sheet->kind_id = settings.kindId;
    sheet->to_uid = settings.toUid;
    sheet->to_name = settings.toName;
    sheet->order_name = settings.orderName;
    sheet->fullScreen = settings.fullScreen;
    sheet->showOneMoneyLabel = settings.showOneMoneyLabel;
    sheet->mycontroller = vc;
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
    auto sheet = std::make_shared<HNPTradeViewController>();
    sheet->setShopMoneyPay(settings.shopMoneyPay);
    sheet->setTradeTitle(settings.title);
    sheet->setTradeWaterNum(settings.orderSn);
    sheet->setTradePrice(settings.price);
    HNPTradeWindow::showWithVc(sheet);
}

bool WalletPayments::payWithAlipay(const web::AlipayOrderValues& order, AlipayResult done)
{
    const AlipayOrderString::Merchant merchant = AlipayOrderString::merchant();
    const AlipayOrderString orderString = AlipayOrderString::order(
        merchant, order.tradeNo, order.productName, order.productDescription, order.amount);
    const std::optional<std::string> signedOrder = orderString.signedString(merchant.privateKey);
    if (!signedOrder)
        return false;
    kits::Alipay::shared().payOrder(
        *signedOrder, QuilTools::getApp_kindNoTolvex(), [done = std::move(done)](const base::Json& result) {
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
