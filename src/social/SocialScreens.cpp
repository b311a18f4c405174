#include "social/public/SocialScreens.h"

#include "social/FriendViewController.h"
#include "social/MyCardViewController.h"
#include "social/NearbyUsersViewController.h"
#include "social/PersonageSlideVC.h"
#include "social/PersonageTopicTableVC.h"
#include "social/PersonageVisitorTableVC.h"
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
    // The me tab opens two of the page's tabs alone, for the member's own id, and the own card.
    router.registerRoute(routes::kPersonageTopics, [](const base::Json& parameters) {
        auto tab = std::make_shared<PersonageTopicTableVC>();
        tab->setUserId(base::stringValue(parameters, "user_id"));
        return tab;
    });
    router.registerRoute(routes::kPersonageVisitors, [](const base::Json& parameters) {
        auto tab = std::make_shared<PersonageVisitorTableVC>();
        tab->setUserId(base::stringValue(parameters, "user_id"));
        return tab;
    });
    router.registerRoute(routes::kMyCard, [](const base::Json& parameters) {
        auto card = std::make_shared<MyCardViewController>();
        if (const base::Json* title = base::find(parameters, "title"); title && title->is_string())
            card->setTitle(title->get<std::string>());
        return card;
    });
    router.registerRoute(
        routes::kFriends, [](const base::Json&) { return std::make_shared<FriendViewController>(); });
    router.registerRoute(routes::kNearbyUsers,
        [](const base::Json&) { return std::make_shared<NearbyUsersViewController>(); });
}

} // namespace social
