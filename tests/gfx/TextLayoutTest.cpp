#include "gfx/TextLayout.h"
#include "GfxPrinters.h"
#include "base/Utf16.h"
#include "gfx/AttributedString.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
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

TEST_F(TextLayoutTest, ClosingPunctuationNeverStartsALine)
{
    Font font = Font::systemFont(14);
    TextAttributes attributes;
    attributes.font = font;
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::CharWrap;
    attributes.paragraphStyle = style;
    // Five characters fill a line; the marks after the fifth would start the next one alone.
    const double width = TextLayout(AttributedString("一二三四五", attributes), {}).lines().at(0).width + 0.5;
    const struct {
        std::string marks;
        size_t firstLine;
    } cases[] = {{"。", 4}, {"，", 4}, {"、", 4}, {"！", 4}, {"？", 4}, {"）", 4}, {"」", 4}, {"。」", 4},
        {"……", 4}, {"六", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        AttributedString text("一二三四五" + c.marks + "七八", attributes);
        TextLayout layout(text, {width, 0});
        ASSERT_GE(layout.lines().size(), 2u);
        EXPECT_EQ(layout.lines()[0].range, (Range{0, c.firstLine}));
        // Measured and drawn plain text break alike.
        TextOptions options;
        options.lineBreakMode = LineBreakMode::CharWrap;
        EXPECT_NEAR(measureText(text.string(), font, {width, 0}, options).width, layout.size().width, 1e-6);
    }
    // Marks at the start of the text or of a paragraph have nothing to take along.
    TextLayout starts(AttributedString("。一二三四五\n，一二", attributes), {width, 0});
    EXPECT_EQ(starts.lines().size(), 3u);
}

// Each kept mark costs pango time in its whole paragraph: only a mark in a stretch too wide for a line
// of its own (where the line may break between characters) is kept, and a text that does not wrap
// keeps none. Wherever a mark is left to pango, no line starts with it.
TEST_F(TextLayoutTest, OnlyMarksThatCouldStartALineAreKeptWithTheCharacterBefore)
{
    auto& engine = detail::TextEngine::shared();
    const Font font = Font::systemFont(14);
    std::string chinese;
    for (int i = 0; i < 30; ++i)
        chinese += "今天大家一起讨论，社区活动周末音乐。好看的分享一下、";
    const std::string latin = "今天Velmoraphotoreplyupdate，好的。";
    const struct {
        std::string text;
        double width; // ≤ 0: no wrapping
        size_t kept;
    } cases[] = {{chinese, 345, 0}, {chinese, 20, 90}, {latin, 2000, 0}, {latin, 80, 1}, {latin, 0, 0},
        {"见 http://example.com/a 好的，", 345, 1}, {"见 http://example.com/a 好的，", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " in " + std::to_string(c.width));
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(font));
        ParagraphStyle style;
        style.lineBreakMode = LineBreakMode::CharWrap;
        detail::applyParagraphStyle(layout, {c.width, 0}, style, 0);
        detail::setLayoutText(layout, c.text);
        detail::keepClosingPunctuation(layout, style);
        size_t kept = 0;
        if (PangoAttrList* list = pango_layout_get_attributes(layout)) {
            pango_attr_list_filter(
                list,
                [](PangoAttribute* attribute, gpointer data) {
                    *static_cast<size_t*>(data) += attribute->klass->type == PANGO_ATTR_ALLOW_BREAKS;
                    return FALSE;
                },
                &kept);
        }
        EXPECT_EQ(kept, c.kept);
        g_object_unref(layout);
    }
    // Left to pango, the marks of short stretches still never start a line, at any width.
    const std::vector<std::string> marks = {"，", "。", "、"};
    TextAttributes attributes;
    attributes.font = font;
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::CharWrap;
    attributes.paragraphStyle = style;
    for (const std::string& text : {chinese.substr(0, 3 * 60), latin}) {
        const AttributedString attributed(text, attributes);
        for (double width = 30; width < 400; width += 7) {
            SCOPED_TRACE(std::to_string(width));
            TextLayout layout(attributed, {width, 0});
            for (size_t i = 1; i < layout.lines().size(); ++i) {
                const size_t start = attributed.byteOffset(layout.lines()[i].range.location);
                for (const std::string& mark : marks)
                    EXPECT_NE(text.compare(start, mark.size(), mark), 0)
                        << "line " << i << " starts with " << mark;
            }
        }
    }
}

// A post's text wraps between Han characters and at spaces, never inside a number or a Latin word
// that fits a line of its own: "0755-2668123|4" and "费用A|A" were cut so. A token wider than the
// line still breaks between its characters, with no hyphen.
TEST_F(TextLayoutTest, NumbersAndLatinWordsGoWholeToTheNextLine)
{
    Font font = Font::systemFont(14);
    TextAttributes attributes;
    attributes.font = font;
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::CharWrap;
    attributes.paragraphStyle = style;
    const struct {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"想一起去的打 13812345678 找我，座机 0755-26681234 也行。", {"13812345678", "0755-26681234"}},
        {"周六早上六点半在苹果园地铁站集合，拼车去，费用AA。想来的回帖留电话。", {"AA。"}},
        {"Weekend walk with friends of the channel, photos and track inside",
            {"friends", "channel,", "photos"}},
        {"全程约12公里，累计爬升650米", {"12", "650"}},
    };
    for (const auto& c : cases) {
        const AttributedString text(c.text, attributes);
        const double whole = TextLayout(text, {}).lines().at(0).width;
        for (double width = 60; width < whole; width += 3) {
            SCOPED_TRACE(c.text + " in " + std::to_string(width));
            TextLayout layout(text, {width, 0});
            ASSERT_GE(layout.lines().size(), 2u);
            for (const std::string& token : c.tokens) {
                // Wider than the line: it breaks between characters (below).
                if (textWidth(token, font) > width)
                    continue;
                const size_t start = base::utf16Length(c.text.substr(0, c.text.find(token)));
                const size_t end = start + base::utf16Length(token);
                for (const TextLine& line : layout.lines()) {
                    const size_t breakAt = line.range.end();
                    EXPECT_FALSE(breakAt > start && breakAt < end) << token << " broken at " << breakAt;
                    EXPECT_LE(line.width, width + 1e-6);
                }
            }
            // Measured as drawn.
            TextOptions options;
            options.lineBreakMode = LineBreakMode::CharWrap;
            EXPECT_NEAR(measureText(c.text, font, {width, 0}, options).height, layout.size().height, 1e-6);
        }
    }
    // Longer than a line: broken between characters, no hyphen added.
    const std::string digits = "0755266812340755266812340755266812340755";
    TextLayout layout(AttributedString(digits, attributes), {100, 0});
    ASSERT_GE(layout.lines().size(), 2u);
    std::string shown;
    for (const TextLine& line : layout.lines()) {
        EXPECT_LE(line.width, 100 + 1e-6);
        EXPECT_GT(line.range.length, 0u);
        shown += digits.substr(line.range.location, line.range.length);
    }
    EXPECT_EQ(shown, digits);
    double drawn = 0;
    for (const TextLine& line : layout.lines())
        drawn += line.width;
    EXPECT_NEAR(drawn, textWidth(digits, font), 0.01);
}

// A web address never leaves "http://" alone at a line's end, in either wrapping: the line breaks
// before the address or further inside it.
TEST_F(TextLayoutTest, AWebAddressKeepsItsSchemeWithWhatFollows)
{
    Font font = Font::systemFont(14);
    const std::string texts[]
        = {"整理了一份装备清单，放在这里了：http://127.0.0.1:8860/site/guide.html 需要的自取。",
            "官方的路线说明在这：HTTPS://example.org/Guide2024 看看", "见 http://{{host}}/a"};
    for (const LineBreakMode mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
        TextAttributes attributes;
        attributes.font = font;
        ParagraphStyle style;
        style.lineBreakMode = mode;
        attributes.paragraphStyle = style;
        for (const std::string& text : texts) {
            const AttributedString attributed(text, attributes);
            const double whole = TextLayout(attributed, {}).lines().at(0).width;
            std::string lower = text;
            std::transform(
                lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            const size_t at = lower.find("http");
            const size_t slashes = lower.find("//", at) + 2;
            const size_t start = base::utf16Length(text.substr(0, at));
            const size_t end = base::utf16Length(text.substr(0, slashes)) + 1;
            for (double width = 40; width < whole; width += 2) {
                SCOPED_TRACE(text + " in " + std::to_string(width));
                TextLayout layout(attributed, {width, 0});
                for (const TextLine& line : layout.lines()) {
                    const size_t breakAt = line.range.end();
                    EXPECT_FALSE(breakAt > start && breakAt < end) << "broken at " << breakAt;
                }
            }
        }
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

// Lines, runs and carets are found on blocks shaped without colours; the drawing still has them.
TEST_F(TextLayoutTest, ColoursAreDrawnAfterTheGeometryWasAskedFor)
{
    AttributedString text = withFont("██████", Font::systemFont(20));
    text.addForegroundColor(Color::rgb(255, 0, 0), Range{0, 3});
    text.addForegroundColor(Color::rgb(0, 0, 255), Range{3, 3});
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    ASSERT_EQ(layout.lines()[0].runs.size(), 2u);
    const double split = layout.offsetForIndex(0, 3);
    EXPECT_NEAR(layout.lines()[0].runs[1].x, split, 1e-3);

    BitmapCanvas canvas(layout.size());
    canvas.painter().drawTextLayout(layout, {0, 0});
    const Image drawn = canvas.image();
    const int y = static_cast<int>(layout.lines()[0].origin.y - 3);
    for (const auto& [x, red, blue] : {std::tuple{split / 2, 255, 0}, std::tuple{split * 1.5, 0, 255}}) {
        const Color pixel = drawn.pixel(static_cast<int>(x), y);
        EXPECT_NEAR(pixel.red * 255, red, 2) << x;
        EXPECT_NEAR(pixel.blue * 255, blue, 2) << x;
        EXPECT_NEAR(pixel.green * 255, 0, 2) << x;
    }
}

// A block of a coloured text shaped again for its runs is shaped with its colours, ready to be drawn.
TEST_F(TextLayoutTest, AColouredBlockShapedForItsRunsIsNotShapedAgainToBeDrawn)
{
    std::string paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs += "一段有颜色的文字，链接和号码都有自己的颜色。Velmora photo reply\n";
    AttributedString text = withFont(paragraphs, Font::systemFont(14));
    text.addForegroundColor(Color::rgb(255, 0, 0), Range{0, 3});
    text.addForegroundColor(Color::rgb(0, 0, 255), Range{3, 2});
    const TextLayout layout(text, {345, 0});
    // A band far below the first block, which alone keeps its shape.
    const double top = 1000;
    auto [first, end] = layout.linesBetween(top, top + 60);
    ASSERT_LT(first, end);
    const size_t before = laidOutTextCount();
    for (size_t i = first; i < end; ++i)
        EXPECT_FALSE(layout.line(i).runs.empty());
    const size_t forRuns = laidOutTextCount() - before;
    EXPECT_GT(forRuns, 0u);
    BitmapCanvas canvas({345, 60});
    canvas.painter().drawTextLayout(layout, {0, -top});
    EXPECT_EQ(laidOutTextCount() - before, forRuns) << "shaped again to be drawn";

    // Laid out to be drawn, the first block is shaped with its colours at once; only measured, it is
    // shaped again to be drawn.
    for (const bool toDraw : {true, false}) {
        SCOPED_TRACE(toDraw);
        const TextLayout drawn = TextLayoutBuilder(text, {345, 0}, 0, toDraw).layout();
        const size_t laidOut = laidOutTextCount();
        canvas.painter().drawTextLayout(drawn, {0, 0});
        EXPECT_EQ(laidOutTextCount() - laidOut, toDraw ? 0u : 1u);
        EXPECT_EQ(drawn.lineCount(), layout.lineCount());
        EXPECT_EQ(drawn.line(3, false).range, layout.line(3, false).range);
    }
}

// Where coloured stretches cut one pango item, a run's edges are pango's own caret positions on the
// same plain text, in either direction.
TEST_F(TextLayoutTest, RunEdgesInsideOneItemArePangosCarets)
{
    const Font font = Font::systemFont(15);
    auto& engine = detail::TextEngine::shared();
    for (const std::string sample : {"abcdefghij klmnop qrstuv wxyz", "社区活动周末音乐分享一下好看的",
             "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d5\u05db\u05dc"}) {
        SCOPED_TRACE(sample);
        AttributedString text = withFont(sample, font);
        for (size_t at = 1; at + 2 < text.length(); at += 3)
            text.addForegroundColor(Color::rgb(static_cast<int>(at * 20 % 255), 0, 0), Range{at, 2});
        TextLayout layout(text, {});
        ASSERT_EQ(layout.lines().size(), 1u);
        const auto& runs = layout.lines()[0].runs;
        ASSERT_GT(runs.size(), 4u);

        PangoLayout* plain = pango_layout_new(engine.context());
        pango_layout_set_font_description(plain, engine.description(font));
        pango_layout_set_text(plain, sample.data(), static_cast<int>(sample.size()));
        // The leading edge of a character, or its trailing edge.
        auto caret = [&](size_t index, bool trailing) {
            int line = 0, x = 0;
            pango_layout_index_to_line_x(
                plain, static_cast<int>(text.byteOffset(index)), trailing, &line, &x);
            return detail::fromPango(x);
        };
        for (const TextRun& run : runs) {
            const double a = caret(run.range.location, false);
            const double b = caret(run.range.location + run.range.length - 1, true);
            EXPECT_NEAR(run.x, std::min(a, b), 0.01) << run.range.location;
            EXPECT_NEAR(run.width, std::abs(b - a), 0.01) << run.range.location;
        }
        g_object_unref(plain);
    }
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

// One pango layout of the whole text, as the layout's blocks must add up to: the text's font, a
// bold stretch, the spacing and breaks between characters.
struct Reference {
    PangoLayout* layout;
    explicit Reference(const AttributedString& text, const Font& font, Range bold, const Font& boldFont,
        double spacing, double width)
    {
        auto& engine = detail::TextEngine::shared();
        layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(font));
        PangoAttrList* list = pango_attr_list_new();
        PangoAttribute* attribute = pango_attr_font_desc_new(engine.description(boldFont));
        attribute->start_index = static_cast<guint>(text.byteOffset(bold.location));
        attribute->end_index = static_cast<guint>(text.byteOffset(bold.end()));
        pango_attr_list_insert(list, attribute);
        pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_text(layout, text.string().data(), static_cast<int>(text.string().size()));
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
        pango_layout_set_width(layout, detail::toPango(width));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, detail::toPango(spacing));
        ParagraphStyle style;
        style.lineBreakMode = LineBreakMode::CharWrap;
        detail::keepClosingPunctuation(layout, style);
    }
    ~Reference() { g_object_unref(layout); }

    // Every line as (UTF-16 range, baseline, x, width).
    struct Line {
        Range range;
        double baseline, x, width;
    };
    std::vector<Line> lines(const std::string& text) const
    {
        std::vector<Line> out;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            size_t start = base::utf16OffsetForUtf8(text, static_cast<size_t>(line->start_index));
            size_t end
                = base::utf16OffsetForUtf8(text, static_cast<size_t>(line->start_index + line->length));
            out.push_back({{start, end - start}, detail::fromPango(pango_layout_iter_get_baseline(iter)),
                detail::fromPango(logical.x), detail::fromPango(logical.width)});
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return out;
    }
};

TEST_F(TextLayoutTest, ALongTextHasTheLinesOfOnePangoLayout)
{
    // Paragraphs of every length (empty ones too, a few ending in CR LF), the same lines many times
    // over, and one paragraph far longer than a block: laid out in blocks and pieces, yet line for
    // line what one pango layout makes of it.
    const char* const words[] = {"社区", "活动", "Velmora ", "周末", "，", "photo ", "长长的句子", "ab"};
    std::string text;
    uint32_t seed = 20261215;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int paragraph = 0; paragraph < 150; ++paragraph) {
        for (uint32_t n = next() % 40; n > 0; --n)
            text += words[next() % 8];
        text += paragraph % 37 == 5 ? "\r\n" : "\n";
    }
    for (int i = 0; i < 100; ++i)
        text += "第一行\n";
    for (int i = 0; i < 2000; ++i)
        text += words[next() % 8];
    text += "\n末尾";

    Font font = Font::systemFont(14);
    Font bold = Font::boldSystemFont(18);
    const double width = 345, spacing = 5.2;
    AttributedString attributed = withFont(text, font);
    const Range boldRange{200, 60};
    attributed.addFont(bold, boldRange);
    ParagraphStyle style;
    style.lineSpacing = spacing;
    style.lineBreakMode = LineBreakMode::CharWrap;
    attributed.addParagraphStyle(style, Range{0, attributed.length()});
    // Colours change no line (they are left out while lines are found).
    for (size_t at = 5; at < attributed.length(); at += 97)
        attributed.addForegroundColor(Color::rgb(static_cast<int>(at % 200), 0, 255), Range{at, 9});

    const auto expected = Reference(attributed, font, boldRange, bold, spacing, width).lines(text);
    ASSERT_GT(expected.size(), 500u);
    auto compare = [&](const TextLayout& layout) {
        ASSERT_EQ(layout.lineCount(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            TextLine line = layout.line(i, false);
            ASSERT_EQ(line.range, expected[i].range);
            ASSERT_NEAR(line.origin.y, expected[i].baseline, 1e-6);
            ASSERT_NEAR(line.origin.x, expected[i].x, 1e-6);
            ASSERT_NEAR(line.width, expected[i].width, 1e-6);
        }
        const TextLine first = layout.line(0), last = layout.line(expected.size() - 1);
        EXPECT_NEAR(layout.size().height,
            last.bottom() - first.top() + font.leading() * static_cast<double>(expected.size()), 1e-6);
    };
    TextLayout whole(attributed, {width, 0});
    compare(whole);

    // Laid out a slice at a time: the same layout.
    TextLayoutBuilder builder(attributed, {width, 0});
    int slices = 1;
    while (!builder.layOut(1024))
        ++slices;
    EXPECT_GT(slices, 10);
    compare(builder.layout());

    // Laid out as far down as asked: the first lines, reaching that far, and then all of them.
    TextLayoutBuilder partial(attributed, {width, 0});
    const TextLayout soFar = partial.layoutSoFar();
    const double down = expected[200].baseline;
    EXPECT_FALSE(partial.layOutTo(down));
    ASSERT_GT(soFar.lineCount(), 200u);
    ASSERT_LT(soFar.lineCount(), expected.size() / 2);
    for (size_t i = 0; i < soFar.lineCount(); ++i) {
        ASSERT_EQ(soFar.line(i, false).range, expected[i].range) << i;
        ASSERT_NEAR(soFar.line(i, false).origin.y, expected[i].baseline, 1e-6) << i;
    }
    EXPECT_TRUE(partial.layOutTo(1e12));
    compare(soFar);

    // Runs come from lines shaped again on demand, long after their block was laid out.
    const std::vector<TextLine>& lines = whole.lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i : {size_t{3}, lines.size() / 2, lines.size() - 1}) {
        ASSERT_FALSE(lines[i].runs.empty());
        EXPECT_EQ(lines[i].runs.front().range.location, lines[i].range.location);
        EXPECT_EQ(whole.lineForIndex(lines[i].range.location), i);
    }
}

TEST_F(TextLayoutTest, AParagraphWiderThanPangoCountsStillWrapsIntoFullLines)
{
    // 200,000 characters make a line of 2.8 million points, past pango's integers: one layout of
    // it wraps wrong. Every line but the last holds as many characters as the first.
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "长";
    Font font = Font::systemFont(14);
    TextLayout layout(withFont(text, font), {345, 0});
    const std::vector<TextLine>& lines = layout.lines();
    ASSERT_GT(lines.size(), 1u);
    const size_t perLine = lines[0].range.length;
    ASSERT_GT(perLine, 10u);
    ASSERT_EQ(lines.size(), (200000 + perLine - 1) / perLine);
    const double pitch = lines[1].origin.y - lines[0].origin.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].range.location, i * perLine) << i;
        ASSERT_LE(lines[i].width, 345) << i;
        ASSERT_NEAR(lines[i].origin.y, lines[0].origin.y + pitch * static_cast<double>(i), 1e-6) << i;
    }
}

TEST_F(TextLayoutTest, LinesAboutABandAndWithinAHeight)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "第" + std::to_string(i) + "行\n";
    TextLayout layout(withFont(text, Font::systemFont(14)), {345, 0});
    ASSERT_EQ(layout.lineCount(), 3001u);
    const TextLine first = layout.line(0, false);
    const double pitch = layout.line(1, false).top() - first.top();
    auto [from, to] = layout.linesBetween(pitch * 1000 + 1, pitch * 1002 - 1);
    EXPECT_EQ(from, 1000u);
    EXPECT_EQ(to, 1002u);
    EXPECT_EQ(layout.linesWithin(first.bottom() + pitch * 9), 10u);
    EXPECT_EQ(layout.linesWithin(0), 3001u);
    EXPECT_EQ(layout.line(2500).runs.size(), 1u);
    EXPECT_EQ(layout.characterIndexAt({1, layout.line(2500, false).origin.y - 1}),
        layout.line(2500, false).range.location);
}

} // namespace
