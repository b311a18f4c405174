/*
 * Exercises the web page that serves as a tab: reloading on login changes, the two display flags,
 * bouncing, the progress bar and its two menus. showTab puts the tab in a navigation controller at
 * the window's root, and showsTitle then waits until the named page is in and idle, which the
 * later steps build on. homeLoads counts what reaches the server and so tells a reload from a page
 * that merely stayed. WebTabMenuTest starts with a second page already followed, which separates
 * menu items that use the tab's own address from those that use the page showing.
 */
#include "LinkRouterTest.h"

#include "web/site/KRSuperPVTabVC.h"

#include "uikit/controls/PostManagerView.h"
#include "uikit/controls/TabPostManagerView.h"
#include "uikit/screens/ScreenRouter.h"

#include "core/app/NotifyNames.h"
#include "core/util/HudUtil.h"

#include "base/NotificationCenter.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

class WebTabTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        // Counts requests by path, so home.html with a query counts as well, as the menu tests
        // rely on.
        server().on("/site/home.html", [this](const standin::Request&) {
            ++homeLoads;
            return standin::Reply::text("<title>社区首页</title><p>首页</p>", "text/html");
        });
        server().on("/site/event2.html", [](const standin::Request&) {
            return standin::Reply::text("<title>第二页</title>", "text/html");
        });
    }

    // The tab as the tab bar holds it: the root of a navigation controller, here the window's root.
    std::shared_ptr<KRSuperPVTabVC> showTab(
        bool showTitle = true, bool showBall = true, const std::string& page = "home.html")
    {
        auto tab = std::make_shared<KRSuperPVTabVC>(site() + page, showTitle, showBall);
        navigation = std::make_shared<ui::NavigationController>(tab);
        // Takes the place of the previous root, so a test may call showTab repeatedly without
        // dismissing anything.
        window->setRootViewController(navigation);
        settle();
        return tab;
    }
    // Neither half is enough: the title can be there before the load is over, and an idle web view
    // may still show the former page.
    bool showsTitle(const std::shared_ptr<KRSuperPVTabVC>& tab, const std::string& title)
    {
        return pumpUntil([&] { return tab->webView()->title() == title && !tab->webView()->isLoading(); });
    }
    // Looks through the direct subviews of the key window and returns the first of the wanted
    // type, or null. Asking for PopUpMenu finds either menu, while the exact class tells the two
    // apart.
    template <class Menu> std::shared_ptr<Menu> menuOnScreen()
    {
        for (const auto& view : ui::Application::shared().keyWindow()->subviews())
            if (auto menu = std::dynamic_pointer_cast<Menu>(view))
                return menu;
        return nullptr;
    }
    // The captions of a menu's rows.
    static std::vector<std::string> titles(const base::Json& items)
    {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item["title"].get<std::string>());
        return out;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    int homeLoads = 0;
};

TEST_F(WebTabTest, ReloadsItsOwnAddressOnEveryLoginChange)
{
    auto tab = showTab();
    ASSERT_TRUE(showsTitle(tab, "社区首页"));
    EXPECT_EQ(homeLoads, 1);

    // Moves off the home page first, so the reload has to go back to the tab's own address and not
    // just repeat the current page.
    tab->webView()->followLink(site() + "event2.html");
    ASSERT_TRUE(showsTitle(tab, "第二页"));

    // A login carries the reply, a logout nothing: both load the tab's own address.
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(NotifyNames::kUserLoginStatus, {}, base::Json{{"phone_uid", "20001"}});
    ASSERT_TRUE(showsTitle(tab, "社区首页"));
    EXPECT_EQ(homeLoads, 2);
    center.post(NotifyNames::kUserLoginStatus);
    // The title is 社区首页 before the logout already, so only the counter can show that another load
    // took place.
    ASSERT_TRUE(pumpUntil([&] { return homeLoads == 3; }));
    EXPECT_EQ(tab->oldUrlStr(), site() + "home.html");

    // A tab that is gone stops listening.
    std::weak_ptr<KRSuperPVTabVC> gone = tab;
    // The tab is held here and by its navigation controller, which the window and the fixture hold
    // in turn. All of these have to let go before the weak pointer expires.
    tab.reset();
    window->setRootViewController(asking);
    navigation.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    center.post(NotifyNames::kUserLoginStatus);
    // A reload would need time to reach the server, so the count is read once everything is idle.
    waitUntilIdle();
    EXPECT_EQ(homeLoads, 3);
}

// Runs all four combinations, which shows that neither flag affects what the other controls.
TEST_F(WebTabTest, FlagsHideTheNavigationBarAndTheFloatingButton)
{
    struct Case {
        bool showTitle;
        bool showBall;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "title " << c.showTitle << " ball " << c.showBall);
        auto tab = showTab(c.showTitle, c.showBall);
        EXPECT_EQ(navigation->isNavigationBarHidden(), !c.showTitle);
        EXPECT_EQ(tab->managerBtn()->isHidden(), !c.showBall);
        // The bar's menu is there whichever the flags; the status strip shows only without the bar.
        ASSERT_NE(tab->navigationItem().rightBarButtonItem(), nullptr);
        ASSERT_NE(tab->navigationItem().leftBarButtonItem(), nullptr);
        EXPECT_EQ(tab->statusIv()->isHidden(), c.showTitle);
        // Without the navigation bar the progress bar starts at 20, below the status strip, and
        // not at the top edge.
        EXPECT_EQ(tab->progressView()->frame().y(), c.showTitle ? 0 : 20);
        if (c.showTitle) {
            // The page-back picture sits 4 points left of its button's middle.
            auto back = std::dynamic_pointer_cast<ui::Button>(ui.find([&](const ui::View& view) {
                // The limit of 100 keeps to the left end of the bar and so leaves out the menu
                // button on the right.
                return view.superviewPointer() == navigation->navigationBar().get()
                    && dynamic_cast<const ui::Button*>(&view) && ui.frameOf(view).x() < 100;
            }));
            ASSERT_NE(back, nullptr);
            ASSERT_TRUE(back->currentImage());
            EXPECT_DOUBLE_EQ(ui.frameOf(*back->imageView()).midX() - ui.frameOf(*back).midX(), -4);
        }
    }
}

// Bouncing follows the scroll offset: off at 0, on at 300, and off again once the page is back at
// 0.
TEST_F(WebTabTest, PageBouncesOnlyWhileScrolledBelowItsTop)
{
    auto tab = showTab();
    ASSERT_TRUE(showsTitle(tab, "社区首页"));
    const auto& page = tab->webView();
    // Converting to a null view gives window coordinates, so the scrolls land inside the page
    // wherever it lies in the window.
    const ui::Point inside = page->convertPointTo({100, 200}, nullptr);

    // Pulled down at the top: no bounce, the page stays at its top.
    ui.scroll(inside, 0, -80);
    EXPECT_FALSE(page->bounces);
    EXPECT_EQ(page->contentOffset().y, 0);

    ui.scroll(inside, 0, 300);
    EXPECT_TRUE(page->bounces);
    EXPECT_EQ(page->contentOffset().y, 300);

    // Undoes the 300 exactly; the further -50 then shows that the page stays at 0 and is not
    // pulled past its top.
    ui.scroll(inside, 0, -300);
    EXPECT_FALSE(page->bounces);
    ui.scroll(inside, 0, -50);
    EXPECT_EQ(page->contentOffset().y, 0);
}

TEST_F(WebTabTest, ProgressBarRunsWhileAPageTheRouterLetsThroughLoads)
{
    server().on("/site/broken.html",
        [](const standin::Request&) { return standin::Reply::text("gone", "text/plain", 500); });
    auto tab = showTab();
    ASSERT_TRUE(showsTitle(tab, "社区首页"));
    const auto& bar = tab->progressView();
    // The load's end fills the bar, then hides it.
    advance(2);
    // The next part depends on this: with the bar hidden beforehand, a service link that wrongly
    // started it would be noticed.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(tab->webView()->evaluatedScripts().size(), 1u);

    // A service link opens its screen: the page stays and the bar does not start.
    const auto before = tab->webView()->request();
    tab->webView()->followLink(site() + "bbs/10001/about");
    settle();
    EXPECT_EQ(tab->webView()->request(), before);
    EXPECT_TRUE(bar->isHidden());
    auto opened = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ScreenRouter::isScreen(opened->viewControllers().front(), "AboutViewController"));
    // Clears the about screen away, so the tab is in front again for the failing load.
    navigation->dismissViewController(false);
    settle();

    // A failed load ends the bar too.
    tab->webView()->followLink(site() + "broken.html");
    // Read straight after the link is followed, before any pumping. This proves that the bar came
    // up for this load, so finding it hidden later means it was ended.
    EXPECT_FALSE(bar->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return !tab->webView()->isLoading(); }));
    advance(2);
    EXPECT_TRUE(bar->isHidden());
}

class WebTabMenuTest : public WebTabTest {
protected:
    void SetUp() override
    {
        // Registers the stub pages, which have to exist before showTab asks for one.
        WebTabTest::SetUp();
        // The tab's address carries the sign-on's token.
        tab = showTab(true, true, "home.html?from=tab&vl_uid=7&vl_token=secret");
        ASSERT_TRUE(showsTitle(tab, "社区首页"));
        // This address is signed as well, with a different query, so the tests can tell whose
        // address was cleaned: from=tab belongs to the tab, id=2 to the page showing.
        tab->webView()->followLink(site() + "event2.html?id=2&vl_uid=7&vl_token=secret");
        ASSERT_TRUE(showsTitle(tab, "第二页"));
    }
    // Picks `title` from the bar's menu or the floating one.
    void choose(bool floating, const std::string& title)
    {
        floating ? tab->clickedFloatingManagerBtn() : tab->clickedManagerBtn();
        settle();
        // The row of the menu, not a bar button of the same caption.
        auto menu = menuOnScreen<PopUpMenu>();
        ASSERT_NE(menu, nullptr);
        auto row = ui.find([&](const ui::View& view) {
            if (!dynamic_cast<const ui::Button*>(&view) || UIDriver::textOf(view) != title)
                return false;
            // Climbs from the button through its superviews; it is a row if the menu's bgView is
            // among them, at whatever depth.
            for (auto up = view.superview(); up; up = up->superview())
                if (up == menu->bgView())
                    return true;
            return false;
        });
        ASSERT_TRUE(ui.tap(row)) << title;
        advance(0.25);
        settle();
    }

    std::shared_ptr<KRSuperPVTabVC> tab;
};

TEST_F(WebTabMenuTest, MenusOfferTheirItemsAndTheFloatingOneSitsAboveItsButton)
{
    tab->clickedManagerBtn();
    settle();
    auto bar = menuOnScreen<PostManagerView>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(titles(bar->titles()), (std::vector<std::string>{"刷新", "复制网址", "浏览器打开"}));
    bar->clickedBtn();
    settle();

    tab->clickedFloatingManagerBtn();
    settle();
    auto floating = menuOnScreen<TabPostManagerView>();
    ASSERT_NE(floating, nullptr);
    const ui::Rect button = tab->managerBtn()->frame();
    // The left edges line up and the menu ends 10 points above the button. Four rows of 44 make
    // 176, so for a button at y 500 the menu would reach from 314 to 490.
    EXPECT_EQ(floating->bgView()->frame().x(), button.x());
    EXPECT_EQ(floating->bgView()->frame().maxY(), button.y() - 10);
    EXPECT_EQ(floating->bgView()->frame().height(), 4 * 44);
}

TEST_F(WebTabMenuTest, CopyGivesTheTabsAddressAndTheBrowserGetsThePageWithoutToken)
{
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating);
        // Emptied in each round, so the second menu can't pass on the text that the first one
        // copied.
        ui::Pasteboard::general().setString("");
        choose(floating, "复制网址");
        EXPECT_EQ(ui::Pasteboard::general().string(), site() + "home.html?from=tab");
        choose(floating, "浏览器打开");
        // Takes the last opened address, since the list grows with each round.
        EXPECT_EQ(ui::Application::shared().openedURLs().back(), site() + "event2.html?id=2");
    }
}

TEST_F(WebTabMenuTest, BackAndRefreshActOnThePage)
{
    choose(false, "刷新");
    ASSERT_TRUE(showsTitle(tab, "第二页"));
    // Refreshing keeps the history, which the next step needs to go back.
    EXPECT_TRUE(tab->webView()->canGoBack());
    // Picked from the floating menu, as the bar's menu has no such row.
    choose(true, "后退");
    ASSERT_TRUE(showsTitle(tab, "社区首页"));
    // Read after going back, which may itself have requested the home page, so the refresh is
    // measured from here.
    const int loads = homeLoads;
    choose(true, "刷新");
    ASSERT_TRUE(pumpUntil([&] { return homeLoads == loads + 1; }));
    // Already on its first page, the tab has nothing to go back to and keeps its request. That
    // request still carries vl_uid and vl_token, which are dropped from the copied and browser
    // addresses but not from the tab's own.
    tab->webBack();
    settle();
    EXPECT_EQ(tab->webView()->request()->url, site() + "home.html?from=tab&vl_uid=7&vl_token=secret");
}

} // namespace
