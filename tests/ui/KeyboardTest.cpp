/*
 * Checks when the keyboard shows and hides as fields gain and lose focus, and what typing, input
 * views and screen changes do to it. The fixture puts two text fields in a key window and records
 * every keyboard notification with its begin and end frames. Tests drive focus by taps or direct
 * calls, let the UI settle where a change takes time, then compare the record, the first responder
 * or the keyboard's frame. The expected frames assume a screen of 375 × 667.
 */
#include "ui/Keyboard.h"
#include "base/NotificationCenter.h"
#include "support/UIDriver.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using velmora::test::UITest;
using namespace ui;

class KeyboardTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<Window>();
        first = std::make_shared<TextField>(Rect(20, 100, 300, 40));
        second = std::make_shared<TextField>(Rect(20, 160, 300, 40));
        window->addSubview(first);
        window->addSubview(second);
        window->makeKeyAndVisible();
        for (const char* name :
            {Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillHide, Keyboard::kDidHide}) {
            // One observer is added for each name, and all of them append to the same lists, so
            // the lists hold the notifications in the order they were posted.
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this](const base::Notification& n) {
                    posted.push_back(n.name);
                    begins.push_back(Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameBeginKey));
                    ends.push_back(Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey));
                }));
        }
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> first, second;
    std::vector<base::ObserverToken> tokens;
    // Parallel to `begins` and `ends`: the same index in all three belongs to one notification.
    // They are not cleared within a test.
    std::vector<std::string> posted;
    std::vector<Rect> begins, ends;
};

TEST_F(KeyboardTest, MovingFocusBetweenTwoFieldsShowsAgainWithoutHiding)
{
    // Hidden means just below the screen, with the top edge at 667; shown is the same rectangle
    // moved up by its own height.
    const Rect hidden(0, 667, 375, Keyboard::kHeight),
        shown(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight);
    ui.tap(first);
    ASSERT_TRUE(first->isFirstResponder());
    ui.tap(second);
    ASSERT_TRUE(second->isFirstResponder());
    second->resignFirstResponder();
    ui.settle();
    EXPECT_EQ(posted,
        (std::vector<std::string>{Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillShow,
            Keyboard::kDidShow, Keyboard::kWillHide, Keyboard::kDidHide}));
    // The second show begins where it ends, since the keyboard is already up when focus moves to
    // the other field.
    EXPECT_EQ(begins, (std::vector<Rect>{hidden, hidden, shown, shown, shown, shown}));
    EXPECT_EQ(ends, (std::vector<Rect>{shown, shown, shown, shown, hidden, hidden}));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, TypingAsksTheDelegateWithUtf16RangesAndEndEditingResigns)
{
    struct Limit : TextFieldDelegate {
        std::vector<std::pair<base::Utf16Range, std::string>> asked;
        bool shouldChangeCharactersInRange(TextField& f, base::Utf16Range r, const std::string& s) override
        {
            asked.emplace_back(r, s);
            // Gives the length in UTF-16 units after the change. With "😀a" (2 + 1 units) in the
            // field, adding "bcd" gives 3 - 0 + 3 = 6, which is refused.
            return base::utf16Length(f.text()) - r.length + base::utf16Length(s) <= 4;
        }
    };
    auto limit = std::make_shared<Limit>();
    first->setDelegate(limit);
    int changed = 0;
    first->addTarget(EditingChanged, [&](Control&) { ++changed; });
    ui.tap(first);
    ui.type("😀a");
    ui.type("bcd");
    EXPECT_EQ(first->text(), "😀a") << "a change past four units is refused";
    ui.press(Key::Backspace);
    ui.press(Key::Backspace);
    EXPECT_EQ(first->text(), "");
    // Each `type` call asks once for its whole string and each backspace once, which makes four.
    // The assertion also guards the indexing below.
    ASSERT_EQ(limit->asked.size(), 4u);
    EXPECT_EQ(limit->asked[1].first, (base::Utf16Range{3, 0}));
    EXPECT_EQ(limit->asked[3].first, (base::Utf16Range{0, 2})) << "the emoji goes as one character";
    // One insertion and two deletions; the refused "bcd" sends no event.
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_FALSE(first->isFirstResponder());
}

TEST_F(KeyboardTest, RemovingAnUnrelatedViewKeepsTheFieldEditingAndTheKeyboardUp)
{
    ui.tap(first);
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // `second` leaves the window and joins a view outside it, but it is not the one being edited,
    // so focus must stay with `first`.
    second->removeFromSuperview();
    auto holder = std::make_shared<View>(Rect(0, 0, 10, 10));
    holder->addSubview(second);
    ui.settle();
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, AFieldLeavingTheWindowStopsEditingAndHidesTheKeyboard)
{
    // Refusing to end editing does not keep a field that is off screen as first responder.
    struct Refuses : TextFieldDelegate {
        bool textFieldShouldEndEditing(TextField&) override { return false; }
    };
    auto refuses = std::make_shared<Refuses>();
    auto offWindow = std::make_shared<View>();
    struct Case {
        const char* name;
        std::function<void(NavigationController&, const std::shared_ptr<View>&)> leave;
    };
    const Case cases[] = {
        {"popped", [](NavigationController& nav, const auto&) { nav.popViewController(true); }},
        {"its view moved under a view off the window",
            [&](NavigationController&, const std::shared_ptr<View>& field) {
                // Moves the field's superview, not the field, so the field leaves the window
                // through an ancestor.
                offWindow->addSubview(field->superview());
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<ViewController>();
        auto field = std::make_shared<TextField>(Rect(20, 100, 300, 40));
        // The box stands between the screen's view and the field, so that the second case can
        // carry the field away without touching the screen's view.
        auto box = std::make_shared<View>(Rect(0, 0, 375, 300));
        box->addSubview(field);
        screen->view()->addSubview(box);
        field->setDelegate(refuses);
        int ended = 0;
        field->addTarget(EditingDidEnd, [&](Control&) { ++ended; });
        // The navigation controller needs a root below `screen`, or the pop would have nothing to
        // go back to.
        auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        window->setRootViewController(nav);
        // Not animated, so that the field is in the window by the time it is asked to become first
        // responder.
        nav->pushViewController(screen, false);
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible());

        c.leave(*nav, field);
        ui.settle();
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
        EXPECT_FALSE(Keyboard::shared().isVisible());
        // The end event still arrives, and just once, although the delegate refused.
        EXPECT_EQ(ended, 1);
        // `posted` runs on across both cases, so only its last entry is compared.
        EXPECT_EQ(posted.back(), Keyboard::kDidHide);
    }
}

TEST_F(KeyboardTest, AnInputViewShowsWhereTheKeysWouldBeAndTakesTaps)
{
    auto panel = std::make_shared<View>(Rect(0, 0, 375, 200));
    auto key = Button::make(ButtonType::Custom, Rect(10, 10, 40, 40));
    int taps = 0;
    key->addTarget(TouchUpInside, [&taps](Control&) { ++taps; });
    panel->addSubview(key);
    first->inputView = panel;
    ui.tap(first);
    ui.settle();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // The keyboard takes the panel's height instead of `kHeight`: its top is at 667 - 200 = 467.
    EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 667 - 200, 375, 200));
    EXPECT_EQ(ui.frameOf(*panel), Keyboard::shared().frame());
    EXPECT_TRUE(ui.tap(key));
    EXPECT_EQ(taps, 1);
    // Tapping a control in the panel must not take focus from the field, or the panel would go
    // down under the tap.
    EXPECT_TRUE(first->isFirstResponder());

    // Back to the keys: the panel leaves the screen.
    first->inputView = nullptr;
    // While the field is editing, a new `inputView` is taken up by this call; the checks after it
    // do not wait for the UI to settle.
    first->reloadInputViews();
    EXPECT_EQ(panel->window(), nullptr);
    EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight));

    first->inputView = panel;
    first->reloadInputViews();
    EXPECT_NE(panel->window(), nullptr);
    first->resignFirstResponder();
    // On resigning, the panel is expected off the window only once the hiding has settled.
    ui.settle();
    EXPECT_EQ(panel->window(), nullptr);
}

// A field outside the screens' views (a reply bar on a backdrop of the window) is editing, with the
// keys or a panel in their place, when a screen opens: the keyboard goes down first, so the new
// screen's controls at the bottom are not under it.
TEST_F(KeyboardTest, APresentedOrPushedScreenEndsEditingFirst)
{
    auto panel = std::make_shared<View>(Rect(0, 0, 375, 200));
    struct Case {
        const char* name;
        bool present;
        std::shared_ptr<View> inputView;
    };
    const Case cases[] = {
        {"presented over the keys", true, nullptr},
        {"presented over a panel", true, panel},
        {"pushed over the keys", false, nullptr},
        {"pushed over a panel", false, panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        window->setRootViewController(nav);
        // The field is a subview of the window itself, next to the root screen's view, so it is
        // brought in front of the new root for the tap to reach it.
        window->bringSubviewToFront(first);
        // Set in each case because `first` is shared: null also clears the panel left by the case
        // before.
        first->inputView = c.inputView;
        ui.tap(first);
        ui.settle();
        ASSERT_TRUE(first->isFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible());

        auto screen = std::make_shared<ViewController>();
        // The button starts at 667 - 44 - 60 = 563 in its screen's view, below the panel's top at
        // 467, so a panel still up would cover it.
        auto bottom = Button::make(ButtonType::Custom, Rect(0, 667 - 44 - 60, 375, 60));
        int taps = 0;
        bottom->addTarget(TouchUpInside, [&taps](Control&) { ++taps; });
        screen->view()->addSubview(bottom);
        if (c.present)
            nav->presentViewController(screen, true);
        else
            nav->pushViewController(screen, true);
        ui.settle();
        EXPECT_FALSE(first->isFirstResponder());
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_EQ(panel->window(), nullptr);
        ui.tap(bottom);
        EXPECT_EQ(taps, 1);
        // A presented screen is dismissed before the next case; a pushed one goes with its
        // navigation controller when the next case sets a new root.
        if (c.present)
            nav->dismissViewController(false);
        ui.settle();
    }
}

} // namespace
