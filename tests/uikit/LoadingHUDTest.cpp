/*
 * Covers the two loading indicators: a progress HUD shared by the whole process, and a loading
 * view that places its spinner and caption by its own height and acts only on mode 0.
 */
#include "uikit/feedback/KRVLoadingView.h"
#include "uikit/feedback/KRVProgressHUD.h"

#include "core/util/QLLocalizable.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

namespace {

using LoadingHUDTest = velmora::test::VelmoraTest;

TEST_F(LoadingHUDTest, SharedHUDIsOneInstanceOnNoView)
{
    auto hud = KRVProgressHUD::shareInstance();
    ASSERT_TRUE(hud);
    EXPECT_EQ(KRVProgressHUD::shareInstance(), hud);
    EXPECT_FALSE(hud->superview());

    restartProcess();
    // The old HUD is still held by this test, so a new one cannot turn up at the same address.
    EXPECT_NE(KRVProgressHUD::shareInstance(), hud);
}

TEST_F(LoadingHUDTest, LoadingViewPlacesSpinnerAndCaptionByItsHeight)
{
    QLLocalizable::setUserlanguage("zh-Hans");
    struct Case {
        double height, spinnerY;
    };
    // Below 60 points the spinner moves up so the caption still fits.
    for (const Case c : {Case{50, 15}, Case{59.5, 15}, Case{60, 45}, Case{200, 45}}) {
        auto view = std::make_shared<KRVLoadingView>(ui::Rect{0, 0, 320, c.height});
        view->displayWithMode(0);
        EXPECT_EQ(view->indicator->center(), (ui::Point{160, c.spinnerY})) << c.height;
        EXPECT_EQ(view->indicator->style(), ui::ActivityIndicatorViewStyle::Gray);
        EXPECT_TRUE(view->indicator->isAnimating());
        EXPECT_EQ(view->label->text(), "加载中...");
        // The caption is centred, 160 − 80 / 2 = 120. In a view 50 high it runs from 15 + 17.5 =
        // 32.5 to 47.5 and so still fits.
        EXPECT_EQ(view->label->frame(), (ui::Rect{120, c.spinnerY + 17.5, 80, 15})) << c.height;
    }
}

TEST_F(LoadingHUDTest, LoadingViewKnowsOnlyModeZero)
{
    auto view = std::make_shared<KRVLoadingView>(ui::Rect{0, 0, 320, 200});
    view->displayWithMode(1);
    EXPECT_FALSE(view->indicator->isAnimating());
    EXPECT_EQ(view->label->text(), "");
    EXPECT_EQ(view->backgroundColor(), ui::Color::white(1));
}

} // namespace
