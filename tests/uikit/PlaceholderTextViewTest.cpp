/*
 * Checks a text view that shows a hint label while it is empty: the hint follows both typed text
 * and text set by code, wraps inside the view and takes over its font, and typing in another text
 * view leaves it alone.
 */
#include "uikit/text/NQPlaceholderTextView.h"

#include "support/UIDriver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

class PlaceholderTextViewTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        textView = std::make_shared<NQPlaceholderTextView>(ui::Rect{10, 100, 200, 120});
        textView->setPlaceholder("请输入审核意见");
        window->addSubview(textView);
        ui.settle();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<NQPlaceholderTextView> textView;
};

TEST_F(PlaceholderTextViewTest, TypingHidesTheHintAndEmptyingShowsIt)
{
    auto hint = textView->placeholderLabel();
    EXPECT_FALSE(hint->isHidden());
    // The tap gives the view the focus, so the typed character lands in it.
    ASSERT_TRUE(ui.tap(textView));
    ui.type("好");
    EXPECT_EQ(textView->text(), "好");
    EXPECT_TRUE(hint->isHidden());
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(textView->text(), "");
    EXPECT_FALSE(hint->isHidden());

    textView->setText("by code");
    EXPECT_TRUE(hint->isHidden());
    textView->setText("");
    EXPECT_FALSE(hint->isHidden());
}

TEST_F(PlaceholderTextViewTest, HintWrapsWithinTheWidthLessEightAndFollowsTheFont)
{
    textView->setPlaceholder("一个很长的提示文字，需要在视图的宽度之内折成好几行才能放得下，看看是否折行");
    ui.settle();
    auto hint = textView->placeholderLabel();
    EXPECT_EQ(hint->frame().origin, (ui::Point{4, 7}));
    // The width is 200 less 4 at each side. More than about two lines of height shows that the
    // hint has wrapped; the 1 is slack.
    EXPECT_EQ(hint->frame().size.width, 192);
    EXPECT_GT(hint->frame().size.height, 2 * hint->font().lineHeight() - 1);

    textView->setFont(gfx::Font::systemFont(20));
    EXPECT_EQ(hint->font(), gfx::Font::systemFont(20));
}

TEST_F(PlaceholderTextViewTest, OtherTextViewsDoNotTouchTheHint)
{
    auto other = std::make_shared<ui::TextView>(ui::Rect{10, 300, 200, 100});
    window->addSubview(other);
    ui.settle();
    ASSERT_TRUE(ui.tap(other));
    ui.type("x");
    // The first view is still empty, so its hint has to stay.
    EXPECT_FALSE(textView->placeholderLabel()->isHidden());
}

} // namespace
