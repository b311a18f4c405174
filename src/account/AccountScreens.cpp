#include "account/AccountScreens.h"

#include "account/HNPNoLoginView.h"
#include "account/NewLoginContoller.h"
#include "uikit/screens/ScreenRouter.h"

#include <memory>

namespace account {

void registerScreens()
{
    // The gate's own form: presented, in its navigation controller with the bar hidden.
    ScreenRouter::shared().registerRoute(
        NewLoginContoller::kIdentifier, [](const base::Json&) { return NewLoginContoller::loginFlow(); });
    HNPNoLoginView::registerView();
}

} // namespace account
