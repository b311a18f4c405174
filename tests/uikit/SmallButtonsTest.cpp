/*
 * Pins down the look and touch behaviour of three small button classes. Layout is checked through
 * exact frames after a forced layout pass, touch through fingers sent to a visible window, and
 * drawing through single pixels of a rendered image. A plain ui::Button serves as the control
 * where a button must differ from the usual behaviour.
 */
#include "uikit/controls/KRVOpproveButton.h"
#include "uikit/controls/NaviButton.h"
#include "uikit/controls/PostButton.h"

#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using SmallButtonsTest = velmora::test::UITest;

TEST_F(SmallButtonsTest, PostButtonPutsItsIconLeftOfTheCaption)
{
    PostButton button({0, 0, 80, 70}, 80, 70, 40);
    button.setTitle("复制链接");
    button.setImage(gfx::Image::solidColor(ui::Color::black(), {60, 60}));
    button.layoutIfNeeded();
    // The 60 point image is shown at 40, the last constructor argument, 2 points in from the
    // corner. The caption starts at 2 + 40 + 2 = 44 and gets the remaining 80 - 44 = 36 points.
    EXPECT_EQ(button.imageView()->frame(), (ui::Rect{2, 2, 40, 40}));
    EXPECT_EQ(button.titleLabel()->frame(), (ui::Rect{44, 0, 36, 70}));
    EXPECT_EQ(button.titleLabel()->font().pointSize(), 14);
    EXPECT_EQ(button.titleColorForState(ui::StateNormal), ui::Color::rgb(102, 102, 102));
}

TEST_F(SmallButtonsTest, CertificationTagNeverLooksPressed)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto plain = ui::Button::make(ui::ButtonType::Custom, {0, 100, 100, 40});
    auto tag = std::make_shared<KRVOpproveButton>(ui::ButtonType::Custom, ui::Rect{0, 200, 100, 40});
    int taps = 0;
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (const auto& button : {plain, std::static_pointer_cast<ui::Button>(tag)}) {
        button->setTitle("认证");
        button->setTitleColor(ui::Color::black());
        // The highlighted colour differs from the normal one, so a pressed look would show up in
        // currentTitleColor.
        button->setTitleColor(ui::Color::white(1), ui::StateHighlighted);
        button->addTarget(ui::TouchUpInside, [&taps](ui::Control&) { ++taps; });
        window->addSubview(button);
    }
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();

    // The plain button shows that a held finger does press a button.
    app.touchBegan({50, 120});
    EXPECT_TRUE(plain->isHighlighted());
    app.touchEnded({50, 120});

    app.touchBegan({50, 220});
    // Checked while the finger is still down, the only time a highlight would be visible.
    EXPECT_FALSE(tag->isHighlighted());
    EXPECT_EQ(tag->currentTitleColor(), ui::Color::black());
    app.touchEnded({50, 220});
    // Still a button.
    EXPECT_EQ(taps, 2);
}

TEST_F(SmallButtonsTest, NaviButtonShowsItsTitleOnlyInTheInsetLabel)
{
    // As the channel pager sets it up: a title 40 wide plus 20, insets 6, 4, 6, 4.
    auto button = std::make_shared<NaviButton>(ui::Rect{0, 0, 60, 30});
    button->setTitle("推荐");
    button->setTitle("已选", ui::StateSelected);
    button->setGapEdgeInsets({6, 4, 6, 4});
    button->layoutIfNeeded();
    auto lab = button->lab();
    EXPECT_EQ(lab->superview(), button);
    // Insets run top, left, bottom, right: the origin is (4, 6), the width 60 - 4 - 4 = 52 and the
    // height 30 - 6 - 6 = 18.
    EXPECT_EQ(lab->frame(), (ui::Rect{4, 6, 52, 18}));
    EXPECT_EQ(lab->text(), "推荐");
    EXPECT_EQ(lab->font().pointSize(), 15);
    EXPECT_EQ(lab->cornerRadius(), 2);

    // Until the owner colours the label nothing shows, not even the button's own title.
    gfx::Image blank = ui::ViewRenderer::image(*button, 1);
    // Rendered at scale 1, the 60 by 30 button gives one pixel per point, so the loop covers the
    // whole image.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(blank.pixel(x, y).alpha, 0) << x << "," << y;

    button->setSelected(true);
    button->layoutIfNeeded();
    EXPECT_EQ(lab->text(), "已选") << "the label follows the current title";

    const ui::Color orange = ui::Color::rgb(255, 102, 0);
    lab->setBackgroundColor(orange);
    gfx::Image shown = ui::ViewRenderer::image(*button, 1);
    // The label spans x 4 to 56 and y 6 to 24, so (1, 15) and (30, 2) fall outside it, while (5,
    // 15) and (50, 20) fall inside.
    EXPECT_EQ(shown.pixel(1, 15).alpha, 0) << "left of the inset";
    EXPECT_EQ(shown.pixel(30, 2).alpha, 0) << "above the inset";
    EXPECT_EQ(shown.pixel(5, 15), orange);
    EXPECT_EQ(shown.pixel(50, 20), orange);

    // Changing the insets after the first layout must move the label again; with none left, it
    // fills the button.
    button->setGapEdgeInsets({0, 0, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(lab->frame(), button->bounds());
}

} // namespace
