/*
 * Checks the web progress bar's two loops: a slow creep while a page loads and a quick fill once
 * it ends. startProgress shows the bar and begins the creep, endProgress sets isClose and begins
 * the fill, and the bar hides when the fill is done.
 */
#include "uikit/controls/KRWebProgressView.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

namespace {

class WebProgressTest : public velmora::test::VelmoraTest {
protected:
    std::shared_ptr<KRWebProgressView> bar
        = std::make_shared<KRWebProgressView>(ui::ProgressViewStyle::Default, ui::Rect{0, 64, 375, 2});
};

TEST_F(WebProgressTest, LoadEndingAfterTwoSecondsFillsQuicklyAndHides)
{
    bar->setHidden(true);
    bar->startProgress();
    EXPECT_FALSE(bar->isHidden());
    // Steps fall on tenths: check between them.
    advance(2.05);
    // Twenty steps of a tenth of a second bring 0.2, so one step adds about 0.01.
    EXPECT_NEAR(bar->progress(), 0.2, 0.015);

    bar->endProgress();
    EXPECT_TRUE(bar->isClose);
    advance(0.45);
    EXPECT_NEAR(bar->progress(), 0.49, 0.015);
    advance(0.4);
    EXPECT_FALSE(bar->isHidden());
    advance(0.1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_GT(bar->progress(), 0.98);

    // Neither loop touches the bar any more.
    const double last = bar->progress();
    advance(5);
    EXPECT_EQ(bar->progress(), last);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(WebProgressTest, NewLoadDuringTheFillKeepsTheBarAndCreepsFromZero)
{
    bar->startProgress();
    advance(2.05);
    bar->endProgress();
    advance(0.35);
    ASSERT_GT(bar->progress(), 0.35);

    bar->startProgress();
    EXPECT_FALSE(bar->isClose);
    advance(0.15);
    EXPECT_EQ(bar->progress(), 0);
    advance(1);
    EXPECT_NEAR(bar->progress(), 0.1, 0.015);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(WebProgressTest, CreepStopsShortOfFullAndAFullBarHidesAtOnce)
{
    bar->startProgress();
    // At about 0.1 a second the creep would reach 1.5 by now, so staying below 1 shows that it
    // stops itself.
    advance(15);
    EXPECT_LT(bar->progress(), 1);
    EXPECT_GT(bar->progress(), 0.97);
    EXPECT_FALSE(bar->isHidden());

    bar->setProgress(1);
    bar->endProgress();
    EXPECT_TRUE(bar->isHidden());

    // The loops belong to the bar: they end with it.
    bar->startProgress();
    bar.reset();
    advance(1);
}

} // namespace
