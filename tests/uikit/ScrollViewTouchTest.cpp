/*
 * Checks when a scroll view may take a touch away from the view under the finger and start
 * scrolling. Simulated touches go through the application while test time is advanced, and each
 * case then reads the content offset and the number of cancelled touches. The rule that decides is
 * set statically on ui::ScrollView, either the default or the one ScrollViewTouch installs, so it
 * must be reset between cases. The last test asks the installed rule's predicate directly.
 */
#include "uikit/controls/ScrollViewTouch.h"

#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

// Adds no behaviour; it exists only to be a button whose class is not exactly ui::Button.
class RoundButton : public ui::Button {
public:
    using ui::Button::Button;
};

class TouchRecorder : public ui::View {
public:
    using ui::View::View;
    // Counts the cancel, then passes it on so that the base view's own handling still runs.
    void touchesCancelled(const ui::Touch& touch) override
    {
        ++cancelled;
        ui::View::touchesCancelled(touch);
    }
    int cancelled = 0;
};

class ScrollViewTouchTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 600});
        // Content 2000 high in a 600 high view leaves plenty of room for an 80 point drag.
        scroll->setContentSize({375, 2000});
        window->addSubview(scroll);
        plainButton = ui::Button::make(ui::ButtonType::Custom, {20, 100, 200, 60});
        roundButton = std::make_shared<RoundButton>(ui::ButtonType::Custom, ui::Rect{20, 200, 200, 60});
        plainView = std::make_shared<TouchRecorder>(ui::Rect{20, 300, 200, 60});
        for (const auto& button : {plainButton, roundButton}) {
            // Both buttons share one counter, which stays unambiguous because each case touches a
            // single target.
            button->addTarget(ui::TouchCancel, [this](ui::Control&) { ++buttonCancels; });
            scroll->addSubview(button);
        }
        scroll->addSubview(plainView);
        ui.settle();
    }

    // A finger down at `at`, resting `hold` seconds, then dragged 80 points up and lifted.
    void drag(ui::Point at, double hold)
    {
        auto& app = ui::Application::shared();
        app.touchBegan(at);
        advance(hold);
        // Moves in four steps of 20: a touch at y 130 passes 110, 90, 70 and 50. The lift is at 50
        // too, so it adds no movement of its own.
        for (int step = 1; step <= 4; ++step) {
            advance(0.016);
            app.touchMoved({at.x, at.y - 20 * step});
        }
        app.touchEnded({at.x, at.y - 80});
        ui.settle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::Button> plainButton;
    std::shared_ptr<ui::Button> roundButton;
    std::shared_ptr<TouchRecorder> plainView;
    int buttonCancels = 0;
};

TEST_F(ScrollViewTouchTest, DragTakesOverARestingTouchOnlyWhereTheRuleAllows)
{
    enum class Target { PlainButton, RoundButton, PlainView, Empty };
    struct Case {
        const char* name;
        bool clientRule;
        Target target;
        // Seconds the finger rests before moving. With 0.3 the subclass keeps its touch under the
        // client rule; with 0 the same button loses it and the content scrolls.
        double hold;
        bool scrolls;
    };
    const Case cases[] = {
        {"client rule, plain button", true, Target::PlainButton, 0.3, true},
        {"client rule, button subclass", true, Target::RoundButton, 0.3, false},
        {"client rule, plain view", true, Target::PlainView, 0.3, false},
        {"client rule, empty content", true, Target::Empty, 0.3, true},
        {"client rule, quick drag on a subclass", true, Target::RoundButton, 0, true},
        {"default rule, plain button", false, Target::PlainButton, 0.3, false},
        {"default rule, plain view", false, Target::PlainView, 0.3, true},
    };
    for (const auto& c : cases) {
        // Null brings back the default rule; without this, an install from one case would carry
        // over into the later default cases.
        ui::ScrollView::setTouchesShouldCancelRule(nullptr);
        if (c.clientRule)
            ScrollViewTouch::install();
        // Back to the top, so that the targets lie at their laid-out positions and a positive
        // offset can only come from this drag.
        scroll->setContentOffset({0, 0});
        buttonCancels = 0;
        plainView->cancelled = 0;
        // The first three points are the centres of their views, such as 20 + 100 and 100 + 30 for
        // the plain button; (300, 500) lies right of and below all of them.
        const ui::Point at = c.target == Target::PlainButton ? ui::Point{120, 130}
            : c.target == Target::RoundButton                ? ui::Point{120, 230}
            : c.target == Target::PlainView                  ? ui::Point{120, 330}
                                                             : ui::Point{300, 500};

        drag(at, c.hold);

        EXPECT_EQ(scroll->contentOffset().y > 0, c.scrolls) << c.name;
        // The view that held the touch loses it exactly when the content scrolls.
        const int cancels = buttonCancels + plainView->cancelled;
        // Empty content scrolls as well, but no recorded view held the touch there, so the count
        // stays 0.
        EXPECT_EQ(cancels, c.scrolls && c.target != Target::Empty ? 1 : 0) << c.name;
    }
}

TEST_F(ScrollViewTouchTest, OnlyThePlainButtonClassQualifies)
{
    EXPECT_TRUE(ScrollViewTouch::touchesShouldCancelInContentView(*plainButton));
    // A different button type still qualifies, because the class decides and not the type passed
    // to make.
    EXPECT_TRUE(ScrollViewTouch::touchesShouldCancelInContentView(*ui::Button::make(ui::ButtonType::System)));
    EXPECT_FALSE(ScrollViewTouch::touchesShouldCancelInContentView(*roundButton));
    EXPECT_FALSE(ScrollViewTouch::touchesShouldCancelInContentView(*plainView));
    EXPECT_FALSE(ScrollViewTouch::touchesShouldCancelInContentView(ui::View()));
}

} // namespace
