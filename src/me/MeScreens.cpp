#include "me/MeScreens.h"

#include "me/AboutViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>

namespace me {

void registerScreens()
{
    ScreenRouter::shared().registerRoute(
        routes::kAbout, [](const base::Json&) { return std::make_shared<AboutViewController>(); });
}

} // namespace me
