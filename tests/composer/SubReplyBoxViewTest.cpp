/*
 * Checks a reply bar that works on a text view: it rides on the keyboard, swaps the ordinary keys
 * for a face keyboard, and inserts or deletes text at the caret. The fixture puts both into one
 * host view and connects them with setContentTV, after which the tests tap the bar's buttons or
 * call its methods directly. Positions are read in screen coordinates, once the keyboard has
 * settled.
 */
#include "support/UIDriver.h"

#include "composer/public/SubReplyBoxView.h"

#include "composer/public/KRVFaceScrollView.h"

#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <memory>

using namespace velmora::test;

namespace {

class SubReplyBoxViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // As a screen under a navigation bar.
        host = std::make_shared<ui::View>(ui::Rect{0, 64, 375, 603});
        window->addSubview(host);
        text = std::make_shared<ui::TextView>(ui::Rect{10, 69, 355, 200});
        host->addSubview(text);
        // Host coordinates: 563 here is 627 on screen, 64 lower, so the bar ends at the screen's
        // bottom edge of 667.
        bar = SubReplyBoxView::make({0, 603 - 40, 375, 40});
        bar->setContentTV(text);
        host->addSubview(bar);
        ui.settle();
    }

    // On screen.
    double barTop() const { return ui.frameOf(*bar).y(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<ui::TextView> text;
    std::shared_ptr<SubReplyBoxView> bar;
};

TEST_F(SubReplyBoxViewTest, RidesOnTheKeyboardAndDropsWhenItCloses)
{
    EXPECT_EQ(bar->keyboardBtn->frame(), (ui::Rect{375 - 50, 4, 50, 32}));
    // Something laid over the bar: the keyboard brings the bar back to the front.
    host->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 375, 603}));

    text->becomeFirstResponder();
    advance(1);
    ui.settle();
    EXPECT_EQ(barTop(), 667 - ui::Keyboard::kHeight - 40);
    EXPECT_EQ(host->subviews().back(), bar);

    ASSERT_TRUE(ui.tap(bar->faceBtn));
    EXPECT_TRUE(bar->faceBtn->isSelected());
    EXPECT_TRUE(text->isFirstResponder());
    // A second tap brings the ordinary keys back by clearing inputView, and the text view is still
    // first responder afterwards.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    EXPECT_FALSE(bar->faceBtn->isSelected());
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(text->inputView, nullptr);

    // Closed while the faces are up, the bar must also reset the face button, not just give up the
    // first responder.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    ASSERT_TRUE(ui.tap(bar->keyboardBtn));
    advance(1);
    ui.settle();
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_FALSE(bar->faceBtn->isSelected());
    EXPECT_EQ(barTop(), ui::Screen::main().size().height - 40);
}

TEST_F(SubReplyBoxViewTest, InsertsAtTheCaretAndKeepsASelection)
{
    struct Case {
        const char* text;
        base::Utf16Range selection;
        const char* after;
        size_t caret;
    } cases[] = {
        {"", {0, 0}, "[微笑]", 4},
        {"你好", {2, 0}, "你好[微笑]", 6},
        // The selection stays, after the inserted word.
        {"你好朋友", {1, 2}, "你[微笑]好朋友", 5},
        // Two units before the caret.
        {"😀ab", {2, 0}, "😀[微笑]ab", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text->setText(c.text);
        text->setSelectedRange(c.selection);
        bar->inputToInputTV("[微笑]");
        EXPECT_EQ(text->text(), c.after);
        // Caret and length count UTF-16 units. The word is four units long and goes in at the
        // selection's start, so {1, 2} ends at 1 + 4 = 5 with length 0, the selected characters
        // still following it; the emoji takes two units, giving 2 + 4 = 6.
        EXPECT_EQ(text->selectedRange(), (base::Utf16Range{c.caret, 0}));
    }
}

TEST_F(SubReplyBoxViewTest, TheFaceButtonSwapsInAFreshFaceKeyboard)
{
    text->becomeFirstResponder();
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    auto faces = std::dynamic_pointer_cast<KRVFaceScrollView>(text->inputView);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->frame().size, (ui::Size{375, KRVFaceScrollView::kHeight}));
    // The cast turns the bar's address into that of its delegate part, so that both sides compare
    // as the same pointer type.
    EXPECT_EQ(faces->delegate.lock().get(), static_cast<KRVFaceScrollViewDelegate*>(bar.get()));
    advance(1);
    ui.settle();
    // The keyboard is the faces' height now; the bar sits on it and the faces are on screen.
    EXPECT_EQ(ui::Keyboard::shared().frame().height(), KRVFaceScrollView::kHeight);
    EXPECT_EQ(barTop(), 667 - KRVFaceScrollView::kHeight - 40);
    EXPECT_EQ(ui.frameOf(*faces).y(), 667 - KRVFaceScrollView::kHeight);

    // A tap on a face puts its word at the caret.
    text->setText("好");
    text->setSelectedRange({1, 0});
    auto face = std::dynamic_pointer_cast<ui::Button>(faces->scrollView()->viewWithTag(1));
    ASSERT_TRUE(face);
    ASSERT_TRUE(ui.tap(face));
    EXPECT_EQ(text->text(), "好[撇嘴]");
    EXPECT_TRUE(text->isFirstResponder());

    // Faces again after the keys: a new keyboard.
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    EXPECT_EQ(text->inputView, nullptr);
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    // The local faces still owns the first keyboard, so a new one cannot have the same address and
    // the comparison really tells them apart.
    EXPECT_NE(text->inputView, faces);
    EXPECT_TRUE(std::dynamic_pointer_cast<KRVFaceScrollView>(text->inputView));

    ASSERT_TRUE(ui.tap(bar->keyboardBtn));
    ui.settle();
    EXPECT_EQ(text->inputView, nullptr);
    EXPECT_FALSE(bar->faceBtn->isSelected());
    EXPECT_EQ(barTop(), 667 - 40);
}

TEST_F(SubReplyBoxViewTest, FacesGoInAtTheCaretAndTheDeleteKeyTakesOneCharacter)
{
    // Neither this keyboard nor the button is put on screen; they serve as arguments, and the bar
    // changes its own text view.
    auto faces = KRVFaceScrollView::make({0, 0, 375, KRVFaceScrollView::kHeight});
    auto& keyboard = *faces;
    auto button = ui::Button::make();
    auto& key = *button;
    struct Case {
        const char* name;
        const char* text;
        base::Utf16Range selection;
        const char* faceName;
        const char* after;
    } cases[] = {
        // A selection is kept, after the word.
        {"selection kept", "你好朋友", {1, 2}, "f000.png", "你[微笑]好朋友"},
        {"caret at the end", "ab", {2, 0}, "f001.png", "ab[撇嘴]"},
        // Only the part before the first dot names the face.
        {"name with two dots", "ab", {0, 0}, "f001.png.png", "[撇嘴]ab"},
        {"no such face", "ab", {1, 0}, "f106x.png", "ab"},
        {"no dot", "ab", {1, 0}, "f000", "a[微笑]b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->setText(c.text);
        text->setSelectedRange(c.selection);
        // f106x matches no face, so nothing is inserted, while f000 without a dot is taken whole
        // and gives the same word as f000.png.
        bar->faceScrollViewSelectedFaceName(keyboard, c.faceName);
        EXPECT_EQ(text->text(), c.after);
    }

    // A face word goes one character at a time.
    text->setText("a[微笑]");
    text->setSelectedRange({5, 0});
    bar->faceScrollViewSelectedDeleteButton(keyboard, key);
    EXPECT_EQ(text->text(), "a[微笑");
    // The caret is not set again here: the first deletion moved it from 5 to 4, so this one takes
    // the character before the new place. At 0 there is nothing before it and the text stays.
    bar->faceScrollViewSelectedDeleteButton(keyboard, key);
    EXPECT_EQ(text->text(), "a[微");
    text->setSelectedRange({0, 0});
    bar->faceScrollViewSelectedDeleteButton(keyboard, key);
    EXPECT_EQ(text->text(), "a[微");
}

TEST_F(SubReplyBoxViewTest, StaysOnTheKeyboardWhenTheHostIsFittedUnderItsBarLater)
{
    // A screen that opens the keyboard while it still has the whole screen, then gets its place.
    host->setFrame({0, 0, 375, 667});
    bar->setFrame({0, 667 - 40, 375, 40});
    text->becomeFirstResponder();
    advance(1);
    ui.settle();
    EXPECT_EQ(barTop(), 667 - ui::Keyboard::kHeight - 40);
    // The host moves down 64 points and would carry the bar along, so the bar's place inside it
    // must shrink by 64 to keep the same height on screen.
    host->setFrame({0, 64, 375, 603});
    ui.settle();
    EXPECT_EQ(barTop(), 667 - ui::Keyboard::kHeight - 40);
}

} // namespace
