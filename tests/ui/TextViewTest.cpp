/*
 * Types into a text view through simulated taps and keys, and checks its text, selection, delegate
 * calls, fitting height, scrolling and keyboard notifications. Log is the delegate: it notes the
 * calls in order, and its length limit decides whether a change is let through. SetUp puts the
 * view in a key window but does not start editing, so a test taps the view before it types. Tests
 * clear log->calls just before the step they look at, because the log otherwise holds what earlier
 * steps added.
 */
#include "ui/TextView.h"
#include "base/NotificationCenter.h"
#include "support/UIDriver.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using velmora::test::UITest;
using namespace ui;

class Log : public TextViewDelegate {
public:
    std::vector<std::string> calls;
    // The range and replacement text of each question, including those answered with no.
    std::vector<std::pair<base::Utf16Range, std::string>> asked;
    size_t limit = 100;
    bool shouldChangeTextInRange(TextView& view, base::Utf16Range range, const std::string& text) override
    {
        asked.emplace_back(range, text);
        calls.push_back("should");
        // The length the text would have after the change, in UTF-16 units. The range must lie
        // within the text, or the subtraction would take off too much. With "z\n" and a limit of
        // 3, adding "y" gives 3 and passes, while "long" gives 6 and is refused.
        return base::utf16Length(view.text()) - range.length + base::utf16Length(text) <= limit;
    }
    void textViewDidChange(TextView&) override { calls.push_back("change"); }
    void textViewDidChangeSelection(TextView&) override { calls.push_back("selection"); }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("begin"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("end"); }
};

class TextViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<Window>();
        text = std::make_shared<TextView>(Rect(10, 80, 300, 120));
        text->setFont(gfx::Font::systemFont(15));
        log = std::make_shared<Log>();
        text->setDelegate(log);
        window->addSubview(text);
        window->makeKeyAndVisible();
        ui.settle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> text;
    std::shared_ptr<Log> log;
};

TEST_F(TextViewTest, TypesAtTheCaretDeletesWholeCharactersAndHonoursTheVeto)
{
    ASSERT_TRUE(ui.tap(text));
    ASSERT_TRUE(text->isFirstResponder());
    ui.type("ab");
    ui.press(Key::Return);
    ui.type("😀");
    EXPECT_EQ(text->text(), "ab\n😀");
    // Two letters, the line break and two units for the emoji make 5.
    EXPECT_EQ(text->selectedRange(), (base::Utf16Range{5, 0}));
    // In the middle: the caret moves after the insertion.
    text->setSelectedRange({1, 0});
    ui.type("X");
    EXPECT_EQ(text->text(), "aXb\n😀");
    EXPECT_EQ(text->selectedRange(), (base::Utf16Range{2, 0}));
    text->setSelectedRange({6, 0});
    ui.press(Key::Backspace);
    EXPECT_EQ(text->text(), "aXb\n");
    EXPECT_EQ(log->asked.back().first, (base::Utf16Range{4, 2})) << "the emoji goes as one character";
    // A selection is replaced as a whole.
    text->setSelectedRange({0, 3});
    ui.type("z");
    EXPECT_EQ(text->text(), "z\n");

    log->limit = 3;
    log->calls.clear();
    // The four letters arrive as one change, so there is one question and the text takes all of
    // them or none.
    ui.type("long");
    EXPECT_EQ(text->text(), "z\n") << "vetoed";
    EXPECT_EQ(log->calls, (std::vector<std::string>{"should"}));
    ui.type("y");
    EXPECT_EQ(text->text(), "zy\n");
    // The first "should" is left from the refused text. For the accepted one the selection is
    // reported before the change.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"should", "should", "selection", "change"}));

    // A backspace with nothing before the caret changes nothing, yet the delegate is asked.
    text->setSelectedRange({0, 0});
    log->calls.clear();
    ui.press(Key::Backspace);
    EXPECT_EQ(text->text(), "zy\n");
    // The empty range passes the limit, yet neither a selection nor a change is reported after it.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"should"}));
    EXPECT_EQ(log->asked.back().first, (base::Utf16Range{0, 0}));
    EXPECT_EQ(log->asked.back().second, "");

    // Code changes call nobody.
    log->calls.clear();
    text->setText("set");
    EXPECT_TRUE(log->calls.empty());
    window->endEditing(true);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"end"}));
}

TEST_F(TextViewTest, FittingHeightGrowsOneLineAtATime)
{
    const double line = text->font().lineHeight();
    // The height of the empty text is the base for the cases below. The 0 passed as height does
    // not cap the result.
    const double one = text->sizeThatFits({300, 0}).height;
    EXPECT_GE(one, std::ceil(line + 16) - 1) << "empty text still has a line";
    // A trailing line break opens a line of its own, so "a\n" counts as 2. A lines value of 0
    // marks the wrapping text, whose exact line count depends on the font.
    struct Case {
        std::string text;
        int lines;
    };
    const std::vector<Case> cases{
        {"一", 1}, {"a\nb", 2}, {"a\n", 2}, {"a\nb\nc", 3},
        {std::string(200, 'w'), 0}, // wraps: more than three lines at 300 points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text->setText(c.text);
        // The base already holds one line, so "a\nb\nc" must add two line heights. The tolerance
        // of 2 points leaves room for rounding.
        double h = text->sizeThatFits({300, 0}).height;
        if (c.lines > 0)
            EXPECT_NEAR(h - one, (c.lines - 1) * line, 2);
        else
            EXPECT_GT(h - one, 3 * line);
        ui.settle();
        EXPECT_EQ(text->contentSize().height, h);
        // The caret after the last character is on the last line.
        Rect caret = text->caretRectForPosition(base::utf16Length(c.text));
        // The last line ends 8 points above the bottom of the fitted height, so the caret's bottom
        // must lie within one line height above that, give or take a point.
        EXPECT_LE(caret.maxY(), h - 8 + 1);
        EXPECT_GE(caret.maxY(), h - 8 - line);
    }
}

TEST_F(TextViewTest, TypingPastTheBottomScrollsTheCaretIntoView)
{
    ui.tap(text);
    // Twelve lines and the empty one after them are higher than the 120-point view.
    for (int i = 0; i < 12; ++i) {
        ui.type("line");
        ui.press(Key::Return);
    }
    ui.settle();
    EXPECT_GT(text->contentSize().height, text->bounds().height());
    // The caret is in content coordinates, so it is compared with the part of the content in view:
    // from the offset to the offset plus the view's height.
    Rect caret = text->caretRectForPosition(text->selectedRange().location);
    EXPECT_GT(text->contentOffset().y, 0);
    EXPECT_LE(caret.maxY(), text->contentOffset().y + text->bounds().height());
    EXPECT_GE(caret.minY(), text->contentOffset().y);
}

TEST_F(TextViewTest, SwappingTheInputViewPostsShowWithTheNewFrame)
{
    std::vector<std::string> posted;
    std::vector<Rect> ends;
    std::vector<base::ObserverToken> tokens;
    for (const char* name :
        {Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillHide, Keyboard::kDidHide}) {
        // One observer per name writes to the same two vectors, so posted and ends stay in step:
        // entry i of one belongs to entry i of the other.
        tokens.push_back(
            base::NotificationCenter::defaultCenter().addObserver(name, [&](const base::Notification& n) {
                posted.push_back(n.name);
                ends.push_back(Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey));
            }));
    }
    text->reloadInputViews(); // not editing: nothing
    ui.tap(text);
    auto faces = std::make_shared<View>(Rect(0, 0, 375, 260));
    // The new view takes effect with reloadInputViews, and 260 points against the keyboard's 216
    // make the change of frame visible.
    text->inputView = faces;
    text->reloadInputViews();
    ui.settle();
    text->inputView = nullptr;
    text->reloadInputViews();
    ui.settle();
    text->resignFirstResponder();
    ui.settle();
    // On a screen 667 points high the keyboard's top is at 451 and the panel's at 407. Hiding ends
    // with the frame just below the screen, still 216 high because the keyboard was the last one
    // shown.
    const Rect keyboard(0, 667 - 216, 375, 216), panel(0, 667 - 260, 375, 260), gone(0, 667, 375, 216);
    // A swap posts another show pair with no hide between, so observers must expect several shows
    // before one hide.
    EXPECT_EQ(posted,
        (std::vector<std::string>{Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillShow,
            Keyboard::kDidShow, Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillHide,
            Keyboard::kDidHide}));
    EXPECT_EQ(ends, (std::vector<Rect>{keyboard, keyboard, panel, panel, keyboard, keyboard, gone, gone}));
    EXPECT_EQ(log->calls.front(), "begin");
}

} // namespace
