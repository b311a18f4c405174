/*
 * Tests an alert laid over a host view and a dialog that is a window of its own around a content
 * view. The alert tests answer it by a tap or a direct call, look at which events ran and whether
 * it is hidden, then move the clock on, because the alert holds itself for a short while after the
 * answer. The dialog tests follow it from hidden to shown to closed, then through teardown, and
 * check the stretchable picture behind the content.
 */
#include "uikit/feedback/CustomBouncedView.h"
#include "uikit/screens/CustomWindow.h"

#include "base/Bundle.h"
#include "gfx/TextLayout.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each alert test a key window with a host view that fills the 320 × 568 screen. The events
// made here capture the fixture and write to its list, so an alert must not run them after the
// test has ended.
class CustomBouncedViewTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ui::Screen::main().setSize({320, 568});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
        window->addSubview(host);
    }
    // Each event appends its name to the list, so a test sees which ones ran, how often and in
    // what order. Only the button titles vary.
    std::shared_ptr<CustomBouncedView> show(const std::string& cancel, const std::string& confirm)
    {
        return CustomBouncedView::ShowOnView(
            host, "提示", "上传失败", cancel, confirm, [this] { ran.push_back("cancel"); },
            [this] { ran.push_back("confirm"); }, true);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::vector<std::string> ran;
};

TEST_F(CustomBouncedViewTest, ButtonsFollowTheGivenTitles)
{
    struct Button {
        std::string title;
        ui::Rect frame; // in the box
        std::string runs;
    };
    // The buttons are listed from left to right. Two titles share the 208-point width as 104 each,
    // and a single one takes it all. With both titles empty a confirm button without a title
    // remains, so the alert can still be answered. The buttons start at 170 because they fill the
    // last 30 points of a 200-point box.
    struct Case {
        std::string cancel, confirm;
        std::vector<Button> buttons;
    };
    // The box is 0.65 of the 320-point screen wide: 208.
    const Case cases[] = {
        {"取消上传", "重新上传",
            {{"取消上传", {0, 170, 104, 30}, "cancel"}, {"重新上传", {104, 170, 104, 30}, "confirm"}}},
        {"取消上传", "", {{"取消上传", {0, 170, 208, 30}, "cancel"}}},
        {"", "重新上传", {{"重新上传", {0, 170, 208, 30}, "confirm"}}},
        {"", "", {{"", {0, 170, 208, 30}, "confirm"}}},
    };
    for (const Case& c : cases) {
        // A tap uses the alert up, so each expected button gets a new one, and the record is
        // emptied first.
        for (const Button& expected : c.buttons) {
            SCOPED_TRACE(c.cancel + "|" + c.confirm + " → " + expected.runs);
            ran.clear();
            auto alert = show(c.cancel, c.confirm);
            ui.settle();
            auto button = expected.runs == "cancel" ? alert->cancelButton() : alert->confirmButton();
            ASSERT_TRUE(button);
            EXPECT_EQ(button->titleForState(ui::StateNormal), expected.title);
            EXPECT_EQ(button->frame(), expected.frame);
            // A title left out means a null button, not a hidden one, so counting the non-null
            // pointers shows that no extra button was made.
            const size_t count = (alert->cancelButton() ? 1 : 0) + (alert->confirmButton() ? 1 : 0);
            EXPECT_EQ(count, c.buttons.size());

            ASSERT_TRUE(ui.tap(button));
            // Comparing the whole list also proves that the other event did not run and that this
            // one ran once.
            EXPECT_EQ(ran, std::vector<std::string>{expected.runs});
            EXPECT_TRUE(alert->isHidden());
            // Hidden, not removed.
            EXPECT_EQ(alert->superview(), host);
            // The host still holds the hidden alert, so it is taken out by hand; otherwise alerts
            // would pile up in the host from one round to the next. The wait then lets the alert
            // drop its hold on itself.
            alert->removeFromSuperview();
            advance(0.3);
        }
    }
}

TEST_F(CustomBouncedViewTest, CoversTheViewWithTheBoxCentredAndTakesTheKeyboardAway)
{
    auto field = std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30});
    host->addSubview(field);
    // The field must really have the focus first, or the check after the alert appears would pass
    // without proving anything.
    ASSERT_TRUE(field->becomeFirstResponder());

    auto alert = show("取消发表", "重新发表");
    EXPECT_FALSE(field->isFirstResponder());
    // The last subview is drawn on top, so the alert covers the field as well.
    EXPECT_EQ(host->subviews().back(), alert);
    EXPECT_EQ(alert->frame(), host->bounds());
    // Centred in the host: (320 − 208) / 2 = 56 and (568 − 200) / 2 = 184. The message keeps 10
    // points free on each side, 208 − 20 = 188, and runs from 30 down to 170, where the buttons
    // start.
    EXPECT_EQ(alert->box()->frame(), (ui::Rect{56, 184, 208, 200}));
    EXPECT_EQ(alert->titleLabel()->text(), "提示");
    EXPECT_EQ(alert->msgLabel()->frame(), (ui::Rect{10, 30, 188, 140}));
    EXPECT_EQ(alert->msgLabel()->numberOfLines(), 0);
    // An alert nobody answers keeps itself: let it go.
    alert->Confirm();
    advance(0.3);
}

TEST_F(CustomBouncedViewTest, ALongMessageWrapsAndTheBoxGrowsToShowItAll)
{
    // What the message label draws: its text, font and break mode within its frame.
    auto shown = [](const ui::Label& label) {
        gfx::TextAttributes attributes;
        attributes.font = label.font();
        attributes.paragraphStyle
            = gfx::ParagraphStyle{.lineBreakMode = label.lineBreakMode(), .alignment = label.textAlignment()};
        // The layout is given the label's real size and line limit, so text that does not fit the
        // frame shows up as truncated.
        return gfx::TextLayout(
            gfx::AttributedString(label.text(), attributes), label.frame().size, label.numberOfLines());
    };
    // The name has no spaces, so the lines have to break inside it, in both its Chinese and its
    // Latin parts.
    const std::string name = "2026年第一季度社区活动总结报告_最终修订版_附全部现场照片与参会名单_"
                             "请各位版主审阅后回复意见_VelmoraCommunityQuarterlyReport_final_v3.docx";
    const std::string message = "附件“" + name + "”上传失败";
    auto alert = CustomBouncedView::ShowOnView(
        host, "提示", message, "取消上传", "重新上传", [] {}, [] {}, true);
    ui.settle();
    gfx::TextLayout layout = shown(*alert->msgLabel());
    EXPECT_GT(layout.lines().size(), 6u);
    EXPECT_FALSE(layout.isTruncated());
    // The box grew by what the message needs beyond its room and stays centred; the buttons still
    // end at its bottom.
    const ui::Rect box = alert->box()->frame();
    EXPECT_GT(box.height(), 200);
    // Every point the message gains beyond 140 goes to the box beyond 200. A message 60 points
    // taller, for example, would give a box of 260 with its buttons at 230.
    EXPECT_DOUBLE_EQ(box.height() - 200, alert->msgLabel()->frame().height() - 140);
    EXPECT_DOUBLE_EQ(box.midY(), host->bounds().midY());
    EXPECT_EQ(alert->cancelButton()->frame(), (ui::Rect{0, box.height() - 30, 104, 30}));
    EXPECT_EQ(alert->confirmButton()->frame(), (ui::Rect{104, box.height() - 30, 104, 30}));
    ASSERT_TRUE(ui.tap("重新上传"));
    advance(0.3);

    // A message longer than the view: the box stops at the view's height.
    std::string endless;
    for (int i = 0; i < 30; ++i)
        endless += message;
    alert = CustomBouncedView::ShowOnView(
        host, "提示", endless, "", "好", [] {}, [] {}, true);
    ui.settle();
    // At the limit the box starts at 0 and fills all 568 points, and the only button still ends at
    // the bottom: 568 − 30 = 538.
    EXPECT_EQ(alert->box()->frame(), (ui::Rect{56, 0, 208, 568}));
    EXPECT_EQ(alert->confirmButton()->frame(), (ui::Rect{0, 538, 208, 30}));
    alert->Confirm();
    advance(0.3);
}

TEST_F(CustomBouncedViewTest, AButtonWithoutAnEventLeavesTheAlertUp)
{
    // Only the confirm event is null. Tapping that button runs nothing and does not hide the
    // alert, so the cancel button is still there to answer it.
    auto alert = CustomBouncedView::ShowOnView(
        host, "", "发表失败", "取消发表", "重新发表", [this] { ran.push_back("cancel"); }, nullptr, false);
    ASSERT_TRUE(ui.tap("重新发表"));
    advance(0.3);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(alert->isHidden());
    EXPECT_TRUE(ui.findText("发表失败"));

    ASSERT_TRUE(ui.tap("取消发表"));
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(ui.findText("发表失败"));
    advance(0.3);
}

TEST_F(CustomBouncedViewTest, KeepsItselfAliveUntilShortlyAfterATap)
{
    // The test keeps only a weak pointer and adds the alert to no view, so after this statement
    // nothing but the alert itself can keep it alive.
    std::weak_ptr<CustomBouncedView> weak
        = CustomBouncedView::make({0, 0, 320, 568}, "", "", "取消", "", nullptr, nullptr, false);
    advance(1);
    ASSERT_FALSE(weak.expired());

    weak.lock()->Cancal();
    // The hold ends between 0.15 and 0.25 seconds after the answer, which is why the other alert
    // tests wait 0.3 before they finish.
    advance(0.15);
    EXPECT_FALSE(weak.expired());
    advance(0.1);
    EXPECT_TRUE(weak.expired());
}

// Builds the dialog without showing it, so a test can check the state before it appears. The
// fixture keeps its own pointer to the content, which therefore outlives the dialog's teardown.
class CustomWindowTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        content = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 100});
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 30});
        label->setText("禁言 1 天");
        content->addSubview(label);
        dialog = std::make_shared<CustomWindow>(content);
    }
    std::shared_ptr<ui::View> content;
    std::shared_ptr<CustomWindow> dialog;
};

TEST_F(CustomWindowTest, FramesTheContentAndShowsAndClosesByAlpha)
{
    EXPECT_EQ(dialog->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(dialog->windowLevel(), ui::Window::kLevelStatusBar);
    // 6 points of frame on each side, centred on the 375 × 667 screen.
    EXPECT_EQ(dialog->backgroundView()->frame(), (ui::Rect{81.5, 277.5, 212, 112}));
    // The content keeps its size and moves in by 6, so the frame is 200 + 12 by 100 + 12. Centring
    // gives (375 − 212) / 2 = 81.5 and (667 − 112) / 2 = 277.5.
    EXPECT_EQ(content->frame(), (ui::Rect{6, 6, 200, 100}));
    // The picture has to be the first subview to be drawn behind the content.
    EXPECT_EQ(dialog->backgroundView()->subviews().front(), dialog->backgroundImage());
    EXPECT_EQ(dialog->backgroundImage()->frame(), (ui::Rect{0, 0, 212, 112}));
    EXPECT_FALSE(dialog->closed());

    EXPECT_EQ(dialog->superView()->alpha(), 0);
    dialog->show();
    EXPECT_TRUE(dialog->isKeyWindow());
    EXPECT_EQ(dialog->superView()->alpha(), 1);
    EXPECT_TRUE(ui.findText("禁言 1 天"));

    // Closing only makes the inner view transparent: the window itself still counts as visible,
    // but its text can no longer be found on screen.
    dialog->close();
    EXPECT_EQ(dialog->superView()->alpha(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(ui.findText("禁言 1 天"));
}

TEST_F(CustomWindowTest, TeardownTakesTheDialogApart)
{
    dialog->show();
    // Held weakly so that the test does not keep the view alive itself; that it expires below
    // shows that teardown let go of the last owner.
    std::weak_ptr<ui::View> frame = dialog->backgroundView();
    dialog->dialogIsRemoved();
    EXPECT_TRUE(dialog->closed());
    EXPECT_FALSE(dialog->contentView());
    EXPECT_FALSE(dialog->superView());
    EXPECT_TRUE(dialog->subviews().empty());
    EXPECT_FALSE(content->superview());
    EXPECT_TRUE(frame.expired());
    EXPECT_EQ(dialog->alpha(), 0);
}

TEST_F(CustomWindowTest, BackgroundIsTheBundlePngStretchedBetweenItsCaps)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(home()) / "bundle";
    fs::create_directories(folder / "images");
    auto png = gfx::Image::solidColor(ui::Color::rgb(250, 250, 250), {30, 20}).pngData();
    ASSERT_TRUE(png);
    std::ofstream(folder / "images" / "alert_window_bg.png", std::ios::binary) << *png;
    // The main bundle is pointed at the folder only once the picture is written there, and before
    // anything looks it up.
    base::Bundle::resetMain(folder.string());

    auto image = CustomWindow::pngWithPath("alert_window_bg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{30, 20}));
    EXPECT_FALSE(CustomWindow::pngWithPath("no_such_picture"));

    // A second dialog is needed, since the fixture's own was built before the bundle held this
    // picture.
    auto framed = std::make_shared<CustomWindow>(content);
    const gfx::Image background = framed->backgroundImage()->image();
    // Checked before the insets, which make sense only for a stretchable image. With a 30 × 20
    // picture and one pixel left to stretch, the far sides get 30 − 13 − 1 = 16 and 20 − 9 − 1 =
    // 10.
    ASSERT_TRUE(background.isStretchable());
    // Left cap 13 and top cap 9; one pixel in the middle stretches.
    EXPECT_EQ(background.capInsets(), (gfx::EdgeInsets{9, 13, 10, 16}));
}

} // namespace
