/*
 * Checks the scanning overlay: where its clear window, corner marks and caption stand, what it
 * paints, and how its sweep animation runs. The layout tests read frames and drawn text, the
 * painting test renders the overlay to an image and samples pixels, and the animation test moves
 * the clock by hand. The screen size is set before a box is made, and the box is given that same
 * size.
 */
#include "uikit/controls/BoxView.h"

#include "core/util/QLLocalizable.h"
#include "support/LongWordsLanguage.h"
#include "support/VelmoraTest.h"
#include "ui/Screen.h"
#include "ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace {

class BoxViewTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ui::Screen::main().setSize({320, 568});
    }
};

TEST_F(BoxViewTest, WindowHintAndCornersStandWhereTheScannerExpects)
{
    // The 220-point window is centred: (320 − 220) / 2 = 50 and (568 − 220) / 2 = 174. Its bottom
    // is at 394, so the caption starts 15 points lower, at 409.
    auto box = BoxView::make({0, 0, 320, 568});
    EXPECT_EQ(box->rimView()->frame(), (ui::Rect{50, 174, 220, 220}));
    EXPECT_TRUE(box->rimView()->clipsToBounds());
    EXPECT_EQ(box->hintLabel()->frame(), (ui::Rect{0, 174 + 220 + 15, 320, 14}));
    EXPECT_EQ(box->hintLabel()->text(), QLLocalizable::localizedString("将二维码放入框内，即可自动扫描"));
    const auto& marks = box->rimView()->subviews();
    // A fatal check, since the lines below index into the list. The marks overhang the window by
    // one point: one starts at -1, the other ends at 206 + 15 = 221.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[4]->frame(), (ui::Rect{206, 206, 15, 15}));
    EXPECT_EQ(marks[1]->frame(), (ui::Rect{-1, -1, 15, 15}));
}

// The caption under the window showed cut in Tibetan: its taller letters, or a caption longer than a
// line, take the height they need, wrapping within the screen below the window.
TEST_F(BoxViewTest, TheCaptionShowsWholeInEveryLanguage)
{
    velmora::test::LongWordsLanguage longWords(home() + "/long-words",
        {{"将二维码放入框内，即可自动扫描",
            "Hold the QR code of a channel, a member or a post inside the frame and it is scanned by "
            "itself"}});
    for (double width : {320.0, 414.0}) {
        ui::Screen::main().setSize({width, 736});
        for (const char* language : {"zh-Hans", "en", "bo-CN", velmora::test::LongWordsLanguage::kCode}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            // The language is set before the box is made, so each pairing of width and language
            // gets a box built under it.
            QLLocalizable::setUserlanguage(language);
            auto box = BoxView::make({0, 0, width, 736});
            const auto& hint = box->hintLabel();
            const auto drawn = hint->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            // The ink is measured in the label's own coordinates; it has to be moved into the
            // box's before it can be compared with the window and the screen edges.
            const ui::Rect ink = hint->convertRectTo(drawn->ink, box.get());
            EXPECT_GE(ink.minY(), box->rimView()->frame().maxY());
            EXPECT_GE(ink.minX(), 0);
            EXPECT_LE(ink.maxX(), width);
            EXPECT_LE(ink.maxY(), 736);
        }
    }
    // The language is set through a static call and outlives this test, so it is put back for the
    // ones that follow.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(BoxViewTest, OnlyTheBandsAroundTheWindowDarken)
{
    auto box = BoxView::make({0, 0, 320, 568});
    // The sweep, the corner marks and the caption are hidden so that the sampled pixels hold only
    // the bands and the border.
    box->sweepView()->setHidden(true);
    for (size_t i = 1; i < box->rimView()->subviews().size(); ++i)
        box->rimView()->subviews()[i]->setHidden(true);
    box->hintLabel()->setHidden(true);
    // At scale 1 a pixel stands for a point, so the window covers 50 to 270 across and 174 to 394
    // down in the image.
    const gfx::Image image = ui::ViewRenderer::image(*box, 1);
    const struct {
        int x, y;
        bool dark;
    } points[] = {{10, 10, true}, {25, 300, true}, {300, 300, true}, {160, 550, true}, {160, 100, true},
        {60, 184, false}, {160, 284, false}, {260, 384, false}};
    for (const auto& p : points) {
        const gfx::Color pixel = image.pixel(p.x, p.y);
        if (p.dark)
            EXPECT_NEAR(pixel.alpha, 0.5, 0.01) << p.x << "," << p.y;
        else
            EXPECT_EQ(pixel.alpha, 0) << p.x << "," << p.y;
    }
    // Only the outer half of the border shows, just outside the window.
    EXPECT_GT(image.pixel(49, 300).alpha, 0.5);
    EXPECT_EQ(image.pixel(51, 300).alpha, 0);
}

TEST_F(BoxViewTest, SweepCyclesUntilTheOverlayGoes)
{
    auto box = BoxView::make({0, 0, 320, 568});
    auto sweep = box->sweepView();
    EXPECT_EQ(box->sweepCycles(), 1);
    EXPECT_EQ(sweep->frame(), (ui::Rect{0, 0, 220, 220}));
    EXPECT_EQ(sweep->alpha(), 1);
    // The sweep's end alone does not count as a cycle: the view has dimmed to 0.1, and the count
    // goes up only after the fade as well.
    advance(BoxView::kSweepDuration);
    EXPECT_DOUBLE_EQ(sweep->alpha(), 0.1);
    EXPECT_EQ(box->sweepCycles(), 1);
    advance(BoxView::kFadeDuration);
    EXPECT_EQ(box->sweepCycles(), 2);
    EXPECT_EQ(sweep->alpha(), 1);
    // Three full rounds take the count from 2 to 5.
    advance((BoxView::kSweepDuration + BoxView::kFadeDuration) * 3);
    EXPECT_EQ(box->sweepCycles(), 5);

    // With the box gone, no animation step may start another cycle; the negative due time is the
    // sign that nothing is left waiting.
    box.reset();
    advance(10);
    EXPECT_LT(loop().nextDueIn(), 0);
}

} // namespace
