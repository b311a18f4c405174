/*
 * Builds a face keyboard 375 wide, lets the main loop fill its four pages, and checks cell layout,
 * tap reports and the page indicator. The fixture's recorder is the keyboard's delegate and
 * collects what taps report. Buttons come from steps posted to the main loop, so a test that reads
 * them calls waitUntilIdle first; the indicator test only moves the scroll offset. The last test
 * lays out the recording display, apart from any keyboard.
 */
#include "support/UIDriver.h"

#include "composer/public/KRVFaceScrollView.h"
#include "composer/replybox/GZRecordView.h"

#include "core/util/QLLocalizable.h"

#include "base/RunLoop.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Cells are a seventh of the width: equal to the last bits is too much to ask.
::testing::AssertionResult sameRect(const ui::Rect& got, const ui::Rect& expected)
{
    // Coordinates here stay below 1500, where neighbouring doubles lie about 2e-13 apart, so 1e-9
    // absorbs rounding yet still catches a real shift. A NaN counts as unequal.
    const bool near = std::abs(got.x() - expected.x()) < 1e-9 && std::abs(got.y() - expected.y()) < 1e-9
        && std::abs(got.width() - expected.width()) < 1e-9 && std::abs(got.height() - expected.height()) < 1e-9;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x() << ", " << got.y() << ", " << got.width() << ", "
                                         << got.height() << ") is not (" << expected.x() << ", " << expected.y()
                                         << ", " << expected.width() << ", " << expected.height() << ")";
}

class FaceKeyboardTest : public UITest {
protected:
    struct Recorder : KRVFaceScrollViewDelegate {
        std::vector<std::string> faces;
        std::vector<int> deletes;
        void faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& faceName) override
        {
            faces.push_back(faceName);
        }
        void faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button& button) override
        {
            // A delete key's tag is its page number, so this records which page's key was tapped.
            deletes.push_back(button.tag());
        }
    };

    std::shared_ptr<KRVFaceScrollView> makeKeyboard()
    {
        auto keyboard = KRVFaceScrollView::make({0, 0, 375, KRVFaceScrollView::kHeight});
        keyboard->delegate = recorder;
        return keyboard;
    }

    // The buttons of one page, in the order they were added.
    static std::vector<std::shared_ptr<ui::Button>> pageButtons(const KRVFaceScrollView& keyboard, int page)
    {
        std::vector<std::shared_ptr<ui::Button>> buttons;
        for (const auto& view : keyboard.scrollView()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            // Only the left edge decides the page, over a half-open range: page 1 takes x from 375
            // up to but not including 750. Subviews that are not buttons fail the cast and are
            // skipped.
            if (button && view->frame().x() >= page * 375 && view->frame().x() < (page + 1) * 375)
                buttons.push_back(button);
        }
        return buttons;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(FaceKeyboardTest, ShowsAtOnceAndFillsItsPagesOnTheMainLoop)
{
    auto keyboard = makeKeyboard();
    EXPECT_EQ(keyboard->backgroundColor(), ui::Color::rgb(251, 251, 251));
    EXPECT_EQ(keyboard->scrollView()->frame(), (ui::Rect{0, 0, 375, 180}));
    EXPECT_EQ(keyboard->scrollView()->contentSize(), (ui::Size{1500, 0}));
    EXPECT_TRUE(keyboard->scrollView()->pagingEnabled);
    EXPECT_EQ(keyboard->pageControl()->frame(), (ui::Rect{130, 180, 60, 20}));
    EXPECT_EQ(keyboard->pageControl()->numberOfPages(), 4);
    EXPECT_EQ(keyboard->pageControl()->currentPage(), 0);
    EXPECT_EQ(keyboard->pageControl()->currentPageIndicatorTintColor, ui::Color::rgb(125, 125, 125));
    EXPECT_EQ(keyboard->pageControl()->pageIndicatorTintColor, ui::Color::rgb(224, 224, 224));
    EXPECT_EQ(keyboard->subviews().back(), keyboard->pageControl());
    EXPECT_TRUE(keyboard->scrollView()->subviews().empty());

    // The posted steps hold the keyboard: dropped before they run, its buttons still get made.
    std::weak_ptr<KRVFaceScrollView> weak = keyboard;
    auto scroll = keyboard->scrollView();
    keyboard.reset();
    EXPECT_FALSE(weak.expired());
    waitUntilIdle();
    // Running the steps releases the last owners; a reference cycle between keyboard and buttons
    // would keep it alive and fail here.
    EXPECT_TRUE(weak.expired());
    // Three pages of 27 faces and one of 25 make 106, plus a delete key for each of the 4 pages.
    EXPECT_EQ(scroll->subviews().size(), 106u + 4u);
}

TEST_F(FaceKeyboardTest, TheLastPageHoldsFaces81To105AndItsDeleteKey)
{
    auto keyboard = makeKeyboard();
    waitUntilIdle();
    const double column = 375.0 / 7;
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        const auto buttons = pageButtons(*keyboard, page);
        // A page has 7 columns by 4 rows, 28 cells, with the last kept for the delete key; 106
        // faces less 81 leave 25 for page 3.
        const size_t faces = page < 3 ? 27 : 25;
        ASSERT_EQ(buttons.size(), faces + 1);
        for (size_t slot = 0; slot < faces; ++slot) {
            const int face = page * 27 + static_cast<int>(slot);
            EXPECT_EQ(buttons[slot]->tag(), face);
            // Cells fill row by row, and slot / 7 drops the remainder. On page 1, slot 10 is face
            // 37 in column 3, row 1: x is 375 + 3 * 53.57, about 535.7, and y is 45.
            EXPECT_TRUE(sameRect(
                buttons[slot]->frame(), {page * 375 + (slot % 7) * column, (slot / 7) * 45.0, column, 45}));
            EXPECT_EQ(buttons[slot]->imageEdgeInsets(), (ui::EdgeInsets{8.5, 8.5, 8.5, 8.5}));
            EXPECT_FALSE(buttons[slot]->imageForState(ui::StateNormal).isNull());
        }
        // The delete key comes last, in the bottom-right cell, tagged with its page.
        const auto& del = buttons.back();
        EXPECT_EQ(del->tag(), page);
        EXPECT_TRUE(sameRect(del->frame(), {page * 375 + 6 * column, 3 * 45.0, column, 45}));
        EXPECT_FALSE(del->imageForState(ui::StateHighlighted).isNull());
    }
    const auto last = pageButtons(*keyboard, 3);
    EXPECT_EQ(last.front()->tag(), 81);
    EXPECT_EQ(last[24]->tag(), 105);
    // FaceWordsTest finds a word and a picture for face 106 too, but the keyboard stops at 105.
    for (const auto& view : keyboard->scrollView()->subviews())
        EXPECT_NE(view->tag(), 106);
}

TEST_F(FaceKeyboardTest, TapsReportTheFaceNameAndTheDeleteKey)
{
    auto keyboard = makeKeyboard();
    waitUntilIdle();
    const auto page1 = pageButtons(*keyboard, 1);
    // Slot 3 of page 1 is face 27 + 3 = 30, reported as a file name with three digits, f030.png.
    page1[3]->sendActionsForControlEvents(ui::TouchUpInside);
    pageButtons(*keyboard, 0)[7]->sendActionsForControlEvents(ui::TouchUpInside);
    page1.back()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorder->faces, (std::vector<std::string>{"f030.png", "f007.png"}));
    EXPECT_EQ(recorder->deletes, (std::vector<int>{1}));

    // Nobody listening: nothing happens.
    recorder.reset();
    page1[3]->sendActionsForControlEvents(ui::TouchUpInside);
    page1.back()->sendActionsForControlEvents(ui::TouchUpInside);
}

TEST_F(FaceKeyboardTest, TheIndicatorFollowsTheWholePageInView)
{
    auto keyboard = makeKeyboard();
    // The steps run in order on one keyboard. The page is the offset divided by 375, rounded down:
    // 374.5 gives 0, where rounding to nearest would give 1. The -40 step has to give 0, not -1.
    struct Step {
        double offset;
        long page;
    } drag[] = {
        // Towards page 1: page 0 until page 1 has fully arrived.
        {100, 0}, {374.5, 0}, {375, 1},
        // Back towards page 0: at once.
        {374, 0}, {0, 0},
        // Bouncing before page 0.
        {-40, 0},
        {1125, 3},
        // Bouncing after the last page.
        {1160, 3},
    };
    for (const auto& step : drag) {
        SCOPED_TRACE(step.offset);
        keyboard->scrollView()->setContentOffset({step.offset, 0});
        EXPECT_EQ(keyboard->pageControl()->currentPage(), step.page);
    }
}

TEST_F(FaceKeyboardTest, RecordingDisplayAt160By180)
{
    QLLocalizable::initUserLanguageToChinese();
    auto display = GZRecordView::make();
    display->setFrame({0, 0, 160, 180});
    display->layoutIfNeeded();
    // The two images sit side by side between margins of 10: 10 + 70 + 70 + 10 = 160.
    EXPECT_EQ(display->imageView()->frame(), (ui::Rect{10, 42.5, 70, 90}));
    EXPECT_EQ(display->animatImageView()->frame(), (ui::Rect{80, 42.5, 70, 90}));
    EXPECT_EQ(display->cancelView()->frame(), (ui::Rect{0, 42.5, 160, 90}));
    EXPECT_EQ(display->titleLabel()->frame(), (ui::Rect{20, 145, 120, 25}));
    EXPECT_EQ(display->backgroundColor(), ui::Color::black());
    EXPECT_DOUBLE_EQ(display->alpha(), 0.7);
    EXPECT_TRUE(display->cancelView()->isHidden());
    EXPECT_EQ(display->titleLabel()->text(), "松开手指，取消发送");
    EXPECT_FALSE(display->imageView()->image().isNull());
    EXPECT_FALSE(display->cancelView()->image().isNull());

    // Seven level steps a second, without end.
    const auto& levels = display->animatImageView();
    ASSERT_EQ(levels->animationImages.size(), 7u);
    for (const auto& image : levels->animationImages)
        EXPECT_FALSE(image.isNull());
    EXPECT_DOUBLE_EQ(levels->animationDuration, 1);
    EXPECT_EQ(levels->animationRepeatCount, 0);
    EXPECT_TRUE(levels->isAnimating());
    // Ten and a half rounds of one second, so an animation that stopped after one round would be
    // noticed.
    advance(10.5);
    EXPECT_TRUE(levels->isAnimating());

    // Laid out again for another size.
    display->setFrame({0, 0, 200, 200});
    display->layoutIfNeeded();
    // The title keeps 20 at each side and ends 10 above the bottom at both sizes: 145 + 25 = 170
    // of 180, then 160 + 30 = 190 of 200.
    EXPECT_EQ(display->titleLabel()->frame(), (ui::Rect{20, 160, 160, 30}));
}

} // namespace
