/*
 * Sets the stage for link tests: named routes that record what they were asked for, and a key
 * window whose root is the screen links open from. SetUp fills the router and shows the window
 * once the base fixture is up, and TearDown lets both go before the base is taken down. A test
 * follows a link, calls settle, and then reads what came up through presented or routed.
 */
#include "LinkRouterTest.h"

#include "core/app/CommunitySite.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "support/SampleSecrets.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "kits/ShareSheet.h"
#include "ui/Button.h"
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
        // The closure copies the pointer and not the text, so a name in the list has to stay valid
        // for as long as its route may be opened.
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
    // The window holds the asking screen as its root, so it is released first, and both go before
    // the base fixture's own teardown.
    window.reset();
    asking.reset();
    ServiceTest::TearDown();
}

void LinkRouterTest::logIn()
{
    // A failed ASSERT leaves just this helper and the calling test runs on. Tests rely on these
    // values later: uid 20001 appears in signed links, and session s1 arrives as s_id in wallet
    // requests.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"},
        {"safe_md5", sampleSafe("20001")}}));
}

std::string LinkRouterTest::site()
{
    return CommunitySite::communitySiteBase();
}

std::shared_ptr<ui::ViewController> LinkRouterTest::presented() const
{
    auto shown = asking->presentedViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    // An empty navigation controller has no front to take, so it is returned itself.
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

std::optional<LinkRouterTest::ShareEditorLook> LinkRouterTest::showLastShareEditor()
{
    auto& sheet = kits::ShareSheet::shared();
    EXPECT_TRUE(sheet.lastShared() && sheet.lastOptions()) << "nothing was shared";
    // EXPECT_TRUE records a failure but does not stop, so the condition is tested again before the
    // two values are dereferenced.
    if (!sheet.lastShared() || !sheet.lastOptions())
        return std::nullopt;
    sheet.showShareView(kits::Sharing::Service::SinaWeibo, *sheet.lastShared(), *sheet.lastOptions(), {});
    settle();
    auto editor = sheet.editor();
    auto navigation = editor ? editor->navigationController() : nullptr;
    EXPECT_NE(navigation, nullptr) << "the edit screen shows in its navigation controller";
    if (!navigation)
        return std::nullopt;
    // Matches buttons lying directly in this editor's navigation bar, so one with the same title
    // elsewhere is passed over. A missing button records a failure and yields a default colour.
    auto button = [&](const std::string& title) {
        auto found = std::dynamic_pointer_cast<ui::Button>(ui.find([&](const ui::View& view) {
            return view.superviewPointer() == navigation->navigationBar().get()
                && UIDriver::textOf(view) == title;
        }));
        EXPECT_NE(found, nullptr) << title;
        return found ? found->currentTitleColor() : gfx::Color{};
    };
    return ShareEditorLook{editor, button("取消"), button("发送")};
}

} // namespace velmora::test
