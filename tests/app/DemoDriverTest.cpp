#include "DemoScreens.h"
#include "DemoStyle.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;

using DemoDriverTest = UITest;

TEST_F(DemoDriverTest, WalksThroughTheDemoScreens)
{
    auto window = DemoScreens::install();
    ui.settle();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(ui.findText(DemoScreens::kListTitle));
    gfx::Image start = ui.snapshot();
    EXPECT_EQ(start.pixel(
                  static_cast<int>(DemoStyle::kBarProbe.x * 2), static_cast<int>(DemoStyle::kBarProbe.y * 2)),
        DemoStyle::kBarColor);

    // A row pushes its screen; the back button returns.
    ASSERT_TRUE(ui.tap(DemoScreens::kDetailRow));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(ui.findText("This is the screen of “Detail screen”."));
    // The back arrow is the bundle's picture.
    auto back = nav->viewControllers().back()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView);
    ASSERT_TRUE(ui.tap(back->customView));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // The alert comes up over the list and goes with its answer.
    ASSERT_TRUE(ui.tap(DemoScreens::kAlertRow));
    ASSERT_TRUE(ui.findText("Hello"));
    ASSERT_TRUE(ui.tap("OK"));
    EXPECT_FALSE(ui.findText("Hello"));
    auto list = std::dynamic_pointer_cast<DemoListController>(nav->viewControllers().front());
    EXPECT_EQ(list->alertAnswer(), "OK");

    // The text field takes typing and the screen echoes it.
    ASSERT_TRUE(ui.tap(DemoScreens::kTextRow));
    auto field = ui.findClass<ui::TextField>();
    ASSERT_TRUE(field);
    ui.tap(field);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    ui.type("你好 Velmora");
    EXPECT_TRUE(ui.findText("You typed: 你好 Velmora"));
    EXPECT_TRUE(ui.snapshot(home() + "/text.png"));

    // A swipe from the left edge goes back, and the keyboard leaves with the field.
    ui.swipe({5, 300}, {250, 300});
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ui.scroll({100, 300}, 0, 400);
    EXPECT_EQ(list->tableView()->contentOffset().y, 400);
    EXPECT_TRUE(ui.findText("Row 12"));
}

TEST_F(DemoDriverTest, GesturesTakeTheirTimeOnTheRealClockWithoutHoldingTheLoop)
{
    base::RunLoop::resetMain(std::make_shared<base::RealClock>());
    auto window = DemoScreens::install();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(ui.tap(DemoScreens::kDetailRow));
    ASSERT_EQ(nav->viewControllers().size(), 2u);

    // The finger is still down when the call returns; the loop moves it on.
    bool swiped = false;
    ui.swipe({5, 300}, {250, 300}, 6, 0.06, [&swiped] { swiped = true; });
    EXPECT_FALSE(swiped);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ASSERT_TRUE(loop().runUntil([&swiped] { return swiped; }, 60));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    bool lifted = false;
    ui.longPress(gfx::Point{100, 300}, 0.05, [&lifted] { lifted = true; });
    EXPECT_TRUE(ui::Application::shared().touchDispatcher().isTracking());
    ASSERT_TRUE(loop().runUntil([&lifted] { return lifted; }, 60));
    EXPECT_FALSE(ui::Application::shared().touchDispatcher().isTracking());
}

} // namespace
