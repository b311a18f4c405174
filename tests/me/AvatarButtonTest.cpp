/*
 * Taps the avatar view and checks that the tab bar jumps to the me tab. The avatar knows only its
 * delegate, a controller inside the first tab, so the target has to be found from there among the
 * tab bar's navigation controllers.
 */
#include "support/VelmoraTest.h"

#include "me/public/userStatusPhoto.h"
#include "me/tab/MyTableViewController.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <memory>

using namespace velmora::test;

namespace {

using AvatarButtonTest = VelmoraTest;

TEST_F(AvatarButtonTest, ATapSelectsTheFirstTabShowingTheMeTab)
{
    auto holder = std::make_shared<ui::ViewController>();
    auto first = std::make_shared<ui::NavigationController>(holder);
    // Only a tab whose top screen is the me tab counts.
    auto meInside = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    auto me = std::make_shared<ui::NavigationController>(
        std::make_shared<MyTableViewController>(ui::TableViewStyle::Grouped));
    auto tabs = std::make_shared<ui::TabBarController>();
    // Index 1 holds a plain controller, so the search must pass it and stop at 2.
    tabs->setViewControllers({first, meInside, me});

    auto avatar = std::make_shared<userStatusPhoto>();
    avatar->delegate = holder;
    avatar->clickedHead();
    EXPECT_EQ(tabs->selectedIndex(), 2u);
}

} // namespace
