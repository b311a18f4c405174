#include "wallet/public/WalletScreens.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "wallet/HNPExaminePhoneNumVc.h"
#include "wallet/HNPTradeDetailViewController.h"
#include "wallet/MyIntegralViewController.h"
#include "wallet/TRMDepositDetailViewController.h"
#include "wallet/WalletLinks.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/PaymentManager.h"
#include "wallet/payment/WalletPayments.h"
#include "wallet/public/HNPTradeWindow.h"
#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"
#include "web/routes/WalletRoutes.h"

#include "base/JsonValue.h"

#include <memory>

namespace wallet {

void registerScreens()
{
    HNPTradeWindow::load();
    // A purchase the wallet has not credited yet is told again.
    PaymentManager::sharePayment()->resumeUnfinished();
    auto& router = ScreenRouter::shared();
    router.registerRoute(kRewardSheetRoute, [](const RewardSheetParams& params) {
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>();
        sheet->rate = params.rate;
        sheet->to_uid = params.toUid;
        sheet->kind_id = params.kindId;
        sheet->to_name = params.toName;
        sheet->post_id = params.postId;
        sheet->currency_id = params.currencyId;
        sheet->type = HNPNoEnoughGifeVc::kRewardType;
        sheet->order_name = params.orderName;
        sheet->yesBtnTitle = QLLocalizable::localizedString(HNPNoEnoughGifeVc::kRewardTitle);
        sheet->fullScreen = false;
        sheet->topTitle = QLLocalizable::localizedString("选择打赏金额");
        sheet->haveGift = params.balance;
        sheet->order_alipay_from = params.orderAlipayFrom;
        sheet->pay_order_alipay_from = params.payOrderAlipayFrom;
        sheet->post_title = params.postTitle;
        sheet->showOneLabel = true;
        sheet->mycontroller = params.from;
        return sheet;
    });
    router.registerRoute(routes::kTradeDetail, [](const base::Json& parameters) {
        auto screen = std::make_shared<HNPTradeDetailViewController>();
        screen->setOrder_sn(base::stringValue(parameters, "order_sn"));
        return screen;
    });
    router.registerRoute(routes::kWithdrawDetail, [](const base::Json& parameters) {
        auto screen = std::make_shared<TRMDepositDetailViewController>();
        screen->setWithdraw_id(base::stringValue(parameters, "withdraw_id"));
        return screen;
    });
    router.registerRoute(routes::kExaminePhone, [](const base::Json& parameters) {
        auto screen = std::make_shared<HNPExaminePhoneNumVc>();
        screen->verityPhoneNumber = base::stringValue(parameters, "verityPhoneNumber");
        screen->verityPhoneNumberJump = base::boolValue(parameters, "verityPhoneNumberJump");
        screen->otherJump = base::boolValue(parameters, "otherJump");
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    auto& handlers = web::LinkHandlers::shared();
    handlers.toIntegraDetail = &WalletLinks::toIntegraDetail;
    handlers.toQMDetail = &WalletLinks::toQMDetail;
    KRHtmlToApp::setPaymentHandler(std::make_shared<WalletPayments>());
}

} // namespace wallet
