#include "support/UIDriver.h"

#include "channeladmin/public/GZOpproveView.h"

#include "core/util/QLLocalizable.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// A page that reviews with both dialogs: one pair of methods answers the pass / reject dialog.
class ReviewPage : public GZOpproveViewDelegate, public GZOpproveView2Delegate {
public:
    std::vector<std::string> heard;
    void clickYES(ui::View& sender) override { heard.push_back("yes " + UIDriver::className(sender)); }
    void clickNO(ui::View& sender) override { heard.push_back("no " + UIDriver::className(sender)); }
    void clickYesWithView(GZOpproveView2& view) override
    {
        heard.push_back("confirm " + view.textView->text());
    }
    void clickNoWithView(GZOpproveView2& view) override
    {
        heard.push_back("cancel");
        view.textView->setText("");
    }
};

class OpproveViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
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
        EXPECT_LE(button->frame().maxY(), 175);
    }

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
    EXPECT_LE(dialog->textView->frame().maxY(), dialog->noteLabel()->frame().y());
    EXPECT_LE(dialog->noteLabel()->frame().maxY(), dialog->yesBtn()->frame().y());
    EXPECT_GT(dialog->textView->frame().height(), 100);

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

} // namespace
