/*
 * Checks two text measuring helpers against gfx::measureText, which they must match exactly for
 * the same font and bounds. Since that comparison alone would also pass if both sides were wrong,
 * separate checks compare the results with line heights and the given limits.
 */
#include "uikit/text/LabelSize.h"
#include "uikit/text/XNFontSize.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using TextMeasureTest = velmora::test::VelmoraTest;

// Mixes Chinese, which can break between characters, with English words, and is long enough to
// need more than three lines at a width of 100.
const std::string kLong
    = "今天的频道讨论很热闹，大家一起分享周末的照片和音乐，Velmora community update today";

TEST_F(TextMeasureTest, TextSizeIsTheGfxMeasureWrappedWithinTheMaximumWidth)
{
    const gfx::Font font = gfx::Font::systemFont(14);
    const double line = font.lineHeight();

    const gfx::Size shortSize = XNFontSize::textSizeWithFont("频道", font, {300, 1000});
    EXPECT_EQ(shortSize, gfx::measureText("频道", font, {300, 1000}));
    EXPECT_GT(shortSize.width, 0);
    // Half a point of slack allows for rounding of the measured height against the font's line
    // height.
    EXPECT_NEAR(shortSize.height, line, 0.5);

    const gfx::Size wrapped = XNFontSize::textSizeWithFont(kLong, font, {100, 1000});
    EXPECT_EQ(wrapped, gfx::measureText(kLong, font, {100, 1000}));
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * line - 0.5);

    // The font decides: a bolder or bigger font measures wider.
    EXPECT_GT(XNFontSize::textSizeWithFont(kLong, gfx::Font::systemFont(20), {0, 0}).width,
        XNFontSize::textSizeWithFont(kLong, font, {0, 0}).width);
}

// The helper takes a point size in place of a font, so the expected sizes are measured in the
// system font of that size. Missing and empty text both give {0, 0}, not the height of one blank
// line.
TEST_F(TextMeasureTest, ViewHeightMeasuresInTheSystemFontOfThatSize)
{
    struct Case {
        const char* name;
        gfx::Size bounds;
        double fontSize;
        // Optional, so that a missing text and an empty one are separate cases.
        std::optional<std::string> text;
        gfx::Size expected;
    };
    const Case cases[] = {
        {"nil text", {200, 1000}, 15, std::nullopt, {0, 0}},
        {"empty text", {200, 1000}, 15, std::string(), {0, 0}},
        {"one line", {200, 1000}, 15, std::string("楼主"),
            gfx::measureText("楼主", gfx::Font::systemFont(15), {200, 1000})},
        {"wrapped", {120, 1000}, 12, kLong, gfx::measureText(kLong, gfx::Font::systemFont(12), {120, 1000})},
        {"cut at the height", {120, 20}, 12, kLong,
            gfx::measureText(kLong, gfx::Font::systemFont(12), {120, 20})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelSize::viewHeight(c.bounds, c.fontSize, c.text), c.expected) << c.name;

    // These limits don't depend on gfx agreeing with itself: the text wraps to more than two lines
    // within 120 points, and a bound of 20 caps the height.
    const gfx::Size wrapped = LabelSize::viewHeight({120, 1000}, 12, kLong);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GT(wrapped.height, 2 * gfx::Font::systemFont(12).lineHeight());
    EXPECT_LE(LabelSize::viewHeight({120, 20}, 12, kLong).height, 20);
}

} // namespace
