/*
 * Tests two review dialogs: one answers pass or reject with two buttons, the other collects a
 * typed reason before it is confirmed. A single page object serves as delegate to both and logs
 * each call as text, so a test can compare the order of the calls along with their content. The
 * interactive tests put a dialog into a window over a dimming cover and tap it by its visible
 * text. The layout test needs no window: it builds dialogs of several sizes and checks frames
 * derived from width and height.
 */
#include "support/UIDriver.h"

#include "channeladmin/public/GZOpproveView.h"

#include "core/util/QLLocalizable.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// A page that reviews with both dialogs: one pair of methods answers the pass / reject dialog.
class ReviewPage : public GZOpproveViewDelegate, public GZOpproveView2Delegate {
public:
    std::vector<std::string> heard;
    // The sender arrives as a plain view; logging its class shows that the dialog passes itself
    // and not the tapped button.
    void clickYES(ui::View& sender) override { heard.push_back("yes " + UIDriver::className(sender)); }
    void clickNO(ui::View& sender) override { heard.push_back("no " + UIDriver::className(sender)); }
    void clickYesWithView(GZOpproveView2& view) override
    {
        // The text is read during the call, so the log keeps the reason even after a later cancel
        // clears the field.
        heard.push_back("confirm " + view.textView->text());
    }
    void clickNoWithView(GZOpproveView2& view) override
    {
        heard.push_back("cancel");
        // The page clears the field through the reference it is given, and the rejection test sees
        // the result in the dialog.
        view.textView->setText("");
    }
};

class OpproveViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The tests look up buttons and labels by their Chinese text, so the language must not
        // depend on the machine.
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // The dimming cover the page puts behind its dialogs.
        auto cover = std::make_shared<ui::View>(ui::Screen::main().bounds());
        cover->setBackgroundColor(ui::Color::black().withAlpha(0.7));
        window->addSubview(cover);
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, taking its hold on the dialogs
        // with it.
        window.reset();
        UITest::TearDown();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ReviewPage> page = std::make_shared<ReviewPage>();
};

TEST_F(OpproveViewTest, PassOrRejectReachTheDelegate)
{
    // Framed as the post page frames it on a 375-point screen.
    auto dialog = GZOpproveView::make({30, 222, 315, 175});
    dialog->delegate = page;
    window->addSubview(dialog);
    ui.settle();
    ASSERT_NE(ui.findText("审核认证"), nullptr);
    EXPECT_TRUE(ui.snapshot(home() + "/opprove.png"));

    ASSERT_TRUE(ui.tap("审核通过"));
    ASSERT_TRUE(ui.tap("审核不通过"));
    EXPECT_EQ(page->heard, (std::vector<std::string>{"yes GZOpproveView", "no GZOpproveView"}));
    // Both buttons stay inside the dialog, below its title.
    for (const auto& button : {dialog->yesBtn(), dialog->noBtn()}) {
        EXPECT_GE(button->frame().y(), dialog->titleLabel()->frame().maxY());
        // Button frames are in the dialog's own coordinates, so the limit is its height of 175 and
        // not its bottom edge in the window, 222 + 175 = 397.
        EXPECT_LE(button->frame().maxY(), 175);
    }

    // The fixture lets go of the page here; the button must still take a tap afterwards.
    page.reset();
    EXPECT_TRUE(ui.tap("审核通过")) << "without its owner the dialog stays quiet";
}

TEST_F(OpproveViewTest, RejectionDialogCarriesTheTypedReason)
{
    auto dialog = GZOpproveView2::make({30, 222, 315, 255});
    dialog->delegate = page;
    window->addSubview(dialog);
    ui.settle();
    EXPECT_EQ(dialog->textView->placeholder(), "不通过原因(必填)");
    ASSERT_NE(ui.findText("注:审核结果不可修改"), nullptr);
    ASSERT_NE(ui.findText("审核不通过"), nullptr);
    // The reason sits above the note, the note above the buttons.
    EXPECT_LE(dialog->textView->frame().maxY(), dialog->tipLabel()->frame().y());
    EXPECT_LE(dialog->tipLabel()->frame().maxY(), dialog->yesBtn()->frame().y());
    // At a height of 255 the field gets 255 / 2 - 20 = 107.5 points.
    EXPECT_GT(dialog->textView->frame().height(), 100);

    // The tap gives the field the focus, so the typed text goes there.
    ASSERT_TRUE(ui.tap(dialog->textView));
    ui.type("资料不全");
    // The keyboard covers the buttons until the typing ends.
    dialog->textView->resignFirstResponder();
    ui.settle();
    EXPECT_TRUE(ui.snapshot(home() + "/opprove-reject.png"));
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(page->heard, (std::vector<std::string>{"confirm 资料不全", "cancel"}));
    EXPECT_EQ(dialog->textView->text(), "");
}

// Placed from the dialog's own size, whatever the page gives it.
TEST_F(OpproveViewTest, BothDialogsLayOutFromTheirSize)
{
    using R = ui::Rect;
    // At 260 by 120 the title is 40 high and the buttons are 100 wide, at x 20 and 140, running
    // from y 71 to 111. That leaves gaps of 20 at both sides and between them.
    for (const R size : {R{0, 0, 315, 175}, R{0, 0, 260, 120}}) {
        const double w = size.width();
        const double h = size.height();
        SCOPED_TRACE(w);
        auto review = GZOpproveView::make(size);
        // Layout is called directly because these dialogs are in no window that would trigger it.
        review->layoutSubviews();
        EXPECT_EQ(review->titleLabel()->frame(), (R{0, 0, w, h / 3}));
        EXPECT_EQ(review->marginLagel()->frame(), (R{0, h / 3, w, 1}));
        EXPECT_EQ(review->yesBtn()->frame(), (R{20, h / 3 + 31, (w - 60) / 2, 40}));
        EXPECT_EQ(review->noBtn()->frame(), (R{40 + (w - 60) / 2, h / 3 + 31, (w - 60) / 2, 40}));
        EXPECT_EQ(review->yesBtn()->backgroundColor(), ui::Color::rgb(52, 181, 28));
        EXPECT_EQ(review->noBtn()->backgroundColor(), ui::Color::rgb(238, 238, 238));
    }
    // At 280 by 200 the parts stack without gaps: title to 50, reason to 130, note to 150, buttons
    // to 200.
    for (const R size : {R{0, 0, 315, 255}, R{0, 0, 280, 200}}) {
        const double w = size.width();
        const double h = size.height();
        SCOPED_TRACE(w);
        auto reason = GZOpproveView2::make(size);
        reason->layoutSubviews();
        EXPECT_EQ(reason->titleLabel()->frame(), (R{0, 0, w, h / 4}));
        EXPECT_EQ(reason->textView->frame(), (R{20, h / 4, w - 40, h / 2 - 20}));
        EXPECT_EQ(reason->tipLabel()->frame(), (R{20, h / 4 + h / 2 - 20, w - 40, 20}));
        EXPECT_EQ(reason->yesBtn()->frame(), (R{0, h - h / 4, w / 2, h / 4}));
        EXPECT_EQ(reason->noBtn()->frame(), (R{w / 2, h - h / 4, w / 2, h / 4}));
        // Both separators show over the buttons.
        EXPECT_EQ(reason->lineOne()->frame(), (R{0, h - h / 4, w, 1}));
        EXPECT_EQ(reason->lineTwo()->frame(), (R{w / 2, h - h / 4, 1, h / 4}));
        const auto& parts = reason->subviews();
        const auto at = [&](const std::shared_ptr<ui::View>& v) {
            return std::find(parts.begin(), parts.end(), v) - parts.begin();
        };
        // Later subviews are drawn over earlier ones. The lines overlap the buttons' edges, so
        // they must come after them in the list to be visible.
        EXPECT_GT(at(reason->lineOne()), at(reason->yesBtn()));
        EXPECT_GT(at(reason->lineTwo()), at(reason->noBtn()));
    }
}

} // namespace
