#include "wallet/public/WalletScreens.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "wallet/WalletLinks.h"
#include "wallet/accounts/AccountScreens.h"
#include "wallet/forms/FormScreens.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/PaymentManager.h"
#include "wallet/payment/WalletPayments.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/withdraw/HNPExaminePhoneNumVc.h"
#include "wallet/withdraw/TRMDepRecordViewController.h"
#include "wallet/withdraw/TRMDepositDetailViewController.h"
#include "wallet/withdraw/WithdrawScreens.h"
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
    registerAccountScreens(router);
    router.registerRoute(routes::kWithdrawDetail, [](const base::Json& parameters) {
        auto screen = std::make_shared<TRMDepositDetailViewController>();
        screen->setWithdraw_id(base::stringValue(parameters, "withdraw_id"));
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kExaminePhone, [](const base::Json& parameters) {
        auto screen = std::make_shared<HNPExaminePhoneNumVc>();
        screen->verityPhoneNumber = base::stringValue(parameters, "verityPhoneNumber");
        screen->verityPhoneNumberJump = base::boolValue(parameters, "verityPhoneNumberJump");
        screen->otherJump = base::boolValue(parameters, "otherJump");
        screen->sum = base::stringValue(parameters, "sum");
        screen->currency_id = base::stringValue(parameters, "currency_id");
        screen->currency_type = base::stringValue(parameters, "currency_type");
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kWithdrawForm, [](const base::Json& parameters) {
        auto screen = std::make_shared<TRMDepositProViewController>();
        screen->sum = base::stringValue(parameters, "sum");
        screen->alipay = base::stringValue(parameters, "alipay");
        screen->phoneNum = base::stringValue(parameters, "phoneNum");
        screen->currency_id = base::stringValue(parameters, "currency_id");
        screen->currency_type = base::stringValue(parameters, "currency_type");
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kAddAlipay, [](const base::Json& parameters) {
        auto screen = std::make_shared<HNPAddAliPayVc>();
        screen->code = base::optionalString(parameters, "code");
        screen->phoneNumber = base::stringValue(parameters, "phoneNumber");
        screen->sum = base::stringValue(parameters, "sum");
        screen->currency_id = base::stringValue(parameters, "currency_id");
        screen->currency_type = base::stringValue(parameters, "currency_type");
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kWithdrawDone, [](const base::Json& parameters) {
        auto screen = std::make_shared<TRMDepSucceedViewController>();
        screen->withdraw_money = base::stringValue(parameters, "withdraw_money");
        screen->alipay = base::stringValue(parameters, "alipay");
        screen->time = base::stringValue(parameters, "time");
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kWithdrawRecords, [](const base::Json&) {
        auto screen = std::make_shared<TRMDepRecordViewController>();
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    walletforms::registerScreens(router);
    auto& handlers = web::LinkHandlers::shared();
    handlers.toIntegraDetail = &WalletLinks::toIntegraDetail;
    handlers.toQMDetail = &WalletLinks::toQMDetail;
    KRHtmlToApp::setPaymentHandler(std::make_shared<WalletPayments>());
}

} // namespace wallet
