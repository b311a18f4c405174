#pragma once

// What the personal page's tests share: a window with a navigation stack, a member signed in or
// not, the service's answers scripted per action, and the page or a tab pushed and loaded.

#include "social/personal/PersonageSlideVC.h"
#include "social/public/SocialScreens.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Json.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>

namespace personal_page {

using namespace velmora::test;

inline constexpr const char* kProfile = "sns/get_user_info_wy";
inline constexpr const char* kUserPm = "c/user_pm";
inline constexpr const char* kTopics = "lbbs/user_posts";
inline constexpr const char* kFeeds = "c/user_feeds_src";
inline constexpr const char* kVisitors = "sns/get_visitors";
inline constexpr const char* kFollowed = "pindao/user_pindaolist2";
inline constexpr const char* kQueryCard = "circle/query_card";

class PersonalPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        social::registerScreens();
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    static void signIn(const std::string& uid)
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", uid}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Every later request of `route` gets `reply`.
    void answer(const std::string& route, const base::Json& reply)
    {
        server().on(route, [reply](const standin::Request&) { return standin::Reply::json(reply); });
    }

    // Pushes `screen` and waits until the client is idle (not while a reply is held back).
    template <class Screen>
    std::shared_ptr<Screen> push(const std::shared_ptr<Screen>& screen, bool waitIdle = true)
    {
        navigation->pushViewController(screen, false);
        ui.settle();
        if (waitIdle)
            waitUntilIdle();
        ui.settle();
        return screen;
    }

    // What a screen on the stack presented: the stack's own presentation.
    std::shared_ptr<ui::ViewController> presented(const std::shared_ptr<ui::ViewController>& from) const
    {
        if (auto shown = from->presentedViewController())
            return shown;
        return navigation->presentedViewController();
    }

    std::shared_ptr<PersonageSlideVC> openPage(const std::string& uid)
    {
        return push(PersonageSlideVC::initWithUserId(uid));
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace personal_page
