/*
 * Checks the hint of a text view by rendering the view and looking for the hint's colour in the
 * pixels. The fixture sets a red hint on a white background, so redInk can count the hint alone
 * and find its left and top edges. Text is changed both by typing and by setText, since the hint
 * has to follow either way.
 */
#include "uikit/text/HNPPlaceholderTextView.h"

#include "support/UIDriver.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Where the hint's colour shows in a rendering at scale 1.
struct Ink {
    int pixels = 0;
    // Both minimums start far beyond the size of these views so that the first match replaces
    // them. They mean nothing while `pixels` is 0, so check the count first.
    int minX = 1 << 20;
    int minY = 1 << 20;
};

Ink redInk(HNPPlaceholderTextView& view)
{
    const gfx::Image image = ui::ViewRenderer::image(view, 1);
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const gfx::Color c = image.pixel(x, y);
            // The limits let through slightly blended edges of red glyphs but reject white, whose
            // green and blue are high, and black, whose red is low.
            if (c.alpha > 0.5 && c.red > 0.6 && c.green < 0.3 && c.blue < 0.3) {
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.minY = std::min(ink.minY, y);
            }
        }
    }
    return ink;
}

class HNPPlaceholderTextViewTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        textView = std::make_shared<HNPPlaceholderTextView>(ui::Rect{10, 100, 240, 100});
        textView->setBackgroundColor(ui::Color::white(1));
        textView->setPlaceholder("说点什么吧");
        textView->setPlaceholderColor(ui::Color::rgb(255, 0, 0));
        window->addSubview(textView);
        ui.settle();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HNPPlaceholderTextView> textView;
};

TEST_F(HNPPlaceholderTextViewTest, SetUpGivesTheSystemFontOf15AndAGreyHint)
{
    HNPPlaceholderTextView fresh;
    EXPECT_EQ(fresh.font(), gfx::Font::systemFont(15));
    EXPECT_EQ(fresh.placeholderColor(), ui::Color::white(0.5));
}

TEST_F(HNPPlaceholderTextViewTest, HintIsDrawnOnlyWhileTheViewIsEmpty)
{
    const Ink empty = redInk(*textView);
    ASSERT_GT(empty.pixels, 0);
    // Inset 5 from the left and 8 from the top.
    EXPECT_GE(empty.minX, 5);
    EXPECT_LE(empty.minX, 8);
    EXPECT_GE(empty.minY, 8);

    // The tap gives the view the focus that typing needs.
    ASSERT_TRUE(ui.tap(textView));
    ui.type("好");
    EXPECT_EQ(redInk(*textView).pixels, 0);
    ui.press(ui::Key::Backspace);
    EXPECT_EQ(textView->text(), "");
    EXPECT_GT(redInk(*textView).pixels, 0);

    textView->setText("by code");
    EXPECT_EQ(redInk(*textView).pixels, 0);
    textView->setText("");
    EXPECT_GT(redInk(*textView).pixels, 0);
}

TEST_F(HNPPlaceholderTextViewTest, HintFollowsTheFont)
{
    const int small = redInk(*textView).pixels;
    textView->setFont(gfx::Font::systemFont(24));
    // Inked area grows roughly with the square of the font size, (24 / 15)² = 2.56, so asking for
    // 1.5 times leaves room for rasterisation.
    EXPECT_GT(redInk(*textView).pixels, small * 3 / 2);
}

} // namespace
