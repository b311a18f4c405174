#include "wallet/public/WalletScreens.h"

#include "uikit/screens/ScreenRouter.h"
#include "wallet/HNPExaminePhoneNumVc.h"
#include "wallet/HNPTradeDetailViewController.h"
#include "wallet/MyIntegralViewController.h"
#include "wallet/TRMDepositDetailViewController.h"
#include "wallet/WalletLinks.h"
#include "wallet/WalletPayments.h"
#include "web/KRHtmlToApp.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

#include <memory>

namespace wallet {

void registerScreens()
{
    auto& router = ScreenRouter::shared();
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
