/*
 * Drives four small controls (a slider, a page indicator, a separator line and a tab button) and
 * checks the geometry, colours and values that result. The slider and tab button tests put the
 * control in the fixture's key window and touch it through the UI driver, through the application
 * or by a direct call. The indicator is exercised through its block, and the separator is rendered
 * to an image and read pixel by pixel. The expected numbers are literal, so a change of layout
 * constants in a control shows up here.
 */
#include "uikit/controls/KRPvTabButton.h"
#include "uikit/controls/LineView.h"
#include "uikit/controls/VLSlider.h"
#include "uikit/feedback/IndicatorView.h"

#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Touch.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

// Gives a test a key window, so that views added to it can be hit by taps and searched for text.
class SmallWidgetsTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
};

// A jump maps x to (x - 4) / 200 of the range. So 54 gives 50 / 200 = 25, while 0 and 206 would
// give -2 and 101 and are clamped to 0 and 100. The y of 105 is 5 points into the slider, inside
// its 10-point track.
TEST_F(SmallWidgetsTest, SliderJumpsToTheTouchedPoint)
{
    auto slider = std::make_shared<VLSlider>(ui::Rect{0, 100, 208, 31});
    slider->setMaximumValue(100);
    int updates = 0;
    slider->setUpdateData([&updates] { ++updates; });
    window->addSubview(slider);
    EXPECT_EQ(slider->trackRectForBounds(slider->bounds()), (ui::Rect{0, 0, 208, 10}));

    struct Case {
        double x, value;
    };
    // Four points at each end of the track are dead: the 200 in between span 0…100.
    for (const Case c : {Case{104, 50}, Case{0, 0}, Case{54, 25}, Case{206, 100}}) {
        // Counting from here shows that one tap reports exactly one update, not one for touch down
        // and another for touch up.
        const int before = updates;
        ui.tapAt({c.x, 105});
        EXPECT_DOUBLE_EQ(slider->value(), c.value) << c.x;
        EXPECT_EQ(updates, before + 1) << c.x;
    }
}

// A track no longer than its dead ends has no point to jump to: the value stays inside the range and
// is never NaN.
TEST_F(SmallWidgetsTest, SliderOnATooShortTrackKeepsItsValue)
{
    // Taking 4 points off both ends leaves -8, -4 and 0 points of track, so the last width would
    // divide by zero and the others would give a negative span.
    for (const double width : {0.0, 4.0, 8.0}) {
        auto slider = std::make_shared<VLSlider>(ui::Rect{0, 100, width, 31});
        slider->setMaximumValue(80);
        slider->setValue(20);
        int updates = 0;
        slider->setUpdateData([&updates] { ++updates; });
        window->addSubview(slider);
        // The touch is handed straight to the slider, since a view of zero width can't be counted
        // on to be found by hit testing.
        ui::Touch touch;
        touch.location = {width / 2, 105};
        touch.view = slider;
        slider->touchesBegan(touch);
        EXPECT_DOUBLE_EQ(slider->value(), 20) << width;
        EXPECT_EQ(updates, 0) << width;
    }
}

// The touch down jumps to 50, and the same touch then drags. Moving 45 points adds 25, so a drag
// covers the range in 180 points, not the 200 used by the jump.
TEST_F(SmallWidgetsTest, SliderThumbStillDragsAfterTheJump)
{
    auto slider = std::make_shared<VLSlider>(ui::Rect{0, 100, 208, 31});
    slider->setMaximumValue(100);
    window->addSubview(slider);
    auto& app = ui::Application::shared();
    // These touches go to the application without the driver, so the layout is brought up to date
    // first.
    app.layoutIfNeeded();
    app.touchBegan({104, 105});
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    app.touchMoved({149, 105});
    app.touchEnded({149, 105});
    EXPECT_DOUBLE_EQ(slider->value(), 75);
}

// Bars are 32 points wide with gaps of 7, so bar i starts at 7 + 39 * i: 7, 46 and 85.
TEST_F(SmallWidgetsTest, IndicatorMarksTheCurrentPage)
{
    auto indicator = std::make_shared<IndicatorView>(ui::Rect{0, 0, 320, 5});
    // A count of zero or less builds no bars.
    indicator->CreateSubviewsWithNumber(0);
    indicator->CreateSubviewsWithNumber(-2);
    EXPECT_TRUE(indicator->subviews().empty());

    indicator->CreateSubviewsWithNumber(3);
    ASSERT_EQ(indicator->CurrIndextViewArr.size(), 3u);
    const ui::Rect frames[] = {{7, 0, 32, 5}, {46, 0, 32, 5}, {85, 0, 32, 5}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(indicator->CurrIndextViewArr[i]->frame(), frames[i]);

    const ui::Color green = ui::Color::rgb(61, 191, 36);
    const ui::Color grey = ui::Color::rgb(223, 223, 223);
    auto colours = [&] {
        std::vector<ui::Color> out;
        for (const auto& bar : indicator->CurrIndextViewArr)
            out.push_back(bar->backgroundColor());
        return out;
    };
    // The index counts from 0, so 1 colours the middle bar green and turns the others grey.
    indicator->CurrentIndextBlock(1);
    EXPECT_EQ(colours(), (std::vector<ui::Color>{grey, green, grey}));
    indicator->CurrentIndextBlock(2);
    EXPECT_EQ(colours(), (std::vector<ui::Color>{grey, grey, green}));
    // With three bars, 3 and -1 are out of range. They are ignored, and the last valid page stays
    // marked.
    indicator->CurrentIndextBlock(3);
    indicator->CurrentIndextBlock(-1);
    EXPECT_EQ(colours(), (std::vector<ui::Color>{grey, grey, green}));

    // A pager that kept the block outlives the view harmlessly.
    auto block = indicator->CurrentIndextBlock;
    // The copied block must not rely on the view still being there when it is called after this
    // reset.
    indicator.reset();
    block(0);
}

// At scale 2, a 30-point line centred in 40 points covers pixel rows 10 to 69. Rows 12, 40 and 68
// are therefore grey, while 6 and 74 stay clear. Column 2 starts at point 1, so the line is no
// wider than one point.
TEST_F(SmallWidgetsTest, LineViewDrawsAThirtyPointSeparatorOnItsLeftEdge)
{
    auto line = std::make_shared<LineView>(ui::Rect{0, 0, 10, 40});
    const gfx::Image image = ui::ViewRenderer::image(*line, 2);
    const ui::Color grey = ui::Color::rgb(232, 232, 232);
    EXPECT_EQ(image.pixel(0, 12), grey);
    EXPECT_EQ(image.pixel(0, 40), grey);
    EXPECT_EQ(image.pixel(0, 68), grey);
    EXPECT_EQ(image.pixel(0, 6).alpha, 0);
    EXPECT_EQ(image.pixel(0, 74).alpha, 0);
    EXPECT_EQ(image.pixel(2, 40).alpha, 0);
}

// The buttons go into the tab's superview, not into the tab, and stay hidden until it is tapped.
// Three rows of 44 start at 256, one row above the tab's own 300, and end at 388. The third entry
// has no images and still gets a button.
TEST_F(SmallWidgetsTest, TabButtonOpensItsColumnOfButtons)
{
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    window->addSubview(bar);
    auto tab = std::make_shared<KRPvTabButton>(ui::Rect{20, 300, 60, 44});
    tab->btnInfoArr = base::Json::parse(
        R"([{"img":"a","img_h":"a_h","title":"发帖"},{"img":"b","img_h":"b_h","title":"投票"},{"title":"活动"}])");
    bar->addSubview(tab);

    const auto& btns = tab->btns();
    ASSERT_EQ(btns.size(), 3u);
    for (size_t i = 0; i < btns.size(); ++i) {
        EXPECT_EQ(btns[i]->frame(), (ui::Rect{20, 256 + 44.0 * i, 100, 44}));
        EXPECT_EQ(btns[i]->superview(), bar);
    }
    EXPECT_EQ(btns[2]->titleForState(ui::StateNormal), "活动");
    EXPECT_FALSE(ui.findText("投票"));

    ASSERT_TRUE(ui.tap(tab));
    EXPECT_TRUE(ui.findText("发帖"));
    EXPECT_TRUE(ui.findText("投票"));
    EXPECT_TRUE(ui.findText("活动"));
    EXPECT_EQ(tab->btns().size(), 3u);
}

// The tab has no superview here. Given a view explicitly, it builds the column there, visible
// without a tap.
TEST_F(SmallWidgetsTest, TabButtonBuildsShownButtonsInAnotherView)
{
    auto other = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
    window->addSubview(other);
    auto tab = std::make_shared<KRPvTabButton>(ui::Rect{20, 300, 60, 44});
    tab->btnInfoArr = base::Json::parse(R"([{"title":"发帖"},{"title":"投票"}])");
    tab->initSubviewsWithSuperView(other);
    EXPECT_EQ(other->subviews().size(), 2u);
    EXPECT_TRUE(ui.findText("投票"));
    // Already built: asking for them adds nothing.
    EXPECT_EQ(tab->btns().size(), 2u);
    EXPECT_EQ(other->subviews().size(), 2u);
}

} // namespace
