/*
 * Exercises the app's navigation controllers and base screens inside a window: back gestures and
 * buttons, tab bar hiding, page statistics and progress HUD dismissal. Most tests wrap a root
 * screen with the show helper, push a second screen, go back and compare the state before and
 * after. Transitions take effect over time, so the UI is usually settled between an action and its
 * check. The statistics and the HUD are shared, process-wide objects, unlike the window and
 * controllers, which belong to the single test.
 */
#include "ShellTest.h"

#include "kits/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/screens/KRUINavigationController.h"
#include "uikit/screens/KRViewController.h"

using namespace velmora::test;

namespace {

// Both bodies are empty, so whatever is counted for these screens comes from their base classes.
// The class names matter: the statistics tests look pages up by exactly these strings.
class StatsScreen : public KRViewController { };
class StatsList : public KRTableViewController { };

class NavigationTest : public ShellTest {
protected:
    // The controller type is a parameter so that the same setup serves both navigation
    // controllers. The typed pointer is returned because tests call members such as back() that
    // belong to the concrete class.
    template <typename Nav = HNPNavigationController>
    std::shared_ptr<Nav> show(std::shared_ptr<ui::ViewController> root)
    {
        auto nav = std::make_shared<Nav>(std::move(root));
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
        return nav;
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(NavigationTest, SwipeBackAndBackButtonOnlyAboveTheRoot)
{
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle("Root");
    auto nav = show(root);
    auto pop = nav->interactivePopGestureRecognizer();
    // Asks the controller directly whether the gesture may start. The answer has to be false with
    // one screen on the stack and true with two, and it must return to false after the pop.
    EXPECT_FALSE(nav->gestureRecognizerShouldBegin(*pop));
    EXPECT_EQ(root->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_FALSE(root->hidesBottomBarWhenPushed);

    // Through the platform's interface, as screens push.
    auto second = std::make_shared<ui::ViewController>();
    // Calling through the base type proves that the push is overridden, not merely hidden by a
    // method of the same name. Otherwise a push from code that knows only the base class would
    // miss the back button and the tab bar flag.
    std::static_pointer_cast<ui::NavigationController>(nav)->pushViewController(second, false);
    ui.settle();
    EXPECT_TRUE(nav->gestureRecognizerShouldBegin(*pop));
    auto item = second->navigationItem().leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->customView, nullptr);
    // The expected button depends on whether the image can be loaded. With it, the button has the
    // fixed size 8.5 x 16; without it, the title is built from the previous screen's title, here
    // "Root", which is why the root was given one.
    if (gfx::Image::named(HNPNavigationController::kBackImage))
        EXPECT_EQ(item->customView->frame().size, (ui::Size{8.5, 16}));
    else
        EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(item->customView)->currentTitle(), "‹ Root");
    EXPECT_TRUE(second->hidesBottomBarWhenPushed);

    // An edge swipe pops the second screen; on the root it does nothing.
    ui.swipe({2, 300}, {300, 300}, 8, 0.3);
    ui.settle();
    // Stops the test if the first swipe did not pop, since the second swipe is meaningful only
    // when the root is alone on the stack.
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(nav->gestureRecognizerShouldBegin(*pop));
    ui.swipe({2, 300}, {300, 300}, 8, 0.3);
    ui.settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, BackButtonClosesTheKeyboardAndPops)
{
    auto nav = show(std::make_shared<ui::ViewController>());
    auto second = std::make_shared<ui::ViewController>();
    nav->pushViewController(second, false);
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 200, 30));
    second->view()->addSubview(field);
    ui.settle();
    // Focus is asserted first, because the later check that the field lost it would otherwise pass
    // without the keyboard ever having been open.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto button
        = std::dynamic_pointer_cast<ui::Button>(second->navigationItem().leftBarButtonItem()->customView);
    ASSERT_NE(button, nullptr);
    // Fires the button's action directly, so the result does not depend on where the button is
    // laid out.
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, PushedScreenHidesTheTabBar)
{
    // Built by hand instead of with the show helper, because here the tab bar controller has to be
    // the window's root and the navigation controller one of its tabs.
    auto nav = std::make_shared<HNPNavigationController>(std::make_shared<ui::ViewController>());
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    window = std::make_shared<ui::Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    ui.settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    ui.settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
    nav->back();
    ui.settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(NavigationTest, PageStatisticsOneBeginAndOneEndPerAppearance)
{
    using Kind = kits::Analytics::Kind;
    auto& analytics = kits::Analytics::shared();
    auto nav = show(std::make_shared<ui::ViewController>());
    // Counts add up over the rounds. In round 2 the push brings begins to 2 while ends stay at 1,
    // and going back brings ends to 2. A doubled or skipped event in either round breaks the
    // equality. The numbers assume that no StatsScreen was counted before the test.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        nav->pushViewController(std::make_shared<StatsScreen>(), true);
        ui.settle();
        EXPECT_EQ(analytics.count(Kind::PageBegin, "StatsScreen"), size_t(round));
        EXPECT_EQ(analytics.count(Kind::PageEnd, "StatsScreen"), size_t(round - 1));
        EXPECT_GT(VLCollocInfoTool::defaultManager().startTime, 0u);
        nav->back();
        ui.settle();
        EXPECT_EQ(analytics.count(Kind::PageEnd, "StatsScreen"), size_t(round));
        EXPECT_GT(VLCollocInfoTool::defaultManager().endTime, 0u);
    }
    // A list screen counts under its own class name.
    nav->pushViewController(std::make_shared<StatsList>(), false);
    ui.settle();
    nav->back();
    ui.settle();
    EXPECT_EQ(analytics.count(Kind::PageBegin, "StatsList"), 1u);
    EXPECT_EQ(analytics.count(Kind::PageEnd, "StatsList"), 1u);
}

TEST_F(NavigationTest, NavigationControllerWithStatisticsCountsItself)
{
    // Container and root screen are both expected to report, once each and under their own names.
    auto nav = show<KRUINavigationController>(std::make_shared<StatsScreen>());
    EXPECT_EQ(
        kits::Analytics::shared().count(kits::Analytics::Kind::PageBegin, "KRUINavigationController"), 1u);
    EXPECT_EQ(kits::Analytics::shared().count(kits::Analytics::Kind::PageBegin, "StatsScreen"), 1u);
    // Same push behaviour as the other one.
    auto second = std::make_shared<ui::ViewController>();
    nav->pushViewController(second, false);
    // Checked without settling, so the flag and the back button must be set by the push call
    // itself.
    EXPECT_TRUE(second->hidesBottomBarWhenPushed);
    EXPECT_NE(second->navigationItem().leftBarButtonItem(), nullptr);
}

TEST_F(NavigationTest, ScreenGoingAwayDismissesAHudShownByAnother)
{
    auto nav = show(std::make_shared<ui::ViewController>());
    nav->pushViewController(std::make_shared<StatsScreen>(), false);
    ui.settle();
    kits::ProgressHUD::showWithStatus("loading");
    ui.settle();
    // Makes sure the HUD was really up, so that its absence at the end can be put down to leaving
    // the screen.
    ASSERT_TRUE(kits::ProgressHUD::isVisible());
    nav->back();
    ui.settle();
    advance(1);
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
}

} // namespace
