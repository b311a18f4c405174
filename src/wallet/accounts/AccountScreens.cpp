/*
 * Maps each account route to a factory that builds its page when the router calls it; the trade
 * detail is the one that takes a value, the order number, from the route's parameters.
 */
#include "wallet/accounts/AccountScreens.h"

#include "wallet/accounts/HNPTradeDetailViewController.h"
#include "wallet/accounts/HNPWalletDetailVc.h"
#include "wallet/accounts/MyCardPkgTableViewController.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

void registerAccountScreens(ScreenRouter& router)
{
    router.registerRoute(routes::kCardPackage, [](const base::Json&) {
        auto screen = std::make_shared<MyCardPkgTableViewController>();
        // The card package gets its title here, before the router receives the screen; the trade
        // and wallet detail pages set theirs from viewDidLoad.
        screen->navigationItem().setTitleView(
            QuilTools::getNavTitleView(QLLocalizable::localizedString("我的卡包"), 0, 100));
        return screen;
    });
    router.registerRoute(routes::kTradeDetail, [](const base::Json& parameters) {
        return std::make_shared<HNPTradeDetailViewController>(base::stringValue(parameters, "order_sn"));
    });
    router.registerRoute(
        routes::kWalletDetail, [](const base::Json&) { return std::make_shared<HNPWalletDetailVc>(); });
}
