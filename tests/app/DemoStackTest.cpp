/*
 * Takes the demo's refreshing list through its carousel, a pull to refresh and the way back, on a
 * clock that the test itself moves. Raw touches go to the application, so the prompt can be read
 * while the finger is still down.
 */
#include "shell/ShellTest.h"

#include "DemoScreens.h"
#include "kits/RefreshControl.h"
#include "ui/Application.h"
#include "uikit/controls/TBTopic.h"
#include "uikit/screens/HNPNavigationController.h"

using namespace velmora::test;

namespace {

class DemoStackTest : public ShellTest { };

TEST_F(DemoStackTest, RefreshListWithCarouselOnTheShellNavigation)
{
    auto window = DemoScreens::install();
    auto nav = std::dynamic_pointer_cast<HNPNavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    ui.settle();
    ASSERT_TRUE(ui.tap("Refresh and carousel"));
    ui.settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto topic = ui.findClass<TBTopic>();
    ASSERT_TRUE(topic);
    ASSERT_TRUE(ui.findText("1 / 3"));
    // Five seconds are enough for one turn of the carousel, from page 1 of 3 to page 2.
    advance(5);
    ui.settle();
    EXPECT_TRUE(ui.findText("2 / 3"));

    auto table = std::dynamic_pointer_cast<ui::TableView>(nav->topViewController()->view());
    ASSERT_TRUE(table);
    auto header = kits::refreshHeader(*table);
    ASSERT_TRUE(header);
    auto& app = ui::Application::shared();
    app.touchBegan({200, 400});
    // Ten moves of 25 points, 16 ms apart, pull the list from y 400 to 650, where the finger is
    // then lifted.
    for (int i = 1; i <= 10; ++i) {
        advance(0.016);
        app.touchMoved({200, 400 + 25.0 * i});
    }
    EXPECT_TRUE(ui.findText("松开立即刷新"));
    EXPECT_TRUE(ui.snapshot(home() + "/refresh.png"));
    app.touchEnded({200, 650});
    ui.settle();
    EXPECT_EQ(header->state(), kits::RefreshState::Refreshing);
    advance(1.1);
    ui.settle();
    EXPECT_EQ(header->state(), kits::RefreshState::Idle);

    // Leaving the screen stops the carousel.
    nav->back();
    ui.settle();
    advance(1);
    EXPECT_FALSE(topic->isTimerRunning());
}

} // namespace
