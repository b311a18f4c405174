/*
 * Gives the shared router a factory for each of four pages, so that they can be opened by route
 * alone. The factories ignore the parameters they are handed and build a new controller on each
 * call.
 */
#include "me/public/MeScreens.h"

#include "core/util/QLLocalizable.h"
#include "me/content/ReceivedListViewController.h"
#include "me/profile/MyProfileTableViewController.h"
#include "me/settings/AboutViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>

namespace me {

// Has to run before one of these routes is opened.
void registerScreens()
{
    ScreenRouter::shared().registerRoute(
        routes::kAbout, [](const base::Json&) { return std::make_shared<AboutViewController>(); });
    ScreenRouter::shared().registerRoute(routes::kMyProfile, [](const base::Json&) {
        auto screen = std::make_shared<MyProfileTableViewController>();
        screen->setTitle(QLLocalizable::localizedString("我的资料"));
        // The flag only counts if it is set before the push, so the factory sets it.
        screen->hidesBottomBarWhenPushed = true;
        return screen;
    });
    ScreenRouter::shared().registerRoute(routes::kCommentsReceived,
        [](const base::Json&) { return std::make_shared<LKDMyCommentListViewController>(); });
    ScreenRouter::shared().registerRoute(routes::kPraisesReceived,
        [](const base::Json&) { return std::make_shared<LKDMyPraiseListViewController>(); });
}

} // namespace me
