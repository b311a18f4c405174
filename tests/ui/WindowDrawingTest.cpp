#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// What a failed step says was on screen: each shown window, topmost first, with its screens and texts;
// a window faded out is not on screen.
TEST_F(WindowDrawingTest, TheScreenAsDescribedNamesShownWindowsTheirScreensAndTexts)
{
    auto page = std::make_shared<ui::ViewController>();
    auto title = std::make_shared<ui::Label>(ui::Rect{10, 10, 200, 20});
    title->setText("社区小店");
    page->view()->addSubview(title);
    auto main = velmora::test::keyWindow(page, ui);

    auto sheet = std::make_shared<ui::Window>(ui::Rect{0, 300, 375, 367});
    sheet->setWindowLevel(100);
    auto notice = std::make_shared<ui::Label>(ui::Rect{10, 10, 200, 20});
    notice->setText("星币不足");
    sheet->addSubview(notice);
    sheet->setVisible(true);

    const std::string both = ui.describeScreen();
    EXPECT_EQ(both.find("ui::Window: “星币不足”\nui::Window showing ui::ViewController: “社区小店”"), 0u)
        << both;
    sheet->setAlpha(0);
    EXPECT_EQ(ui.describeScreen(), "ui::Window showing ui::ViewController: “社区小店”");
    main->setVisible(false);
    sheet->setVisible(false);
    EXPECT_EQ(ui.describeScreen(), "no window");
}

} // namespace
