/*
 * Shows HUDs in a live window and checks where they sit, when they leave and how they are
 * coloured. The fixture gives the tests a key window with a 375 by 667 host view: HUDs made by the
 * tests go on the host, while the class-level status calls use the key window. Time passes through
 * advance(), so most checks come in pairs, one just before a deadline and one just after. The
 * shared HUD and the default style belong to the class, not to a test, so the order in which they
 * are set matters.
 */
#include "kits/ProgressHUD.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "support/UIDriver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kits::ProgressHUD;

class ProgressHUDTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        // Has to be the key window before a class-level status is shown, since that HUD is
        // expected as its subview.
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(host);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
};

TEST_F(ProgressHUDTest, TextModeCentresItsBoxAndHidesAfterTheDelay)
{
    auto hud = ProgressHUD::showHUDAddedTo(host, true);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText("保存成功");
    hud->setMargin(10);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1.5);
    ui.settle();
    EXPECT_TRUE(ui.findText("保存成功"));
    const ui::Rect box = hud->bezel()->frame();
    // The centre of the 375 by 667 host is (187.5, 333.5); a point of slack allows for rounding of
    // the box's frame.
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 187.5, 1);
    EXPECT_NEAR(box.origin.y + box.size.height / 2, 333.5, 1);
    // Text only: the label's top sits one margin below the box's top.
    EXPECT_DOUBLE_EQ(hud->label()->frame().origin.y, 10);

    // 1.4 s falls just short of the 1.5 s delay and 1.6 s just past it.
    advance(1.4);
    EXPECT_EQ(ProgressHUD::HUDForView(host), hud);
    advance(0.2);
    EXPECT_EQ(ProgressHUD::HUDForView(host), nullptr);
    EXPECT_FALSE(ui.findText("保存成功"));
}

// Work that holds up the turn that showed a status (a page reloading after a payment) does not use
// up the time the status is on screen.
TEST_F(ProgressHUDTest, TheDelayCountsFromTheTurnAfterTheStatusShowed)
{
    // The test moves the time itself, which needs the virtual clock's own type; with another clock
    // behind the loop it stops here.
    auto clock = std::dynamic_pointer_cast<base::VirtualClock>(loop().sharedClock());
    ASSERT_TRUE(clock);
    std::shared_ptr<ProgressHUD> hud;
    // The block runs inside settle(), and its last step jumps 3 s ahead within the same turn. A
    // delay of 1.5 s counted from the hide call would already be over when the turn ends.
    base::post([&] {
        hud = ProgressHUD::showHUDAddedTo(host, false);
        hud->hide(false, 1.5);
        clock->set(clock->monotonic() + 3);
    });
    ui.settle();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    advance(1.4);
    EXPECT_TRUE(hud->isShowing());
    advance(0.2);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(ProgressHUDTest, ShowingAgainCancelsAPendingHide)
{
    auto hud = ProgressHUD::showHUDAddedTo(host, false);
    hud->hide(false, 1);
    hud->show(false);
    // Twice the pending delay: a hide that had not been cancelled would have come due at 1 s.
    advance(2);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(ProgressHUD::hideHUDForView(host, false));
    EXPECT_EQ(hud->superview(), nullptr);
    // The first call took the HUD off the host, so there is none left to hide and the answer is
    // false.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(host, false));
}

TEST_F(ProgressHUDTest, DetailsWrapWithinTheViewAndTheBarTakesProgress)
{
    auto hud = ProgressHUD::showHUDAddedTo(host, false);
    hud->setMode(ProgressHUD::Mode::DeterminateHorizontalBar);
    // Three runs of 40 letters parted by spaces, too long for one line but with places to break.
    hud->setDetailsLabelText(std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z'));
    hud->setProgress(0.5);
    ui.settle();
    EXPECT_LE(hud->detailsLabel()->frame().size.width, 375 - 4 * hud->margin());
    // More than one and a half line heights can only mean that the text took a second line.
    EXPECT_GT(hud->detailsLabel()->frame().size.height, hud->detailsLabelFont().lineHeight() * 1.5);
    EXPECT_DOUBLE_EQ(hud->progress(), 0.5);
}

TEST_F(ProgressHUDTest, ClassLevelStatusShowsOnTheKeyWindowAndDismissesItself)
{
    ProgressHUD::setDefaultStyle(ProgressHUD::Style::Light);
    ProgressHUD::showSuccessWithStatus("完成");
    ui.settle();
    auto hud = ProgressHUD::sharedHUD();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superviewPointer(), window.get());
    EXPECT_EQ(hud->style(), ProgressHUD::Style::Light);
    EXPECT_TRUE(ui.findText("完成"));
    // The half second on top leaves time for the HUD to go once its display time is up.
    advance(ProgressHUD::displayDurationForString("完成") + 0.5);
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_FALSE(ui.findText("完成"));

    ProgressHUD::showWithStatus("加载中");
    EXPECT_TRUE(ProgressHUD::isVisible());
    ProgressHUD::dismiss();
    advance(0.5);
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_FALSE(ui.findText("加载中"));
    ProgressHUD::setDefaultStyle(ProgressHUD::Style::Dark);
}

TEST_F(ProgressHUDTest, DefaultStyleColoursTheClassLevelHUD)
{
    struct Case {
        const char* name;
        std::optional<ProgressHUD::Style> style;
        ui::Color box;
        ui::Color text;
    };
    // "unset" has to come first: once a later case sets a style, nothing in the loop takes it
    // back. It expects the same colours as "dark".
    const Case cases[] = {
        {"unset", std::nullopt, ui::Color::black().withAlpha(0.8), ui::Color::white(1)},
        {"dark", ProgressHUD::Style::Dark, ui::Color::black().withAlpha(0.8), ui::Color::white(1)},
        {"light", ProgressHUD::Style::Light, ui::Color::white(0.95), ui::Color::black()},
        {"custom", ProgressHUD::Style::Custom, ui::Color::white(0.95), ui::Color::black()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.style)
            ProgressHUD::setDefaultStyle(*c.style);
        ProgressHUD::showInfoWithStatus("提示");
        ui.settle();
        auto hud = ProgressHUD::sharedHUD();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->bezel()->backgroundColor(), c.box);
        EXPECT_EQ(hud->label()->textColor(), c.text);
        // Clears the HUD before the next case, so each status is shown afresh in its own style.
        ProgressHUD::dismiss();
        advance(0.5);
    }
}

TEST_F(ProgressHUDTest, DisplayDurationGrowsWithTheTextWithinBounds)
{
    // The empty and the 500 letter strings land on the lower and upper limit, 1.5 and 5.0 s. The
    // 40 letters fall between them, where the length decides, so that result gets a small
    // tolerance.
    EXPECT_DOUBLE_EQ(ProgressHUD::displayDurationForString(""), 1.5);
    EXPECT_NEAR(ProgressHUD::displayDurationForString(std::string(40, 'a')), 2.9, 1e-9);
    EXPECT_DOUBLE_EQ(ProgressHUD::displayDurationForString(std::string(500, 'a')), 5.0);
}

} // namespace
