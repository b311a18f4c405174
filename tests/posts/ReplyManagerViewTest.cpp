/*
 * Drives the bar of reply actions through its life: sliding in from an anchor, reporting a choice
 * to its delegate, and going away after a choice or a tap beside it. The tests keep only weak
 * pointers to a shown bar, so an expired pointer proves that it was taken down and freed. Time
 * moves only through advance and settle, which lets them check the bar both during and after its
 * removal.
 */
#include "posts/public/ReplyManagerView.h"

#include "support/UIDriver.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

struct BarRecorder : ReplyManagerViewDelegate {
    std::vector<std::string> chosen;
    // Switches the delegate between one that takes the choice and one that declines it, which
    // leaves the bar open.
    bool answers = true;
    void replyManagerView(ReplyManagerView&, const std::string& title) override { chosen.push_back(title); }
    bool respondsToSelectedButtonTitle() const override { return answers; }
};

// Each place the bar is put, and whether an animation put it there.
class FrameLog : public ui::View {
public:
    struct Move {
        double x;
        bool animated;
        bool operator==(const Move&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Move& move)
        {
            return out << "x " << move.x << (move.animated ? " animated" : "");
        }
    };
    void setFrame(const ui::Rect& frame) override
    {
        // The move is noted before it is passed on, and a depth above zero means the call was made
        // inside an animation block.
        moves.push_back({frame.x(), ui::View::animationDepth() > 0});
        ui::View::setFrame(frame);
    }
    std::vector<Move> moves;
};

// A bar whose strip logs its moves: the buttons are carried over to the logging strip.
class LoggedBar : public ReplyManagerView {
public:
    using ReplyManagerView::ReplyManagerView;
    // Must be called before show, since it replaces the strip that show will move. The new strip
    // copies the old one's bounds, and adding the buttons to it takes them away from the old
    // strip.
    std::shared_ptr<FrameLog> logMoves()
    {
        auto log = std::make_shared<FrameLog>();
        log->setBounds(view_->bounds());
        for (const auto& button : buttons())
            log->addSubview(button);
        view_ = log;
        return log;
    }
};

const std::vector<std::string> kTitles = {"删除", "收藏", "评论"};

class ReplyManagerViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Shows a bar of the first `count` titles anchored at (300, 120); only the window holds it.
    std::weak_ptr<ReplyManagerView> show(size_t count = 3)
    {
        // The count must not exceed the three titles. The local pointer ends with this function,
        // so from then on the bar lives only as long as the window holds it.
        auto bar = std::make_shared<ReplyManagerView>(
            std::vector<std::string>(kTitles.begin(), kTitles.begin() + static_cast<long>(count)), recorder,
            ui::Point{300, 120});
        bar->show();
        ui.settle();
        return bar;
    }

    // The bar counts as shown only if it is alive and both it and its clipping frame are in a
    // window.
    bool shown(const std::weak_ptr<ReplyManagerView>& bar) const
    {
        auto live = bar.lock();
        return live && live->window() && live->bgView()->window();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<BarRecorder> recorder = std::make_shared<BarRecorder>();
};

TEST_F(ReplyManagerViewTest, TheBarIsSeventyPointsATitleAndSlidesInLeftwardsFromItsAnchor)
{
    for (size_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        const double width = 70.0 * static_cast<double>(count);
        auto bar = std::make_shared<LoggedBar>(
            std::vector<std::string>(kTitles.begin(), kTitles.begin() + static_cast<long>(count)), recorder,
            ui::Point{300, 120});
        auto log = bar->logMoves();
        bar->show();
        ui.settle();

        // The anchor is the top right corner; the clipping frame hides the strip until it slides in.
        EXPECT_EQ(bar->bgView()->frame(), (ui::Rect{300 - width, 120, width, 32}));
        EXPECT_TRUE(bar->bgView()->clipsToBounds());
        EXPECT_EQ(bar->panel()->frame(), (ui::Rect{0, 0, width, 32}));
        ASSERT_GE(log->moves.size(), 2u);
        // Only the last two moves matter, as setting up may place the strip before. With three
        // titles it is put at x 210 without animation, outside the frame, and then slides to 0.
        const std::vector<FrameLog::Move> last(log->moves.end() - 2, log->moves.end());
        EXPECT_EQ(last, (std::vector<FrameLog::Move>{{width, false}, {0, true}}));
        EXPECT_EQ(bar->buttons().back()->frame(), (ui::Rect{width - 70, 0, 70, 32}));
        bar->removeSelf();
    }
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(ReplyManagerViewTest, AChoiceIsReportedAndATapBesideReportsNothing)
{
    auto bar = show();
    ASSERT_TRUE(ui.tap(bar.lock()->buttons()[1]));
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"收藏"});
    // At 0.1 seconds the bar is still there and at 0.25 it is gone, so the removal takes time but
    // ends within that span.
    advance(0.1);
    EXPECT_TRUE(shown(bar));
    advance(0.15);
    EXPECT_TRUE(bar.expired());

    bar = show();
    // The point near the lower left corner is well clear of the bar, which spans x 90 to 300 and y
    // 120 to 152.
    ui.tapAt({20, ui::Screen::main().size().height - 20});
    EXPECT_TRUE(shown(bar));
    advance(0.25);
    EXPECT_TRUE(bar.expired());
    EXPECT_EQ(recorder->chosen.size(), 1u);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(ReplyManagerViewTest, ABarWhoseDelegateDoesNotAnswerStaysUntilATapBesideIt)
{
    for (const bool delegateGone : {false, true}) {
        SCOPED_TRACE(delegateGone);
        auto quiet = std::make_shared<BarRecorder>();
        quiet->answers = false;
        auto live = std::make_shared<ReplyManagerView>(
            kTitles, delegateGone ? std::weak_ptr<ReplyManagerViewDelegate>{} : quiet, ui::Point{300, 120});
        live->show();
        std::weak_ptr<ReplyManagerView> bar = live;
        // Gives up the test's own reference, otherwise the bar could never expire.
        live.reset();
        ui.settle();

        ASSERT_TRUE(ui.tap(bar.lock()->buttons()[0]));
        // A full second is far longer than the 0.25 a removal takes, so a bar still shown was not
        // on its way out.
        advance(1);
        EXPECT_TRUE(shown(bar));
        EXPECT_TRUE(quiet->chosen.empty());
        ui.tapAt({20, ui::Screen::main().size().height - 20});
        advance(0.25);
        EXPECT_TRUE(bar.expired());
    }
}

} // namespace
