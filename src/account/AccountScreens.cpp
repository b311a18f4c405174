#include "account/AccountScreens.h"

#include "account/NewLoginContoller.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "ui/NavigationController.h"

#include <memory>

namespace account {

void registerScreens()
{
    // The login page comes in its own navigation controller with a hidden bar.
    ScreenRouter::shared().registerRoute(routes::kLogin, [](const base::Json&) {
        auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<NewLoginContoller>());
        navigation->setNavigationBarHidden(true);
        return navigation;
    });
}

} // namespace account
