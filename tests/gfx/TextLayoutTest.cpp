#include "gfx/TextLayout.h"
#include "GfxPrinters.h"
#include "gfx/AttributedString.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"
#include "gfx/TextMeasure.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace gfx;

using TextLayoutTest = velmora::test::VelmoraTest;

AttributedString withFont(const std::string& text, const Font& font)
{
    TextAttributes attributes;
    attributes.font = font;
    return AttributedString(text, attributes);
}

TEST_F(TextLayoutTest, InlineBoxAddsItsWidthToTheLine)
{
    Font font = Font::systemFont(14);
    AttributedString plain = withFont("频道讨论", font);
    double before = TextLayout(plain, {}).lines().at(0).width;

    for (double width : {15.0, font.ascender() - font.descender(), 40.0}) {
        SCOPED_TRACE(width);
        AttributedString boxed = plain;
        boxed.replaceCharacters(Range{2, 0}, "\xEF\xBF\xBC");
        boxed.addInlineBox(InlineBox{width, font.ascender(), -font.descender()}, Range{2, 1});
        TextLayout layout(boxed, {});
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_NEAR(layout.lines()[0].width, before + width, 1e-3);
        // The box is a run of its own, placed after the two characters before it.
        bool found = false;
        for (const TextRun& run : layout.lines()[0].runs) {
            if (run.range.location == 2 && run.range.length == 1 && run.attributes.inlineBox) {
                found = true;
                EXPECT_NEAR(run.width, width, 1e-3);
                EXPECT_NEAR(run.x, layout.offsetForIndex(0, 2), 1e-3);
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(TextLayoutTest, TallInlineBoxMakesTheLineTaller)
{
    Font font = Font::systemFont(14);
    AttributedString text = withFont("a\xEF\xBF\xBC"
                                     "b",
        font);
    text.addInlineBox(InlineBox{20, 40, 10}, Range{1, 1});
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.lines()[0].ascent, 40, 1e-3);
    EXPECT_NEAR(layout.lines()[0].descent, 10, 1e-3);
}

TEST_F(TextLayoutTest, BlanksCarryingBoxesWrapLikeCharacters)
{
    // A row of faces: blanks with a box each, nothing else. White space may hang past a line's end;
    // these must not, or the row runs out of the box as one line.
    Font font = Font::systemFont(14);
    for (LineBreakMode mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TextAttributes attributes;
        attributes.font = font;
        ParagraphStyle style;
        style.lineBreakMode = mode;
        attributes.paragraphStyle = style;
        AttributedString text(std::string(30, ' ') + "end", attributes);
        text.addInlineBox(InlineBox{20, font.ascender(), -font.descender()}, Range{0, 30});
        TextLayout layout(text, {100, 0});
        ASSERT_EQ(layout.lines().size(), 7u);
        for (const TextLine& line : layout.lines())
            EXPECT_LE(line.width, 100 + 1e-6);
        EXPECT_EQ(layout.lines()[0].range, (Range{0, 5}));
        // The text keeps its blanks, and the boxes draw nothing of the characters laid out for them.
        EXPECT_EQ(layout.text().string().substr(0, 30), std::string(30, ' '));
        BitmapCanvas canvas({100, 100});
        canvas.painter().drawTextLayout(layout, {0, 0});
        Image drawn = canvas.image();
        for (int y = 0; y < static_cast<int>(layout.lines()[5].bottom()); ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(drawn.pixel(x, y).alpha, 0) << x << "," << y;
    }
}

TEST_F(TextLayoutTest, IndexAndOffsetRoundTripOnMixedText)
{
    // Latin, CJK and an emoji outside the BMP (two UTF-16 units).
    std::string text = "Hi 你好 \xF0\x9F\x98\x80 ok";
    AttributedString attributed = withFont(text, Font::systemFont(17));
    ASSERT_EQ(attributed.length(), 11u);
    TextLayout layout(attributed, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    std::vector<size_t> carets = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}; // never inside the pair at 6-7
    double previous = -1;
    for (size_t index : carets) {
        SCOPED_TRACE(index);
        double x = layout.offsetForIndex(0, index);
        EXPECT_GT(x, previous);
        previous = x;
        EXPECT_EQ(layout.indexForPosition(0, x), index);
    }
    EXPECT_NEAR(layout.offsetForIndex(0, 11), layout.lines()[0].width, 1e-3);
    // The middle of a character belongs to it; past the line's end there is none.
    double left = layout.offsetForIndex(0, 4), right = layout.offsetForIndex(0, 5);
    double baseline = layout.lines()[0].origin.y;
    EXPECT_EQ(layout.characterIndexAt({(left + right) / 2, baseline - 2}), 4u);
    EXPECT_EQ(layout.characterIndexAt({layout.lines()[0].width + 5, baseline - 2}), std::nullopt);
    EXPECT_EQ(layout.characterIndexAt({5, baseline + 100}), std::nullopt);
}

TEST_F(TextLayoutTest, LinesHaveOriginsAndRangesInOrder)
{
    Font font = Font::systemFont(15);
    AttributedString text = withFont("第一行的文字比较长一些，会折到下一行去。Second line words here.", font);
    ParagraphStyle style;
    style.lineSpacing = 4;
    text.addParagraphStyle(style, Range{0, text.length()});
    TextLayout layout(text, {120, 0});
    const auto& lines = layout.lines();
    ASSERT_GE(lines.size(), 3u);
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].range.location, next);
        next = lines[i].range.end();
        EXPECT_LE(lines[i].width, 120 + 1e-6);
        if (i > 0) {
            EXPECT_NEAR(lines[i].top(), lines[i - 1].bottom() + 4, 1e-3);
        }
        EXPECT_EQ(layout.lineForIndex(lines[i].range.location), i);
    }
    EXPECT_EQ(next, text.length());
    EXPECT_NEAR(layout.size().height, lines.back().bottom() - lines.front().top(), 1e-3);
}

TEST_F(TextLayoutTest, RunsFollowTheAttributes)
{
    Font font = Font::systemFont(14);
    AttributedString text = withFont("see www.example.com now", font);
    text.addForegroundColor(Color::rgb(0, 0, 255), Range{4, 15});
    text.addCustom("link", std::string("www.example.com"), Range{4, 15});
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& runs = layout.lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].range, (Range{4, 15}));
    ASSERT_NE(runs[1].attributes.custom_cast<std::string>("link"), nullptr);
    EXPECT_EQ(*runs[1].attributes.custom_cast<std::string>("link"), "www.example.com");
    EXPECT_EQ(runs[0].attributes.customValue("link"), nullptr);
    EXPECT_NEAR(runs[1].x, runs[0].x + runs[0].width, 1e-3);
    EXPECT_NEAR(runs[2].x + runs[2].width, layout.lines()[0].width, 1e-3);
    EXPECT_NEAR(runs[0].ascent, font.ascender(), 0.01);
}

TEST_F(TextLayoutTest, TruncationAndLineLimits)
{
    Font font = Font::systemFont(14);
    std::string long_text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    struct Case {
        LineBreakMode mode;
        int lineLimit;
        size_t lines;
        bool truncated;
    };
    const std::vector<Case> cases = {
        {LineBreakMode::WordWrap, 0, 4, false},
        {LineBreakMode::WordWrap, 2, 2, true},
        {LineBreakMode::TruncateTail, 0, 1, true},
        {LineBreakMode::TruncateMiddle, 0, 1, true},
        {LineBreakMode::TruncateTail, 2, 2, true},
        {LineBreakMode::Clip, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.lineLimit);
        AttributedString text = withFont(long_text, font);
        ParagraphStyle style;
        style.lineBreakMode = c.mode;
        text.addParagraphStyle(style, Range{0, text.length()});
        TextLayout layout(text, {140, 0}, c.lineLimit);
        if (c.mode == LineBreakMode::WordWrap && c.lineLimit == 0) {
            EXPECT_GE(layout.lines().size(), c.lines);
        } else {
            EXPECT_EQ(layout.lines().size(), c.lines);
        }
        EXPECT_EQ(layout.isTruncated(), c.truncated);
        if (isTruncating(c.mode)) {
            EXPECT_LE(layout.size().width, 140 + 1e-6);
        }
    }
}

TEST_F(TextLayoutTest, AlignmentMovesLineOrigins)
{
    Font font = Font::systemFont(14);
    for (auto [alignment, factor] : {std::pair{TextAlignment::Left, 0.0},
             std::pair{TextAlignment::Center, 0.5}, std::pair{TextAlignment::Right, 1.0}}) {
        AttributedString text = withFont("short", font);
        ParagraphStyle style;
        style.alignment = alignment;
        text.addParagraphStyle(style, Range{0, text.length()});
        TextLayout layout(text, {200, 0});
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextLine& line = layout.lines()[0];
        EXPECT_NEAR(line.origin.x, (200 - line.width) * factor, 1e-3);
    }
}

TEST_F(TextLayoutTest, AttachmentTakesItsBounds)
{
    AttributedString text = withFont("face", Font::systemFont(14));
    text.append(AttributedString::withAttachment(TextAttachment{Image(), Rect(0, -1, 15, 15)}));
    text.append(withFont("end", Font::systemFont(14)));
    double without = textWidth("faceend", Font::systemFont(14));
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.lines()[0].width, without + 15, 1e-3);
    for (const TextRun& run : layout.lines()[0].runs) {
        if (run.attributes.attachment) {
            EXPECT_NEAR(run.ascent, 14, 1e-3);
            EXPECT_NEAR(run.descent, 1, 1e-3);
        }
    }
}

} // namespace
