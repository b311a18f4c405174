#include "LinkRouterTest.h"

#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace velmora::test {

void LinkRouterTest::SetUp()
{
    ServiceTest::SetUp();
    QLLocalizable::initUserLanguageToChinese();
    const char* names[] = {routes::kLogin, routes::kPost, routes::kNewPost, routes::kChat, routes::kChatList,
        routes::kMessageCentre, routes::kAbout, routes::kFeed, routes::kFriends, routes::kNearbyUsers,
        routes::kPersonalPage, routes::kChannelLoader, routes::kChannelKinds, routes::kChannelList,
        routes::kNearHotChannels, routes::kCreateChannel, routes::kWithdrawDetail, routes::kTradeDetail,
        "HNPCircleViewController", "KRWaterfallVC", "MusicListCollectionController",
        "PindaoIndexViewController", "KRVOpprovePindaoTableVc"};
    for (const char* name : names) {
        ScreenRouter::shared().registerRoute(name, [name](const base::Json& parameters) {
            auto screen = std::make_shared<RoutedScreen>();
            screen->route = name;
            screen->parameters = parameters;
            return screen;
        });
    }
    asking = std::make_shared<KRViewController>();
    window = std::make_shared<ui::Window>();
    window->setRootViewController(asking);
    window->makeKeyAndVisible();
    settle();
}

void LinkRouterTest::TearDown()
{
    window.reset();
    asking.reset();
    ServiceTest::TearDown();
}

void LinkRouterTest::logIn()
{
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
}

std::string LinkRouterTest::site()
{
    return KRAppSetting::communitySiteBase();
}

std::shared_ptr<ui::ViewController> LinkRouterTest::presented() const
{
    auto shown = asking->presentedViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    if (navigation && !navigation->viewControllers().empty())
        return navigation->viewControllers().front();
    return shown;
}

std::shared_ptr<RoutedScreen> LinkRouterTest::routed() const
{
    return std::dynamic_pointer_cast<RoutedScreen>(presented());
}

void LinkRouterTest::settle()
{
    ui.settle();
}

} // namespace velmora::test
