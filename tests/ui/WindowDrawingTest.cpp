#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velmora::test::UITest;

class WindowDrawingTest : public UITest { };

// A window over the screen's lower half, red on white, drawn as the screen shows it at each alpha:
// a window faded out (a payment sheet on its way out) shows nothing, as it takes no touch.
TEST_F(WindowDrawingTest, AWindowShowsWithItsOwnAlpha)
{
    struct Case {
        double alpha;
        bool hidden;
        double green; // of the pixel in the window's middle, red throughout
    };
    const Case cases[] = {
        {1, false, 0},
        {0.5, false, 0.5},
        {0, false, 1},
        {1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << (c.hidden ? ", hidden" : ""));
        auto window = std::make_shared<ui::Window>(ui::Rect{0, 300, 375, 367});
        window->setBackgroundColor(ui::Color::rgb(255, 0, 0));
        window->setWindowLevel(100);
        window->setVisible(true);
        window->setAlpha(c.alpha);
        window->setHidden(c.hidden);
        const gfx::Image shot = ui.snapshot();
        const auto at = [&shot](double x, double y) {
            return shot.pixel(static_cast<int>(x * shot.scale()), static_cast<int>(y * shot.scale()));
        };
        EXPECT_NEAR(at(187, 480).red, 1, 0.01);
        EXPECT_NEAR(at(187, 480).green, c.green, 0.01);
        // Above the window the screen stays white.
        EXPECT_NEAR(at(187, 100).green, 1, 0.01);
        window->setVisible(false);
    }
}

} // namespace
