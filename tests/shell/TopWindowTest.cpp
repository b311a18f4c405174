/*
 * Checks that a tap on the status bar strip sends the lists in the window back to their tops, and
 * that the strip's one controller keeps the status bar's look. The fixture shows a key window with
 * two lists inside its bounds and one beyond its right edge, sets up the strip and scrolls all
 * three lists to 500. The tap tests then touch one point and compare where the lists ended.
 */
#include "ShellTest.h"

#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

class TopWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        window = std::make_shared<ui::Window>();
        // A pager page's list inside a container, and a list of its own.
        auto page = std::make_shared<ui::View>(ui::Rect(0, 64, 375, 300));
        inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 300));
        page->addSubview(inner);
        outer = std::make_shared<ui::ScrollView>(ui::Rect(0, 380, 375, 200));
        // With 30 of top inset this list rests at offset -30, so its check tells a scroll to the
        // true top from a plain scroll to 0.
        outer->setContentInset({30, 0, 0, 0});
        offscreen = std::make_shared<ui::ScrollView>(ui::Rect(400, 0, 375, 300));
        for (const auto& list : {inner, outer, offscreen})
            list->setContentSize({375, 2000});
        window->addSubview(page);
        window->addSubview(outer);
        window->addSubview(offscreen);
        window->makeKeyAndVisible();
        HNPTopWindowViewController::setUpTopWindow();
        for (const auto& list : {inner, outer, offscreen})
            list->setContentOffset({0, 500});
        ui.settle();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ScrollView> inner, outer, offscreen;
};

TEST_F(TopWindowTest, StatusBarTapScrollsEveryVisibleListToItsTop)
{
    auto top = HNPTopWindowViewController::topWindow();
    EXPECT_EQ(top->frame(), ui::Rect(70, 0, 375, 20));
    EXPECT_EQ(top->windowLevel(), ui::Window::kLevelAlert);
    EXPECT_EQ(top->rootViewController(), HNPTopWindowViewController::sharedInstance());

    ui.tapAt({200, 10});
    ui.settle();
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_EQ(outer->contentOffset().y, -30);
    EXPECT_EQ(offscreen->contentOffset().y, 500) << "a list outside its window stays";
}

TEST_F(TopWindowTest, LeftOfTheTopWindowReachesNothing)
{
    // The strip's frame starts at x 70, so x 30 misses it although y 10 lies within its height.
    ui.tapAt({30, 10});
    ui.settle();
    EXPECT_EQ(inner->contentOffset().y, 500);
    EXPECT_EQ(outer->contentOffset().y, 500);
}

TEST_F(TopWindowTest, StatusBarLookIsKeptOnTheOneController)
{
    int updates = 0;
    auto shared = HNPTopWindowViewController::sharedInstance();
    shared->observeStatusBarAppearance([&] { ++updates; });
    shared->setStatusBarHidden(true);
    shared->setStatusBarStyle(HNPTopWindowViewController::StatusBarStyleLightContent);
    EXPECT_TRUE(HNPTopWindowViewController::sharedInstance()->prefersStatusBarHidden());
    EXPECT_EQ(HNPTopWindowViewController::sharedInstance()->preferredStatusBarStyle(), 1);
    // One update for each of the two setters.
    EXPECT_EQ(updates, 2);
}

} // namespace
