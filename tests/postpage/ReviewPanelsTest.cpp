/*
 * Checks two dialogs by tapping them in a real window: a panel for passing or rejecting something,
 * and a dialog for choosing how long to mute. Both report through a delegate, played here by small
 * recorders that note what they were told and can remove the dialog or decline to answer. The
 * review panel keeps its choice in its own buttons, whereas the mute choice is shared by all mute
 * dialogs, so building or tapping one changes what another reads.
 */
#include "support/UIDriver.h"

#include "postpage/menu/ProhibitTalkView.h"
#include "postpage/review/ReviewView.h"

#include "core/util/QLLocalizable.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Records each answer with the sender's class name. With removes set, it takes the panel off
// screen from inside the callback, the hardest moment for the panel to lose its parent.
class Reviewer : public ReviewViewDelegate {
public:
    std::vector<std::string> heard;
    bool removes = false;
    void clickYES(ui::View& sender) override { heard.push_back("yes " + UIDriver::className(sender)); }
    void clickNO(ui::View& sender) override
    {
        heard.push_back("no " + UIDriver::className(sender));
        if (removes)
            sender.removeFromSuperview();
    }
};

// The respondsTo methods model optional delegate methods: with answers false, the dialog must not
// make the matching call.
class Muter : public ProhibitTalkViewDelegate {
public:
    bool answers = true;
    std::vector<int64_t> okMinutes;
    int closed = 0;
    // The duration is not passed along; the delegate reads it back from the dialog during the
    // call.
    void clickOk(ProhibitTalkView& dialog) override { okMinutes.push_back(dialog.getMinuteBySelectTag()); }
    bool respondsToClickOk() const override { return answers; }
    // The dialog leaves closing to its delegate, so the removal happens here.
    void closeDialog(ProhibitTalkView& dialog) override
    {
        ++closed;
        dialog.removeFromSuperview();
    }
    bool respondsToCloseDialog() const override { return answers; }
};

class ReviewPanelsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window and its views go before the base fixture is torn down.
        window.reset();
        UITest::TearDown();
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(ReviewPanelsTest, ReviewChoiceIsOneSwitch)
{
    auto panel = ReviewView::make({30, 200, 315, 250});
    auto reviewer = std::make_shared<Reviewer>();
    panel->delegate = reviewer;
    window->addSubview(panel);
    ui.settle();

    // Read from the panel as built, when pass is selected; the check after the loop makes sure it
    // differs from white, or the colour comparisons would prove nothing.
    const ui::Color green = panel->passBtn->backgroundColor();
    const ui::Color white = ui::Color::white(1);
    const ui::Color locked = ui::Color::rgb(193, 193, 193);
    // Steps run in order on one panel, each starting from the state the last one left. From pass
    // selected, tapping pass selects reject, and tapping pass again brings it back.
    struct Step {
        const char* tap; // empty: as built
        bool passSelected;
    } steps[] = {
        {"", true},
        // Tapping the selected choice hands the selection to the other.
        {"审核通过", false},
        {"审核通过", true},
        {"审核不通过", false},
        {"审核不通过", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tap);
        if (*step.tap) {
            ASSERT_TRUE(ui.tap(step.tap));
        }
        EXPECT_EQ(panel->passBtn->isSelected(), step.passSelected);
        EXPECT_EQ(panel->noPassBtn->isSelected(), !step.passSelected);
        // A reason can be typed only while reject is selected; otherwise the field is locked and
        // grey.
        EXPECT_EQ(panel->textView->editable, !step.passSelected);
        EXPECT_EQ(panel->textView->backgroundColor(), step.passSelected ? locked : white);
        EXPECT_EQ(panel->passBtn->backgroundColor(), step.passSelected ? green : white);
        EXPECT_EQ(panel->noPassBtn->backgroundColor(), step.passSelected ? white : green);
    }
    EXPECT_NE(green, white);

    ASSERT_TRUE(ui.tap("确认"));
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(reviewer->heard, (std::vector<std::string>{"yes ReviewView", "no ReviewView"}));

    // The owner drops the panel from its answer: the panel lives to the end of the tap.
    reviewer->removes = true;
    std::weak_ptr<ReviewView> weak = panel;
    // The window's reference is now the one keeping the panel, and the delegate drops it in the
    // middle of the tap.
    panel.reset();
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(weak.lock(), nullptr);
    EXPECT_EQ(reviewer->heard.size(), 3u);

    auto orphan = ReviewView::make({30, 200, 315, 250});
    orphan->delegate = reviewer;
    window->addSubview(orphan);
    // The panel must not own its delegate: releasing the reviewer here leaves the panel with
    // nobody to call.
    reviewer.reset();
    EXPECT_TRUE(ui.tap("确认")) << "a panel whose owner is gone stays quiet";
}

TEST_F(ReviewPanelsTest, ReviewPanelLaysOutByItsWidth)
{
    auto cover = std::make_shared<ui::View>(ui::Screen::main().bounds());
    cover->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    window->addSubview(cover);
    auto panel = ReviewView::make({0, 0, 270, 300});
    cover->addSubview(panel);
    ui.settle();
    const double u = 30;
    EXPECT_EQ(panel->topLabel->frame(), (ui::Rect{10, 5, 135, u}));
    // The two choices share the width left by 10 margins and a 5 gap: (270 - 10 - 10 - 5) / 2 =
    // 122.5, so the second starts at 10 + 122.5 + 5 = 137.5.
    EXPECT_EQ(panel->passBtn->frame(), (ui::Rect{10, 40, 122.5, u}));
    EXPECT_EQ(panel->noPassBtn->frame(), (ui::Rect{137.5, 40, 122.5, u}));
    // The field starts 5 below the choices, 40 + 30 + 5 = 75, and its width is 270 less both
    // margins.
    EXPECT_EQ(panel->textView->frame().y(), 75);
    EXPECT_EQ(panel->textView->frame().width(), 250);
    EXPECT_LE(panel->textView->frame().maxY(), panel->bottonLabel->frame().y());
    // The bottom buttons split the width in half, 135 each, and end at the panel's lower edge, 270
    // + 30 = 300. The divider sits on their shared edge.
    EXPECT_EQ(panel->confirmBtn->frame(), (ui::Rect{0, 270, 135, u}));
    EXPECT_EQ(panel->cancelBtn->frame(), (ui::Rect{135, 270, 135, u}));
    EXPECT_EQ(panel->fenge2->frame(), (ui::Rect{135, 270, 1, u}));
    EXPECT_EQ(panel->textView->placeholder(), "不通过的原因(必填)");
    EXPECT_TRUE(ui.snapshot(home() + "/review-panel.png"));
}

TEST_F(ReviewPanelsTest, MuteDurationFollowsTheChosenButton)
{
    auto dialog = ProhibitTalkView::initPTView();
    auto muter = std::make_shared<Muter>();
    dialog->prohibitTalkViewDelegate = muter;
    window->addSubview(dialog);
    ui.settle();
    const ui::Color orange = ui::Color::rgb(255, 139, 0);
    const ui::Color grey = ui::Color::rgb(220, 221, 221);

    // One day is chosen when the dialog is built.
    EXPECT_EQ(dialog->getMinuteBySelectTag(), 1440);
    EXPECT_EQ(dialog->timeButton(0)->borderColor(), orange);

    // Minutes are days times 1440: a week is 7 * 1440 = 10080, a month counts as 30 days, 43200,
    // and "永久" is a finite 3000 days, 4320000. One day comes last so that it is chosen by a tap
    // and not just by default.
    struct Case {
        const char* title;
        size_t index;
        int64_t minutes;
    } cases[] = {
        {"3天", 1, 4320},
        {"1个星期", 2, 10080},
        {"1个月", 3, 43200},
        {"永久", 4, 4320000},
        {"1天", 0, 1440},
    };
    size_t previous = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ui.tap(c.title));
        // Tags run from 100 to 104 in button order, which makes the 105 used further down the
        // first value past the table.
        EXPECT_EQ(dialog->timeButton(c.index)->tag(), 100 + static_cast<int>(c.index));
        EXPECT_EQ(dialog->timeButton(c.index)->borderColor(), orange);
        // The button chosen before must lose its highlight; if the same one were chosen twice it
        // would rightly stay orange.
        if (previous != c.index) {
            EXPECT_EQ(dialog->timeButton(previous)->borderColor(), grey);
        }
        ASSERT_TRUE(ui.tap("确定"));
        EXPECT_EQ(muter->okMinutes.back(), c.minutes);
        previous = c.index;
    }

    // A tag outside the table reads as one day.
    dialog->timeButton(2)->setTag(105);
    // Passes the retagged button straight to the handler, so the choice comes from the tag and not
    // from the button's position.
    dialog->selectTime(*dialog->timeButton(2));
    EXPECT_EQ(dialog->getMinuteBySelectTag(), 1440);
}

TEST_F(ReviewPanelsTest, MuteChoiceIsSharedAndOutlivesItsDialog)
{
    // Plain construction makes no choice, unlike initPTView, so this reads the fallback of one
    // day.
    EXPECT_EQ(std::make_shared<ProhibitTalkView>()->getMinuteBySelectTag(), 1440) << "nothing chosen yet";
    auto first = ProhibitTalkView::initPTView();
    window->addSubview(first);
    ui.settle();
    ASSERT_TRUE(ui.tap("1个月"));
    first->removeFromSuperview();
    auto lone = std::make_shared<ProhibitTalkView>();
    // With the dialog that was tapped released, the month can only come from state kept outside
    // it.
    first.reset();
    EXPECT_EQ(lone->getMinuteBySelectTag(), 43200) << "another mute dialog reads the same choice";

    // Building a dialog chooses one day again for all of them.
    auto second = ProhibitTalkView::initPTView();
    EXPECT_EQ(lone->getMinuteBySelectTag(), 1440);
}

TEST_F(ReviewPanelsTest, MuteDialogClosesOnlyThroughADelegateThatAnswers)
{
    auto dialog = ProhibitTalkView::initPTView();
    auto muter = std::make_shared<Muter>();
    muter->answers = false;
    dialog->prohibitTalkViewDelegate = muter;
    window->addSubview(dialog);
    ui.settle();
    // Centred in a 375 by 667 screen: (375 - 260) / 2 = 57.5 and (667 - 250) / 2 = 208.5.
    EXPECT_EQ(dialog->view->frame(), (ui::Rect{57.5, 208.5, 260, 250}));
    EXPECT_TRUE(ui.snapshot(home() + "/mute-dialog.png"));

    // Both buttons still accept the tap, but with a delegate that declines, nothing is reported
    // and the dialog stays up.
    ASSERT_TRUE(ui.tap(dialog->closeButton()));
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_NE(ui.findClass<ProhibitTalkView>(), nullptr);
    EXPECT_TRUE(muter->okMinutes.empty());

    // Flipped on the same delegate without setting it again, so the dialog has to ask at the time
    // of each tap and not remember an earlier answer.
    muter->answers = true;
    ASSERT_TRUE(ui.tap(dialog->closeButton()));
    EXPECT_EQ(muter->closed, 1);
    // The test still holds the dialog, so this shows it has left the screen, not that it was
    // destroyed.
    EXPECT_EQ(ui.findClass<ProhibitTalkView>(), nullptr);
}

} // namespace
