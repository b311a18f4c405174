/*
 * Sends touches to a view in a window and checks which gesture recognizers fire and when. Time
 * moves only as far as the tests advance it, so durations can be checked right at their limits.
 * Recognizers sit on one target view at (50, 50), and their callbacks record states or counts for
 * the tests to compare.
 */
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

class GestureTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<Window>();
        target = std::make_shared<View>(Rect(50, 50, 200, 200));
        window->addSubview(target);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> target;
};

TEST_F(GestureTest, LongPressBeginsAtItsMinimumDurationAndNotBefore)
{
    std::vector<GestureState> states;
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& r) { states.push_back(r.state()); });
    press->minimumPressDuration = 0.8;
    target->addGestureRecognizer(press);
    auto& app = Application::shared();
    // Touches go straight to the application here, so the finger stays down while the clock is
    // advanced by hand.
    app.touchBegan({100, 100});
    advance(0.799);
    EXPECT_TRUE(states.empty());
    // 0.799 + 0.001 reaches the minimum of 0.8, and the press begins with the finger still down.
    advance(0.001);
    ASSERT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
    // Window point (100, 100) less the target's origin of (50, 50).
    EXPECT_EQ(press->locationInView(target.get()), (Point{50, 50}));
    app.touchMoved({110, 100});
    app.touchEnded({110, 100});
    EXPECT_EQ(
        states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));

    // Lifted early, or moved too far, it never begins.
    states.clear();
    ui.longPress(Point{100, 100}, 0.5);
    app.touchBegan({100, 100});
    app.touchMoved({130, 100});
    // Well past 0.8 seconds, so a press that had survived the 30-point move would begin here.
    advance(1);
    app.touchEnded({130, 100});
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail)
{
    int singles = 0, doubles = 0;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    twice->numberOfTapsRequired = 2;
    // Makes the single tap hold back its callback until the double tap has failed, which takes
    // kTapInterval without a second touch.
    single->requireGestureRecognizerToFail(twice);
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);

    ui.tapAt({100, 100});
    EXPECT_EQ(singles, 0) << "not before the double tap gave up";
    advance(TapGestureRecognizer::kTapInterval);
    EXPECT_EQ(singles, 1);
    ui.tapAt({100, 100});
    advance(0.1);
    ui.tapAt({100, 100});
    // Leaves time for a held-back single tap to fire; its count must stay at 1, since the double
    // tap succeeded.
    advance(1);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(singles, 1);
}

TEST_F(GestureTest, ATapOnTheSuperviewLeavesButtonsAlone)
{
    int taps = 0, pressed = 0;
    target->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    auto button = Button::make(ButtonType::Custom, {10, 10, 50, 50});
    button->addTarget(TouchUpInside, [&](Control&) { ++pressed; });
    target->addSubview(button);
    // The button covers 60 to 110 in window coordinates, so this tap lands on it, while the next
    // hits only the target around it. Each counter therefore ends at 1.
    ui.tapAt({80, 80});
    ui.tapAt({200, 200});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 1);
}

} // namespace
