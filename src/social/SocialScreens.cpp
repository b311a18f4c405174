#include "social/public/SocialScreens.h"

#include "social/FriendViewController.h"
#include "social/NearbyUsersViewController.h"
#include "social/PersonageSlideVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

#include <memory>

namespace social {

void registerScreens()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute(routes::kPersonalPage, [](const base::Json& parameters) {
        return PersonageSlideVC::initWithUserId(base::stringValue(parameters, "user_id"));
    });
    router.registerRoute(
        routes::kFriends, [](const base::Json&) { return std::make_shared<FriendViewController>(); });
    router.registerRoute(routes::kNearbyUsers,
        [](const base::Json&) { return std::make_shared<NearbyUsersViewController>(); });
}

} // namespace social
