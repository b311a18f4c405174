/*
 * Checks a progress bar driven by "current/needed" text, the address and screen of a grade page,
 * and a tip card that removes itself. Layout is forced before frames are read, and the fixture's
 * time is advanced before the end of an animation is checked. The two page tests depend on each
 * other: the first pins the address builder's output, and the second only compares the loaded
 * address with what that same builder returns.
 */
#include "uikit/controls/TRMGradeProgressView.h"
#include "uikit/feedback/TRMGradeTipView.h"
#include "uikit/screens/TRMGradeIntroViewController.h"

#include "base/Bundle.h"
#include "core/app/CommunitySite.h"
#include "gfx/TextMeasure.h"
#include "support/UIDriver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using GradeViewsTest = velmora::test::UITest;

TEST_F(GradeViewsTest, ExperienceTextMovesTheBarOnlyWithANeededPart)
{
    // The loop starts the bar at 0.4, a value none of the fractions produce, so 0.4 afterwards
    // means the bar was left alone. The last row shows that spaces before a number and letters
    // after it are ignored: 90 / 120 = 0.75.
    const struct {
        const char* text;
        float progress;
    } cases[] = {
        {"30/120", 0.25f},
        {"30/0", 0.4f}, // needed 0: the bar stays
        {"30", 0.4f}, // no needed part
        {"abc/def", 0.4f}, // reads 0/0
        {"x/8", 0.0f}, // garbage current reads 0
        {" 90/ 120xyz", 0.75f},
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<TRMGradeProgressView>(ui::Rect{0, 0, 250, 20});
        // Progress is read straight after the text is set, with no time advanced in between, so
        // the animation has to be off.
        view->progressView()->setAnimate(false);
        view->progressView()->setProgress(0.4f);
        view->setExpStr(c.text);
        EXPECT_FLOAT_EQ(view->progressView()->progress(), c.progress) << c.text;
        // The label and the getter return the text exactly as given, even where it could not be
        // read as numbers.
        EXPECT_EQ(view->expLabel()->text(), c.text);
        EXPECT_EQ(view->expStr(), c.text);
    }
}

TEST_F(GradeViewsTest, BarAnimatesTowardsTheExperienceAndSitsBetweenBadgeAndText)
{
    auto view = std::make_shared<TRMGradeProgressView>(ui::Rect{0, 0, 250, 20});
    view->setGrade(7);
    view->setExpStr("30/120");
    EXPECT_EQ(view->gradeLabel()->text(), "LV7");
    // Its stripes move once it is on screen.
    EXPECT_FALSE(view->progressView()->isStriping());
    auto window = std::make_shared<ui::Window>();
    window->setVisible(true);
    window->addSubview(view);
    EXPECT_TRUE(view->progressView()->isStriping());
    // Animation is left on in this test, so the new progress is checked only after time has
    // passed.
    advance(1);
    EXPECT_FLOAT_EQ(view->progressView()->progress(), 0.25f);

    view->layoutIfNeeded();
    EXPECT_EQ(view->gradeLabel()->frame(), (ui::Rect{0, 0, 28, 14}));
    const ui::Rect exp = view->expLabel()->frame();
    const double textWidth = gfx::textWidth("30/120", gfx::Font::systemFont(9));
    EXPECT_NEAR(exp.minX(), 250 - textWidth, 0.01);
    EXPECT_NEAR(exp.midY(), 10, 0.5);
    // The bar fills what the badge and the text leave, with a gap of 5 on both sides: it starts at
    // 28 + 5 = 33, and its height of 10 is centred in 20, which gives y = 5.
    const ui::Rect bar = view->progressView()->frame();
    EXPECT_EQ(bar.minX(), 33);
    EXPECT_EQ(bar.height(), 10);
    EXPECT_EQ(bar.minY(), 5);
    EXPECT_NEAR(bar.width(), 250 - 28 - 5 - exp.width() - 5, 0.01);
    window->setVisible(false);
}

TEST_F(GradeViewsTest, GradePageAddress)
{
    const std::string site = CommunitySite::communitySiteBase();
    // The part of the kind after the underscore goes into the address, while a kind without one
    // goes in whole. The name is percent-encoded as UTF-8, including "/", so that it stays a
    // single path segment.
    const struct {
        const char* kind;
        const char* name;
        const char* tail;
    } cases[] = {
        {"tolvex_10001", "A", "app/10001/level/812/A/77/30"},
        {"tolvex_10001", "a/b?c#d%e f", "app/10001/level/812/a%2Fb%3Fc%23d%25e%20f/77/30"},
        {"tolvex_10001", "小明", "app/10001/level/812/%E5%B0%8F%E6%98%8E/77/30"},
        {"sample20002", "A", "app/sample20002/level/812/A/77/30"},
    };
    for (const auto& c : cases) {
        // The kind is read from the main bundle, so it has to be set before the address is built.
        base::Bundle::main().setInfoValue("app_kind", c.kind);
        EXPECT_EQ(TRMGradeIntroViewController::gradePageAddress(c.name, 812, 77, 30), site + c.tail)
            << c.name;
    }
}

TEST_F(GradeViewsTest, GradePageLoadsTheMembersAddressUnderItsTitle)
{
    auto screen = std::make_shared<TRMGradeIntroViewController>(
        TRMGradeIntroParams{.name = "A", .UID = 812, .imgID = 77, .currentExp = 30});
    // The result is dropped on purpose: the call makes the screen build its view before webView()
    // is read.
    screen->view();
    ASSERT_TRUE(screen->webView());
    EXPECT_EQ(
        screen->webView()->request()->url, TRMGradeIntroViewController::gradePageAddress("A", 812, 77, 30));
    EXPECT_EQ(screen->webView()->frame(), screen->view()->bounds());
    auto title = screen->navigationItem().titleView();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame().size, (ui::Size{100, 44}));
    auto label = std::dynamic_pointer_cast<ui::Label>(title->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->frame().minY(), 4.4, 1e-9);
    EXPECT_EQ(label->frame().size, (ui::Size{100, 33}));
}

TEST_F(GradeViewsTest, TipCardLaysOutAndShrinksAway)
{
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    auto card = std::make_shared<TRMGradeTipView>(ui::Rect{40, 150, 280, 300});
    host->addSubview(card);
    card->setTip("恭喜升级到 LV8");
    card->layoutIfNeeded();

    const ui::Rect button = card->sureButton()->frame();
    // Positions are in the card's own 280 × 300 space. The button is centred at (280 - 120) / 2 =
    // 80, the text ends 24 above the button's top, and the icon stands directly on the text at x =
    // (280 - 140) / 2 = 70.
    EXPECT_EQ(button, (ui::Rect{80, 250, 120, 28}));
    const ui::Rect label = card->tipLabel()->frame();
    EXPECT_NEAR(label.midX(), 140, 0.5);
    EXPECT_NEAR(label.minY(), 250 - 24 - gfx::Font::systemFont(16).lineHeight(), 0.01);
    const ui::Rect icon = card->iconView()->frame();
    EXPECT_EQ(icon.size, (ui::Size{140, 150}));
    EXPECT_NEAR(icon.maxY(), label.minY(), 0.01);
    EXPECT_EQ(icon.minX(), 70);

    std::weak_ptr<TRMGradeTipView> weak = card;
    card->sureButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // The test gives up its own reference, so the weak pointer can expire only if leaving the host
    // releases the card and nothing else, such as the animation, still holds it.
    card.reset();
    advance(TRMGradeTipView::kRemoveDuration);
    ui.settle();
    EXPECT_TRUE(host->subviews().empty());
    EXPECT_TRUE(weak.expired());
}

} // namespace
