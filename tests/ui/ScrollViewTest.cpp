#include "ui/ScrollView.h"
#include "support/UIDriver.h"
#include "ui/Button.h"
#include "ui/Window.h"

#include "base/Clock.h"
#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using velmora::test::UITest;
using namespace ui;

class Calls : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    std::shared_ptr<View> zooming;
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zooming; }
    void scrollViewDidZoom(ScrollView& s) override
    {
        calls.push_back("didZoom " + std::to_string(s.zoomScale()));
    }
};

class ScrollViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<Window>();
        scroll = std::make_shared<ScrollView>(Rect(0, 100, 300, 200));
        calls = std::make_shared<Calls>();
        scroll->setDelegate(calls);
        window->addSubview(scroll);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Calls> calls;
};

TEST_F(ScrollViewTest, PagingEndsOnAPageBoundary)
{
    struct Case {
        double startPage;
        double dx; // finger travel, negative to the left
        double seconds;
        double endPage;
    };
    const std::vector<Case> cases{
        {0, -100, 3, 0}, // a third of a page, slowly: back
        {0, -100, 0.2, 1}, // a flick moves on
        {0, -200, 3, 1}, // past half a page
        {1, 120, 0.2, 0}, // a flick back
        {2, -200, 0.2, 2}, // the last page stays
        {1, -20, 3, 1},
    };
    scroll->pagingEnabled = true;
    scroll->setContentSize({900, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startPage) + " by " + std::to_string(c.dx));
        scroll->setContentOffset({c.startPage * 300, 0});
        calls->calls.clear();
        double from = c.dx < 0 ? 280 : 20;
        ui.swipe({from, 200}, {from + c.dx, 200}, 6, c.seconds);
        EXPECT_EQ(scroll->contentOffset(), (Point{c.endPage * 300, 0}));
        EXPECT_EQ(std::fmod(scroll->contentOffset().x, 300), 0);
        ASSERT_GE(calls->calls.size(), 2u);
        EXPECT_EQ(calls->calls.front(), "willBeginDragging");
        EXPECT_EQ(calls->calls.back(), "didEndDecelerating") << "every drag here ends between pages";
    }
}

// A driven swipe on the real clock whose finger moves come late (a busy machine fires timers late) is
// still the quick swipe it was meant to be: started on a button, it pages the scroll view instead of
// staying the button's.
TEST_F(ScrollViewTest, ALateDrivenSwipeStillPages)
{
    base::RunLoop::resetMain(std::make_shared<base::RealClock>());
    scroll->pagingEnabled = true;
    scroll->setContentSize({900, 200});
    auto button = Button::make(ButtonType::Custom, Rect(200, 50, 100, 100));
    scroll->addSubview(button);
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "on time");
        scroll->setContentOffset({0, 0});
        bool done = false;
        ui.swipe({280, 200}, {40, 200}, 6, 0.2, [&done] { done = true; });
        // The loop is held well past when the scroll view would give the finger to the button.
        if (late)
            loop().post([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
        ASSERT_TRUE(pumpUntil([&done] { return done; }));
        ASSERT_TRUE(pumpUntil([this] { return std::fmod(scroll->contentOffset().x, 300) == 0; }));
        EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
    }
}

TEST_F(ScrollViewTest, ZoomIsClampedAndReported)
{
    scroll->minimumZoomScale = 1;
    scroll->maximumZoomScale = 5;
    scroll->setZoomScale(3);
    EXPECT_TRUE(calls->calls.empty()) << "nothing to zoom";
    calls->zooming = std::make_shared<View>(Rect(0, 0, 100, 80));
    scroll->addSubview(calls->zooming);
    struct Case {
        double asked;
        double scale;
    };
    for (const Case& c : std::vector<Case>{{3, 3}, {8, 5}, {0.2, 1}, {2.5, 2.5}}) {
        SCOPED_TRACE(c.asked);
        calls->calls.clear();
        scroll->setZoomScale(c.asked);
        EXPECT_EQ(scroll->zoomScale(), c.scale);
        EXPECT_EQ(scroll->contentSize(), (Size{100 * c.scale, 80 * c.scale}));
        EXPECT_EQ(calls->zooming->frame(), Rect(0, 0, 100 * c.scale, 80 * c.scale));
        EXPECT_EQ(calls->calls, (std::vector<std::string>{"didZoom " + std::to_string(c.scale)}));
    }
}

TEST_F(ScrollViewTest, ZoomKeepsThePointInTheMiddleWhereTheContentReaches)
{
    scroll->minimumZoomScale = 1;
    scroll->maximumZoomScale = 5;
    calls->zooming = std::make_shared<View>(Rect(0, 0, 300, 200));
    scroll->addSubview(calls->zooming);
    struct Case {
        double scale;
        Point offsetBefore; // set before zooming, when given
        Point offset;
    };
    const Case cases[] = {
        {2, {}, {150, 100}}, // the middle (150, 100) of the view stays the middle
        {4, {300, 200}, {750, 500}}, // the middle was at three quarters both ways
        {2, {900, 600}, {300, 200}}, // from the far corner: the content reaches no further
        {1, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        if (c.offsetBefore != Point{})
            scroll->setContentOffset(c.offsetBefore);
        scroll->setZoomScale(c.scale);
        EXPECT_EQ(scroll->contentOffset(), c.offset);
    }
}

TEST_F(ScrollViewTest, ObserversHearEveryOffsetAndSizeChangeWhateverMadeIt)
{
    using Change = ScrollView::Change;
    std::vector<std::pair<Change, Point>> heard;
    auto token = scroll->addObserver(
        [&](ScrollView& s, Change change) { heard.emplace_back(change, s.contentOffset()); });
    auto count = [&](Change change) {
        return std::count_if(heard.begin(), heard.end(), [&](const auto& h) { return h.first == change; });
    };

    scroll->setContentSize({300, 800});
    scroll->setContentSize({300, 800});
    EXPECT_EQ(count(Change::ContentSize), 1) << "an unchanged size is no change";
    scroll->setContentOffset({0, 120});
    scroll->setContentOffset({0, 120}, true);
    ASSERT_EQ(count(Change::ContentOffset), 1);
    EXPECT_EQ(heard.back().second, (Point{0, 120})) << "told after the change";

    // A finger's drag past the top, and the bounce back after it, are heard like code.
    heard.clear();
    ui.swipe({150, 110}, {150, 290}, 6, 1);
    ui.settle();
    EXPECT_GE(count(Change::ContentOffset), 6);
    EXPECT_EQ(heard.back().second, scroll->contentOffset());
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    // An observation ended while a change is told is not called afterwards.
    int second = 0;
    base::ObserverToken other;
    auto first = scroll->addObserver([&](ScrollView&, Change) { other.reset(); });
    other = scroll->addObserver([&](ScrollView&, Change) { ++second; });
    token.reset();
    heard.clear();
    scroll->setContentOffset({0, 10});
    EXPECT_TRUE(heard.empty()) << "an ended observation hears nothing";
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(other.isActive());
}

} // namespace
