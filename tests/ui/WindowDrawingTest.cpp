#include "support/UIDriver.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/TextField.h"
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

// A typed password never reaches the description a failed step prints: a secure field, on a page or in
// an alert, is described by its placeholder whether or not anything was typed in it.
TEST_F(WindowDrawingTest, SecureFieldsAreDescribedWithoutTheirText)
{
    struct Case {
        bool secure;
        std::string typed;
        std::string shown; // what the description holds for the field
    };
    const Case cases[] = {
        {false, "13800000000", "“13800000000”"},
        {false, "", "“手机号”"},
        {true, "s3cret-pass", "“手机号”"},
        {true, "", "“手机号”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.secure ? " (secure)" : ""));
        auto page = std::make_shared<ui::ViewController>();
        auto field = std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30});
        field->setPlaceholder("手机号");
        field->secureTextEntry = c.secure;
        field->setText(c.typed);
        page->view()->addSubview(field);
        auto window = velmora::test::keyWindow(page, ui);
        EXPECT_EQ(ui.describeScreen(), "ui::Window showing ui::ViewController: " + c.shown);
        EXPECT_EQ(UIDriver::textOf(*field), c.shown.substr(3, c.shown.size() - 6));
        window->setVisible(false);
    }

    auto page = std::make_shared<ui::ViewController>();
    auto window = velmora::test::keyWindow(page, ui);
    auto alert = ui::AlertView::make("支付密码", "请输入支付密码", {}, "取消", {"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    alert->show();
    ui.settle();
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    ASSERT_TRUE(ui.tap(alert->textFieldAtIndex(0)));
    ui.type("990011");
    ASSERT_EQ(alert->textFieldAtIndex(0)->text(), "990011");
    const std::string described = ui.describeScreen();
    EXPECT_NE(described.find("请输入支付密码"), std::string::npos) << described;
    EXPECT_EQ(described.find("990011"), std::string::npos) << described;
}

} // namespace
