/*
 * Checks how a count button treats its title: exactly "0" is blanked and takes no width, other
 * texts stay, and the width is measured in the title's font up to a limit of 100 points.
 */
#include "posts/public/KRPostListButton.h"

#include "support/VelmoraTest.h"

#include "gfx/Font.h"

using namespace velmora::test;

namespace {

using PostListButtonTest = VelmoraTest;

TEST_F(PostListButtonTest, AZeroCountShowsNoTitleAndNoWidth)
{
    auto button = KRPostListButton::make();
    button->titleLabel()->setFont(gfx::Font::systemFont(10));
    EXPECT_EQ(button->buttonTitleWidth(), 0);

    button->setTitle("0");
    EXPECT_EQ(button->currentTitle(), "");
    EXPECT_EQ(button->buttonTitleWidth(), 0);

    button->setTitle("10");
    EXPECT_EQ(button->currentTitle(), "10");
    float narrow = button->buttonTitleWidth();
    EXPECT_GT(narrow, 0);

    button->setTitle("1.0万");
    EXPECT_GT(button->buttonTitleWidth(), narrow);
    // "00" and "0 " are not the zero count.
    button->setTitle("00");
    EXPECT_EQ(button->currentTitle(), "00");
}

TEST_F(PostListButtonTest, TitleWidthIsMeasuredInTheTitleFontWithinAHundredPoints)
{
    auto button = KRPostListButton::make();
    button->setTitle("12345");
    button->titleLabel()->setFont(gfx::Font::systemFont(10));
    float small = button->buttonTitleWidth();
    // Only the font changes here, so the width must be measured again on each call and not kept
    // from setTitle.
    button->titleLabel()->setFont(gfx::Font::systemFont(20));
    EXPECT_GT(button->buttonTitleWidth(), small * 1.5f);

    button->setTitle("一段很长很长的标题文字一段很长很长的标题文字一段很长很长的标题文字");
    // 33 characters at 20 points would need about 660, so the limit applies; the lower bound rules
    // out an empty result.
    EXPECT_LE(button->buttonTitleWidth(), 100);
    EXPECT_GT(button->buttonTitleWidth(), 60);
}

} // namespace
