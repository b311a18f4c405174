/*
 * Checks bar buttons as the user meets them: where an image is drawn, and whether a titled button
 * can be found and tapped. Both tests put a bar button item on a screen's navigation item and show
 * that screen through a navigation controller in a key window. One then reads pixels from a
 * snapshot, the other drives the button.
 */
#include "ui/NavigationBar.h"
#include "support/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

class NavigationBarTest : public UITest { };

// The leftmost column of `color` in the picture's row `y` (points), or -1.
double firstColumnOf(const gfx::Image& shot, double y, Color color)
{
    // The row and the result are in points but the picture is in pixels: at a scale of 2, row 42
    // is pixel row 84, and a hit in pixel column 32 returns 16.
    const double scale = Screen::main().scale();
    for (int x = 0; x < shot.pixelWidth(); ++x) {
        if (shot.pixel(x, static_cast<int>(y * scale)) == color)
            return x / scale;
    }
    return -1;
}

TEST_F(NavigationBarTest, ImageInsetsMoveABarButtonsImageWithinItsButton)
{
    const Color red = Color::rgb(255, 0, 0);
    struct Case {
        const char* name;
        EdgeInsets insets;
        double shift;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"four to the left", {0, -4, 0, 4}, -4},
        {"eight to the left", {0, -8, 0, 8}, -8},
    };
    // Negative until the first case sets the baseline, so the case without insets has to stay
    // first; later cases are measured against it.
    double plain = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<ViewController>();
        auto item = std::make_shared<BarButtonItem>(gfx::Image::solidColor(red, {20, 20}), nullptr);
        item->imageInsets = c.insets;
        screen->navigationItem().setLeftBarButtonItem(item);
        auto window = velmora::test::keyWindow(std::make_shared<NavigationController>(screen), ui);
        const double x = firstColumnOf(ui.snapshot(), 42, red);
        ASSERT_GE(x, 0);
        if (plain < 0)
            plain = x;
        EXPECT_DOUBLE_EQ(x - plain, c.shift);
    }
}

// A titled button worded as the screen's title (in some languages) is found by its identifier.
TEST_F(NavigationBarTest, ATitledBarButtonCarriesItsItemsIdentifier)
{
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("Post");
    int tapped = 0;
    auto item = std::make_shared<BarButtonItem>("Post", [&](BarButtonItem&) { ++tapped; });
    item->identifier = "send";
    screen->navigationItem().setRightBarButtonItem(item);
    auto window = velmora::test::keyWindow(std::make_shared<NavigationController>(screen), ui);
    auto button = ui.findIdentifier("send");
    ASSERT_TRUE(button);
    // Title and button read the same, so their different left edges show that the identifier led
    // to the button.
    EXPECT_NE(ui.frameOf(*button).minX(), ui.frameOf(*ui.findText("Post")).minX()) << "not the title";
    ASSERT_TRUE(ui.tap(button));
    EXPECT_EQ(tapped, 1);
}

} // namespace
