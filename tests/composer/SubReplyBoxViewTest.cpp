#include "support/UIDriver.h"

#include "composer/public/SubReplyBoxView.h"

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
    ASSERT_TRUE(ui.tap(bar->faceBtn));
    EXPECT_FALSE(bar->faceBtn->isSelected());
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(text->inputView, nullptr);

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
        EXPECT_EQ(text->selectedRange(), (base::Utf16Range{c.caret, 0}));
    }
}

} // namespace
