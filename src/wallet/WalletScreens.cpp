/*
 * Connects the wallet to the rest of the app: it loads the trade window, resumes unfinished
 * purchases, registers the wallet's routes and installs the link and payment handlers. Each route
 * handler in this function turns the caller's parameters into what its screen needs, builds the
 * screen and returns it without showing it. registerScreens has to run before the first wallet
 * route or link is used, since these handlers are not in place until then.
 */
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
    // Takes a typed struct, unlike the JSON routes below: a misspelt field fails to compile here,
    // while a misspelt JSON key shows only as a missing value at run time.
    router.registerRoute(kRewardSheetRoute, [](const RewardSheetParams& params) {
        ChargeSheetParams sheetParams;
        sheetParams.rate = params.rate;
        sheetParams.to_uid = params.toUid;
        sheetParams.kind_id = params.kindId;
        sheetParams.to_name = params.toName;
        sheetParams.post_id = params.postId;
        sheetParams.currency_id = params.currencyId;
        // The type, both titles and the two display flags are fixed here, which makes the general
        // charge sheet a reward sheet; the caller supplies only the data.
        sheetParams.type = HNPNoEnoughGifeVc::kRewardType;
        sheetParams.order_name = params.orderName;
        sheetParams.yesBtnTitle = HNPNoEnoughGifeVc::kRewardTitle;
        sheetParams.fullScreen = false;
        sheetParams.topTitle = QLLocalizable::localizedString("选择打赏金额");
        sheetParams.haveGift = params.balance;
        sheetParams.order_alipay_from = params.orderAlipayFrom;
        sheetParams.pay_order_alipay_from = params.payOrderAlipayFrom;
        sheetParams.post_title = params.postTitle;
        sheetParams.showOneLabel = true;
        sheetParams.mycontroller = params.from;
        // The parameters are moved into the sheet, so sheetParams must not be read after this.
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
        return sheet;
    });
    // The account and form screens add their own routes to the same router.
    registerAccountScreens(router);
    // The caller names the withdrawal by its id alone and need not hold the record.
    router.registerRoute(routes::kWithdrawDetail, [](const base::Json& parameters) {
        auto screen
            = std::make_shared<TRMDepositDetailViewController>(base::stringValue(parameters, "withdraw_id"));
        // Set before the screen is handed over, so whoever pushes it need not know that the bottom
        // bar must go. The other withdrawal routes do the same.
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kExaminePhone, [](const base::Json& parameters) {
        HNPExaminePhoneNumVc::Params screenParams;
        // The key's spelling is agreed with the callers; changing it on one side only would lose
        // the value.
        screenParams.verityPhoneNumber = base::stringValue(parameters, "verityPhoneNumber");
        screenParams.verityPhoneNumberJump = base::boolValue(parameters, "verityPhoneNumberJump");
        screenParams.otherJump = base::boolValue(parameters, "otherJump");
        // The sum stays text from route to screen, so no digits are lost in a floating-point
        // number.
        screenParams.sum = base::stringValue(parameters, "sum");
        screenParams.currency_id = base::stringValue(parameters, "currency_id");
        screenParams.currency_type = base::stringValue(parameters, "currency_type");
        auto screen = std::make_shared<HNPExaminePhoneNumVc>(std::move(screenParams));
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kWithdrawForm, [](const base::Json& parameters) {
        TRMDepositProViewController::Params screenParams;
        screenParams.sum = base::stringValue(parameters, "sum");
        screenParams.alipay = base::stringValue(parameters, "alipay");
        screenParams.phoneNum = base::stringValue(parameters, "phoneNum");
        // The sum, currency_id and currency_type travel with the phone check, this form and the
        // Alipay page alike, so each of the three is handed them by its opener.
        screenParams.currency_id = base::stringValue(parameters, "currency_id");
        screenParams.currency_type = base::stringValue(parameters, "currency_type");
        auto screen = std::make_shared<TRMDepositProViewController>(std::move(screenParams));
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kAddAlipay, [](const base::Json& parameters) {
        HNPAddAliPayVc::Params screenParams;
        // The one field read as optional, so the page can tell that no code was given.
        screenParams.code = base::optionalString(parameters, "code");
        screenParams.phoneNumber = base::stringValue(parameters, "phoneNumber");
        screenParams.sum = base::stringValue(parameters, "sum");
        screenParams.currency_id = base::stringValue(parameters, "currency_id");
        screenParams.currency_type = base::stringValue(parameters, "currency_type");
        auto screen = std::make_shared<HNPAddAliPayVc>(std::move(screenParams));
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    router.registerRoute(routes::kWithdrawDone, [](const base::Json& parameters) {
        // The amount, the Alipay account and the time all come from the opener, as texts.
        TRMDepSucceedViewController::Params screenParams;
        screenParams.withdraw_money = base::stringValue(parameters, "withdraw_money");
        screenParams.alipay = base::stringValue(parameters, "alipay");
        screenParams.time = base::stringValue(parameters, "time");
        auto screen = std::make_shared<TRMDepSucceedViewController>(std::move(screenParams));
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    // Needs no parameters but still accepts the JSON, so that the handler has the same shape as
    // its neighbours.
    router.registerRoute(routes::kWithdrawRecords, [](const base::Json&) {
        auto screen = std::make_shared<TRMDepRecordViewController>();
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    walletforms::registerScreens(router);
    auto& handlers = web::LinkHandlers::shared();
    // Both are static functions, so the web side holds no wallet object whose lifetime would
    // matter.
    handlers.toIntegraDetail = &WalletLinks::toIntegraDetail;
    handlers.toQMDetail = &WalletLinks::toQMDetail;
    // No pointer is kept here: the receiver's hold is what keeps the WalletPayments, and the
    // account of its last balance check, alive.
    KRHtmlToApp::setPaymentHandler(std::make_shared<WalletPayments>());
}

} // namespace wallet
