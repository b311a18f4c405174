/*
 * Connects route names to the social screens, so that other code can open them through the shared
 * router without knowing their classes. registerScreens installs one factory per route; each runs
 * later with the opener's JSON parameters and returns a new screen. Most factories go through
 * titled, which applies an optional title, and some then add a default title or a bar setting. A
 * route has to be registered before it can be opened.
 */
#include "social/public/SocialScreens.h"

#include "social/contacts/LeadAdressViewController.h"
#include "social/friends/FriendReqsViewController.h"
#include "social/friends/FriendViewController.h"
#include "social/friends/NearbyUsersViewController.h"
#include "social/friends/RecommendFriendTableVC.h"
#include "social/friends/SearchUserViewController.h"
#include "social/personal/MyCardViewController.h"
#include "social/personal/PersonageSlideVC.h"
#include "social/personal/PersonageTopicTableVC.h"
#include "social/personal/PersonageVisitorTableVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/util/QLLocalizable.h"

#include <memory>
#include <utility>

namespace social {

namespace {

// A screen titled by its opener's "title", when given.
template <class Screen, class... Args>
std::shared_ptr<Screen> titled(const base::Json& parameters, Args&&... args)
{
    auto screen = std::make_shared<Screen>(std::forward<Args>(args)...);
    // A "title" that isn't a string is ignored rather than converted, since get<std::string>() on
    // another type would throw. The screen then keeps whatever title its constructor gave it.
    if (const base::Json* title = base::find(parameters, "title"); title && title->is_string())
        screen->setTitle(title->get<std::string>());
    return screen;
}

} // namespace

void registerScreens()
{
    auto& router = ScreenRouter::shared();
    // Only the member id is taken from the parameters; a "title" sent along has no effect on this
    // route.
    router.registerRoute(routes::kPersonalPage, [](const base::Json& parameters) {
        return PersonageSlideVC::initWithUserId(base::stringValue(parameters, "user_id"));
    });
    // The me tab opens two of the page's tabs alone, for the member's own id, and the own card.
    router.registerRoute(routes::kPersonageTopics, [](const base::Json& parameters) {
        return std::make_shared<PersonageTopicTableVC>(base::stringValue(parameters, "user_id"));
    });
    router.registerRoute(routes::kPersonageVisitors, [](const base::Json& parameters) {
        return std::make_shared<PersonageVisitorTableVC>(base::stringValue(parameters, "user_id"));
    });
    router.registerRoute(routes::kMyCard, [](const base::Json& parameters) {
        auto card = std::make_shared<MyCardViewController>();
        // Follows the same rule as titled: a missing title or one of another type leaves the
        // card's own.
        if (const base::Json* title = base::find(parameters, "title"); title && title->is_string())
            card->setTitle(title->get<std::string>());
        return card;
    });
    router.registerRoute(routes::kFriends,
        [](const base::Json& parameters) { return titled<FriendViewController>(parameters); });
    router.registerRoute(routes::kNearbyUsers,
        [](const base::Json& parameters) { return titled<NearbyUsersViewController>(parameters); });
    router.registerRoute(routes::kFriendRequests, [](const base::Json& parameters) {
        auto requests = titled<FriendReqsViewController>(parameters);
        // Tests the screen's title and not the parameter, so a missing title, a number and an
        // empty string all end with the default. The default is localized at each opening, not at
        // registration.
        if (requests->title().empty())
            requests->setTitle(localized("好友请求"));
        return requests;
    });
    router.registerRoute(routes::kRecommendFriends, [](const base::Json& parameters) {
        auto list = titled<RecommendFriendTableVC>(parameters);
        // An opener's title wins here too; the default fills in only when the title is still
        // empty.
        if (list->title().empty())
            list->setTitle(localized("推荐好友"));
        return list;
    });
    router.registerRoute(routes::kLeadAddress, [](const base::Json& parameters) {
        auto guide = titled<LeadAdressViewController>(parameters);
        // Set before the screen is returned, so it is already in place when the screen is pushed.
        guide->hidesBottomBarWhenPushed = true;
        return guide;
    });
    router.registerRoute(routes::kSearchUser, [](const base::Json& parameters) {
        // The screen's constructor receives "kind_id2", while the title is applied after
        // construction.
        return titled<SearchUserViewController>(parameters, base::stringValue(parameters, "kind_id2"));
    });
}

} // namespace social
