/*
 * Checks alerts on a live window: how their buttons are numbered, which delegate calls a tap makes
 * and in what order, the text input style, and the box's layout for empty and overlong text. Each
 * test starts with a plain key window, so that the return of the key window and the dimming behind
 * the box can be seen. Taps go through the driver, and their outcome is read from a recording
 * delegate or from a counter that an action raises. The driver settles after an alert is shown and
 * before its views are looked up.
 */
#include "ui/AlertView.h"
#include "base/Utf16.h"
#include "support/UIDriver.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using velmora::test::UITest;
using namespace ui;

// Keeps the three kinds of call in one list, so that a test can compare their order as well as
// their indexes.
class Recorder : public AlertViewDelegate {
public:
    std::vector<std::string> calls;
    std::string typed;
    void clickedButtonAtIndex(AlertView& alert, long index) override
    {
        calls.push_back("clicked " + std::to_string(index));
        // The text is read at the click, before the dismissal calls; a null field leaves `typed`
        // as it was.
        if (auto field = alert.textFieldAtIndex(0))
            typed = field->text();
    }
    void willDismissWithButtonIndex(AlertView&, long index) override
    {
        calls.push_back("will " + std::to_string(index));
    }
    void didDismissWithButtonIndex(AlertView&, long index) override
    {
        calls.push_back("did " + std::to_string(index));
    }
};

class AlertViewTest : public UITest {
protected:
    void SetUp() override
    {
        // The base resets the shared application, so it has to run before the window is made key;
        // run afterwards, it would drop that window.
        UITest::SetUp();
        main = std::make_shared<Window>();
        main->setBackgroundColor(Color::white(1));
        main->makeKeyAndVisible();
        recorder = std::make_shared<Recorder>();
    }
    std::shared_ptr<Window> main;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(AlertViewTest, ButtonsAreIndexedFromCancelAndTheTapReachesTheDelegateBeforeDismissal)
{
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        std::string tapped;
        long index;
    };
    // A cancel title takes index 0 and pushes the others up by one, so "相册", the second of the
    // others, is 2. With an empty cancel title there is no cancel button: the others count from 0
    // and the cancel index is -1.
    const std::vector<Case> cases{
        {"取消", {"确定"}, "取消", 0},
        {"取消", {"确定"}, "确定", 1},
        {"取消", {"拍照", "相册"}, "相册", 2},
        {"", {"好", "不好"}, "好", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapped);
        recorder->calls.clear();
        {
            // The test's own pointer ends with this block, so the alert found by its tag below is
            // one that being shown keeps alive.
            auto alert = AlertView::make("标题", "内容", recorder, c.cancel, c.others);
            alert->setTag(7);
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancel.empty() ? -1 : 0);
            EXPECT_EQ(alert->buttonTitleAtIndex(c.index), c.tapped);
            alert->show();
        }
        ui.settle();
        auto shown = std::dynamic_pointer_cast<AlertView>(ui.findTag(7));
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->window()->windowLevel(), Window::kLevelAlert);
        EXPECT_EQ(Application::shared().windows().back(), shown->window()) << "over the main window";
        ASSERT_TRUE(ui.tap(c.tapped));
        // `shown` still holds the alert after the tap, which is why it can be asked about its
        // visibility once the tag no longer finds it.
        EXPECT_FALSE(shown->isVisible());
        EXPECT_EQ(ui.findTag(7), nullptr);
        EXPECT_EQ(Application::shared().keyWindow(), main) << "the key window comes back";
        std::string i = std::to_string(c.index);
        EXPECT_EQ(recorder->calls, (std::vector<std::string>{"clicked " + i, "will " + i, "did " + i}));
    }
}

TEST_F(AlertViewTest, PlainTextInputTakesTheKeyboardAndRendersOverTheScreen)
{
    auto alert = AlertView::make("请输入名称", "", recorder, "取消", {"确定"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    // Taken before the alert shows, as the picture that the dimmed one is compared with.
    auto before = ui.snapshot();
    alert->show();
    ui.settle();
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    ui.type("频道");
    // The alert box is drawn centred, the screen behind it dimmed.
    auto after = ui.snapshot();
    Rect box = ui.frameOf(*alert);
    EXPECT_NEAR(box.midX(), 375.0 / 2, 1);
    EXPECT_NEAR(box.midY(), 667.0 / 2, 1);
    // The point (20, 20) lies near the screen's corner, outside the centred box, so a change there
    // comes from the dimming.
    EXPECT_NE(after.pixel(20, 20), before.pixel(20, 20));
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_EQ(recorder->typed, "频道");
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());
}

// An alert made of its buttons alone shows them from the box's top; a title or message sits above them.
TEST_F(AlertViewTest, AnAlertWithoutTitleOrMessageHasNoEmptyBandAboveItsButtons)
{
    struct Case {
        std::string title;
        std::string message;
        bool band;
    };
    const Case cases[] = {{"", "", false}, {"标题", "", true}, {"", "内容", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + "/" + c.message);
        auto alert = AlertController::make(c.title, c.message);
        for (const char* title : {"取消", "加为朋友", "加为网友"})
            alert->addAction(AlertAction::make(title, AlertActionStyle::Default));
        // A new root controller for each case, so that no presentation is carried over from the
        // case before.
        main->setRootViewController(std::make_shared<ViewController>());
        main->rootViewController()->presentViewController(alert, false);
        ui.settle();
        auto first = ui.findText("取消");
        ASSERT_TRUE(first);
        auto box = first->superview();
        ASSERT_TRUE(box);
        // The first button's offset in its box is the height of what lies above it: zero without a
        // title and message, more with either.
        EXPECT_EQ(first->frame().y() > 0, c.band);
        if (!c.band) {
            // Three stacked buttons of 44 points make 132, with nothing added above, between or
            // below them.
            EXPECT_EQ(box->frame().height(), 3 * 44);
        }
        alert->dismissViewController(false);
        ui.settle();
    }
}

// A message taller than the window scrolls inside the alert, in a box bounded by the window: the
// buttons stay on screen and take taps, and the message's end can be scrolled to.
TEST_F(AlertViewTest, ALongMessageScrollsAndTheButtonsStayOnScreen)
{
    std::string message;
    // The sentence is 11 UTF-16 units long, so the loop stops after 137 rounds at 1507 units, far
    // more than the window can show at once.
    while (base::utf16Length(message) < 1500)
        message += "登录失败，请稍后再试。";
    main->setRootViewController(std::make_shared<ViewController>());
    int handled = 0;
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    // The alert views answer through the recorder and the controllers through `handled`. The
    // lambdas capture by reference and run only inside this test, while the message and the
    // counter are alive.
    const Case cases[] = {
        {"an alert view", [&] { AlertView::make("提示", message, recorder, "", {"确定"})->show(); }},
        {"an alert view with two buttons",
            [&] { AlertView::make("提示", message, recorder, "取消", {"确定"})->show(); }},
        {"an alert controller",
            [&] {
                auto alert = AlertController::make("提示", message);
                alert->addAction(AlertAction::make(
                    "确定", AlertActionStyle::Default, [&](const AlertAction&) { ++handled; }));
                main->rootViewController()->presentViewController(alert, false);
            }},
        {"an action sheet",
            [&] {
                auto sheet = AlertController::make("提示", message, AlertControllerStyle::ActionSheet);
                sheet->addAction(AlertAction::make(
                    "确定", AlertActionStyle::Default, [&](const AlertAction&) { ++handled; }));
                main->rootViewController()->presentViewController(sheet, false);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->calls.clear();
        handled = 0;
        c.show();
        ui.settle();
        auto ok = ui.findText("确定");
        ASSERT_TRUE(ok);
        // The button's own window gives the bounds, since an alert view is shown in a window other
        // than `main` and a controller is presented inside `main`.
        const Rect screen = ok->window()->bounds();
        const Rect button = ui.frameOf(*ok);
        EXPECT_GE(button.minY(), screen.minY());
        EXPECT_LE(button.maxY(), screen.maxY());

        auto text = ui.findText(message);
        ASSERT_TRUE(text);
        auto box = std::dynamic_pointer_cast<ScrollView>(text->superview());
        ASSERT_TRUE(box) << "the message scrolls in a box of its own";
        EXPECT_GE(ui.frameOf(*box).minY(), screen.minY());
        // The box has to be lower than its text, or there would be nothing to scroll and the check
        // of the offset below would prove little.
        EXPECT_LT(box->bounds().height(), text->frame().height());
        box->setContentOffset(box->maximumContentOffset());
        // The bounds of a scroll view move with its content offset, so their lower edge is the
        // last visible line in the text's coordinates.
        EXPECT_NEAR(box->bounds().maxY(), text->frame().maxY(), 1) << "the end can be scrolled to";

        ASSERT_TRUE(ui.tap(ok));
        ui.settle();
        // The alert must be gone before the next case, whose lookup of the same button title could
        // otherwise find this one.
        EXPECT_FALSE(ui.findText("确定")) << "the tap closed it";
        // One check serves both kinds: an alert view leaves calls in the recorder, a controller's
        // action has raised the counter exactly once. Both were cleared at the top of the loop.
        EXPECT_TRUE(!recorder->calls.empty() || handled == 1);
    }
}

} // namespace
