/*
 * Puts the badge labels and the title button through their setters and checks the text, colours
 * and frame that come out. Three tests walk a table of inputs. The grade and authority tables use
 * a fresh label for each row, so no row leans on the one before, while the count table carries one
 * label through and so also checks that each count replaces the last one's state. Other steps set
 * two values in a row to show what a value outside the known range leaves untouched.
 */
#include "uikit/controls/HNPTitleButton.h"
#include "uikit/feedback/TRMTipNewLabel.h"
#include "uikit/feedback/TipLabel.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"
#include "uikit/text/TRMRoleLabel.h"

#include "gfx/TextMeasure.h"
#include "support/UIDriver.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using BadgesTest = UITest;

// The rows take both ends of each closed band: 1 to 3, 4 to 7, 8 to 12 and 13 to 17. Grade 0 has a
// colour of its own, and 18 starts the last band.
TEST_F(BadgesTest, GradeBandsAtEachBoundary)
{
    struct Case {
        int grade;
        ui::Color background;
    };
    const Case cases[] = {
        {0, ui::Color::rgb(159, 160, 160)},
        {1, ui::Color::rgb(0, 176, 255)},
        {3, ui::Color::rgb(0, 176, 255)},
        {4, ui::Color::rgb(57, 144, 255)},
        {7, ui::Color::rgb(57, 144, 255)},
        {8, ui::Color::rgb(98, 121, 255)},
        {12, ui::Color::rgb(98, 121, 255)},
        {13, ui::Color::rgb(127, 104, 255)},
        {17, ui::Color::rgb(127, 104, 255)},
        {18, ui::Color::rgb(134, 69, 255)},
    };
    for (const auto& c : cases) {
        // The 100 × 100 size is deliberately not the expected one: the label keeps the origin 5, 6
        // but sets its own size of 28 × 14.
        TRMGradeLabel label({5, 6, 100, 100});
        label.setGrade(c.grade);
        EXPECT_EQ(label.text(), "LV" + std::to_string(c.grade)) << c.grade;
        EXPECT_EQ(label.backgroundColor(), c.background) << c.grade;
        EXPECT_EQ(label.textColor(), ui::Color::white(1)) << c.grade;
        EXPECT_EQ(label.frame(), (ui::Rect{5, 6, 28, 14}));
    }
}

TEST_F(BadgesTest, GradeMinusOneIsInvisibleAndUnknownGradesKeepTheLastBand)
{
    TRMGradeLabel label;
    label.setGrade(-1);
    EXPECT_EQ(label.backgroundColor(), ui::Color::clear());
    EXPECT_EQ(label.textColor(), ui::Color::clear());

    // Grade 3 leaves a known colour behind. Grade 25 then changes the text to LV25 but not the
    // colour, and -7 shows that only -1, not every negative grade tried here, turns the background
    // clear.
    label.setGrade(3);
    label.setGrade(25);
    EXPECT_EQ(label.text(), "LV25");
    EXPECT_EQ(label.backgroundColor(), ui::Color::rgb(0, 176, 255));
    label.setGrade(-7);
    EXPECT_EQ(label.backgroundColor(), ui::Color::rgb(0, 176, 255));
}

TEST_F(BadgesTest, AuthorityTable)
{
    struct Case {
        int authority;
        std::string text;
        ui::Color background;
    };
    const Case cases[] = {
        {-1, "", ui::Color::clear()},
        {0, "频道创建者", ui::Color::rgb(34, 172, 56)},
        {1, "超级管理员", ui::Color::rgb(247, 5, 5)},
        {2, "频道管理员", ui::Color::rgb(143, 195, 31)},
    };
    for (const auto& c : cases) {
        TRMAuthorityLabel label;
        label.setAuthority(c.authority);
        EXPECT_EQ(label.text(), c.text) << c.authority;
        EXPECT_EQ(label.backgroundColor(), c.background) << c.authority;
        EXPECT_EQ(label.frame().size, (ui::Size{62, 14}));
    }
    // An unknown authority is stored as given, yet the text and colour of the last known one, here
    // 0, stay.
    TRMAuthorityLabel label;
    label.setAuthority(0);
    label.setAuthority(5);
    EXPECT_EQ(label.authority(), 5);
    EXPECT_EQ(label.text(), "频道创建者");
    EXPECT_EQ(label.backgroundColor(), ui::Color::rgb(34, 172, 56));
}

TEST_F(BadgesTest, RoleLabelIsTheFixedThreadStarterMark)
{
    TRMRoleLabel label;
    EXPECT_EQ(label.text(), "楼主");
    EXPECT_EQ(label.backgroundColor(), ui::Color::rgb(243, 152, 0));
    EXPECT_EQ(label.frame().size, (ui::Size{28, 14}));
}

TEST_F(BadgesTest, TipLabelCapsAtNinetyNineAndWidensWithItsText)
{
    TipLabel tip;
    tip.setFrame({40, 50, 14, 14});
    tip.setNum(150);
    EXPECT_EQ(tip.num(), 99);
    EXPECT_EQ(tip.text(), "99");
    EXPECT_FALSE(tip.isHidden());
    // The expected width is measured in the 12-point system font instead of written as a number,
    // so it follows the font in use; the label adds 8 points to it.
    const double w99 = gfx::textWidth("99", gfx::Font::systemFont(12));
    EXPECT_NEAR(tip.frame().size.width, w99 + 8, 0.01);
    EXPECT_EQ(tip.frame().origin, (ui::Point{40, 50}));

    tip.setNum(7);
    EXPECT_NEAR(tip.frame().size.width, gfx::textWidth("7", gfx::Font::systemFont(12)) + 8, 0.01);
    EXPECT_LT(tip.frame().size.width, w99 + 8);

    // Zero has to bring back the 14-point width set at the start, not keep the width measured for
    // 7.
    tip.setNum(0);
    EXPECT_TRUE(tip.isHidden());
    EXPECT_EQ(tip.text(), "");
    EXPECT_EQ(tip.frame(), (ui::Rect{40, 50, 14, 14}));
}

TEST_F(BadgesTest, TipNewLabelSizesByCount)
{
    struct Case {
        int num;
        bool hidden;
        std::string text;
        double width;
    };
    // The pairs 9 and 10, and 99 and 100, stand on either side of a change: two digits widen the
    // label from 15 to 20, and three become dots at that same width.
    const Case cases[] = {
        {0, true, "", 15},
        {1, false, "1", 15},
        {9, false, "9", 15},
        {10, false, "10", 20},
        {99, false, "99", 20},
        {100, false, "...", 20},
        {1000, false, "...", 20},
    };
    TRMTipNewLabel tip;
    tip.setFrame({30, 4, 15, 15});
    for (const auto& c : cases) {
        tip.setNum(c.num);
        EXPECT_EQ(tip.isHidden(), c.hidden) << c.num;
        EXPECT_EQ(tip.text(), c.text) << c.num;
        EXPECT_EQ(tip.frame(), (ui::Rect{30, 4, c.width, 15})) << c.num;
        EXPECT_EQ(tip.cornerRadius(), 7.5);
    }
}

TEST_F(BadgesTest, TitleButtonPlacesItsDotAndNeverHighlights)
{
    auto button = std::make_shared<HNPTitleButton>(ui::Rect{0, 0, 100, 44});
    // Layout is forced here because no window is there to run it before the dot's frame is read.
    button->layoutIfNeeded();
    auto dot = button->redView();
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->isHidden());
    EXPECT_EQ(dot->frame(), (ui::Rect{71, 3, 8, 8}));
    button->setHighlighted(true);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->titleColorForState(ui::StateSelected), ui::Color::rgb(255, 102, 0));
}

} // namespace
