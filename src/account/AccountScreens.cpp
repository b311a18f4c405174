#include "account/AccountScreens.h"

#include "account/HNPNoLoginView.h"
#include "account/KRRetrievePassword.h"
#include "account/NewLoginContoller.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

namespace account {

void registerScreens()
{
    // The gate's own form: presented, in its navigation controller with the bar hidden.
    ScreenRouter::shared().registerRoute(
        routes::kLogin, [](const base::Json&) { return NewLoginContoller::loginFlow(); });
    HNPNoLoginView::registerView();
    KRRetrievePassword::registerScene();
}

} // namespace account
