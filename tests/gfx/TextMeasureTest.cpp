/*
 * Checks the text measuring functions: the size a text takes in a given font and box, how it wraps
 * and stops at limits, and whether lines were left out. Expected values come from whole multiples
 * of the font's line height, from a second measuring path that must agree with the first, and from
 * layouts built directly with Pango. A width, height or line limit of 0 stands for no limit.
 * Measures are kept in a cache shared across calls, so the fixture empties it before each test,
 * and two tests also clear it midway.
 */
#include "gfx/TextMeasure.h"
#include "GfxPrinters.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextLayout.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace gfx;

class TextMeasureTest : public velmora::test::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // The cache is not tied to a test, so entries left by an earlier one could upset the exact
        // entry counts in RepeatedMeasuresComeFromTheCache.
        clearTextMeasureCache();
    }
};

std::string repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// How many lines of `font` a measured height stands for; -1 when it is no whole number of lines.
int linesIn(double height, const Font& font, double spacing)
{
    // A text of n lines has n - 1 gaps, so adding one more spacing makes the height n equal steps.
    // With a line height of 20 and a spacing of 5, three lines are 70 high, and (70 + 5) / (20 +
    // 5) = 3.
    double lines = (height + spacing) / (font.lineHeight() + spacing);
    double whole = std::round(lines);
    // Rounding may leave the quotient slightly off an integer, so a thousandth of a line is
    // allowed. A height of 2.5 lines gives -1, which fails the callers' comparisons with a
    // positive count.
    return std::abs(lines - whole) < 1e-3 ? static_cast<int>(whole) : -1;
}

TEST_F(TextMeasureTest, SystemFontIsThePinnedFamily)
{
    // WenQuanYi Micro Hei's own metrics: any other family would give other numbers.
    Font font = Font::systemFont(18);
    EXPECT_NEAR(font.ascender(), 16.857, 0.01);
    EXPECT_NEAR(font.descender(), -4.245, 0.01);
    // The descender is negative, so subtracting it adds: 16.857 + 4.245 = 21.102 at 18 points,
    // plus the leading.
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender() + font.leading(), 1e-9);
    // Named fonts draw with the same family; "Bold" in the name makes them bold.
    EXPECT_EQ(Font::named("HelveticaNeue", 18), font);
    EXPECT_TRUE(Font::named("TrebuchetMS-Bold", 18).isBold());
    EXPECT_EQ(Font::named("Helvetica-Bold", 12), Font::boldSystemFont(12));
    EXPECT_NEAR(textWidth("Velmora", Font::named("HelveticaNeue", 18)), textWidth("Velmora", font), 1e-9);
}

TEST_F(TextMeasureTest, HeightGrowsByWholeLinesAndStopsAtTheLimit)
{
    // A lineLimit of 0 leaves the number of lines open. The spacing lies between two lines and is
    // not added after the last one.
    struct Case {
        const char* name;
        std::string word;
        LineBreakMode mode;
        double spacing;
        int lineLimit;
    };
    const std::vector<Case> cases = {
        {"latin words", "velmora ", LineBreakMode::WordWrap, 0, 0},
        {"latin with spacing", "velmora ", LineBreakMode::WordWrap, 5.2, 0},
        {"cjk characters", "频道", LineBreakMode::CharWrap, 0, 0},
        {"latin capped at two", "velmora ", LineBreakMode::WordWrap, 0, 2},
        {"cjk capped at three with spacing", "频道", LineBreakMode::WordWrap, 4, 3},
    };
    Font font = Font::systemFont(18);
    const double width = 355; // a 375-point screen less 20
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextOptions options;
        options.lineBreakMode = c.mode;
        options.lineSpacing = c.spacing;
        options.lineLimit = c.lineLimit;
        // Starting from 0 makes the checks against previous demand exactly one line for a single
        // word, and after that a rise of at most one line per added word.
        int previous = 0;
        int most = 0;
        for (int count = 1; count <= 60; ++count) {
            // The height of 999 is not meant to stop the growth: at about 21 points a line, before
            // leading and spacing, it has room for far more lines than 60 repeats fill.
            Size size = measureText(repeat(c.word, count), font, {width, 999}, options);
            int lines = linesIn(size.height, font, c.spacing);
            // This also catches the -1 that linesIn gives for a height ending between two lines.
            // It ends the test at once, as previous would otherwise carry a wrong count into the
            // next round.
            ASSERT_GT(lines, 0) << "height " << size.height << " is not whole lines at " << count;
            EXPECT_GE(lines, previous);
            EXPECT_LE(lines, previous + 1);
            EXPECT_LE(size.width, width + 1e-6);
            if (c.lineLimit > 0) {
                EXPECT_LE(lines, c.lineLimit);
            }
            previous = lines;
            most = std::max(most, lines);
        }
        // A measure that told one line for any text would pass the checks above. A capped row
        // therefore has to reach its cap and an open one at least five lines; 120 Chinese
        // characters of 18 points are 2160 wide, about seven lines of 355.
        EXPECT_GE(most, c.lineLimit > 0 ? c.lineLimit : 5);
    }
}

TEST_F(TextMeasureTest, TextLeftOutWhenTheHeightIsTooSmall)
{
    Font font = Font::systemFont(14);
    std::string text = repeat("频道", 80);
    // A height of 0 sets no limit, so this is the full text: 160 characters of 14 points, 14 to a
    // line of 200, make about 12 lines.
    Size all = measureText(text, font, {200, 0});
    ASSERT_GT(linesIn(all.height, font, 0), 3);
    // Room for two and a half lines keeps two: a line that would fit only in part is dropped whole
    // and adds nothing to the height.
    Size capped = measureText(text, font, {200, font.lineHeight() * 2.5});
    EXPECT_EQ(linesIn(capped.height, font, 0), 2);
}

// One measure tells both the size and whether lines were left out: past the line limit, past the
// height, or ellipsized; a text that fits leaves none out, also when it fills its limit exactly.
TEST_F(TextMeasureTest, MeasureTellsWhetherLinesWereLeftOut)
{
    const Font font = Font::systemFont(14);
    const double width = 200;
    const std::string oneLine = "频道";
    const std::string twoLines = repeat("频道", 9);
    const std::string many = repeat("频道", 80);
    // The row with a limit of two relies on this text filling exactly two lines: 18 characters of
    // 14 points are 252 wide, more than 200 and less than 400.
    ASSERT_EQ(linesIn(measureText(twoLines, font, {width, 0}).height, font, 0), 2);
    struct Case {
        const char* name;
        // A reference, so the strings above must outlive the table; they are locals of the same
        // test.
        const std::string& text;
        Size box;
        LineBreakMode mode;
        int lineLimit;
        bool leftOut;
        // Last and with a default, so that only the centred row has to name it.
        TextAlignment alignment = TextAlignment::Natural;
    };
    const Case cases[] = {
        {"one line, no limit", oneLine, {width, 0}, LineBreakMode::WordWrap, 0, false},
        {"many lines, no limit", many, {width, 0}, LineBreakMode::WordWrap, 0, false},
        {"two lines, limit two", twoLines, {width, 0}, LineBreakMode::WordWrap, 2, false},
        {"many lines, limit two", many, {width, 0}, LineBreakMode::WordWrap, 2, true},
        {"many lines, centred, limit two", many, {width, 0}, LineBreakMode::WordWrap, 2, true,
            TextAlignment::Center},
        {"many lines, two lines high", many, {width, font.lineHeight() * 2.5}, LineBreakMode::WordWrap, 0,
            true},
        {"many lines, ellipsized at two", many, {width, 0}, LineBreakMode::TruncateTail, 2, true},
        {"one line, ellipsized at two", oneLine, {width, 0}, LineBreakMode::TruncateTail, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextOptions options;
        options.lineBreakMode = c.mode;
        options.lineLimit = c.lineLimit;
        options.alignment = c.alignment;
        // Each row starts from an empty cache, so the first measure is worked out afresh and the
        // repeated one further down can be answered from what was stored.
        clearTextMeasureCache();
        const MeasuredText measured = measureTextLines(c.text, font, c.box, options);
        EXPECT_EQ(measured.linesLeftOut, c.leftOut);
        // Both functions must tell the same size, also when lines were left out.
        EXPECT_EQ(measured.size, measureText(c.text, font, c.box, options));
        // From the cache, the same answer.
        EXPECT_EQ(measureTextLines(c.text, font, c.box, options).linesLeftOut, c.leftOut);
    }
}

TEST_F(TextMeasureTest, ChineseAndTibetanMeasureAndWrap)
{
    Font font = Font::systemFont(15);
    for (std::string text :
        {std::string("欢迎来到频道，今天的讨论很热烈"), std::string("བོད་ཀྱི་སྐད་ཡིག་ནི་ཧ་ཅང་ལེགས་པོ་རེད།")}) {
        SCOPED_TRACE(text);
        double oneLine = textWidth(text, font);
        // A width of 0 would turn the limit below into 0 as well, which means no limit, and the
        // wrapping checks would then test nothing.
        EXPECT_GT(oneLine, 50);
        Size single = measureText(text, font, {0, 0});
        // At this limit two lines hold at most 80 percent of the text, so a third is needed: a
        // text 300 wide gets a limit of 120, and two lines carry only 240.
        Size wrapped = measureText(text, font, {oneLine / 2.5, 0});
        EXPECT_GT(single.height, 0);
        // Three lines pass and two do not; the half line of slack allows for lines that are not
        // all equally high.
        EXPECT_GE(wrapped.height, single.height * 2.5);
        EXPECT_LE(wrapped.width, oneLine / 2.5 + 1e-6);
    }
}

TEST_F(TextMeasureTest, HugeLimitsMeanUnlimited)
{
    // Callers pass the largest float for "no limit".
    Font font = Font::systemFont(14);
    std::string text = "频道 Velmora channel";
    Size unlimited = measureText(text, font, {0, 0});
    // Pango counts in 1/1024 of a unit held in an int, so a limit this large cannot be converted
    // as it stands and has to be treated as none.
    EXPECT_EQ(measureText(text, font, {FLT_MAX, FLT_MAX}), unlimited);
    // Other huge values than FLT_MAX count as no limit too, also when only the width is huge.
    EXPECT_EQ(measureText(text, font, {1e30, 0}), unlimited);
    EXPECT_NEAR(unlimited.width, textWidth(text, font), 1e-9);
}

TEST_F(TextMeasureTest, EmptyTextMeasuresNothing)
{
    // Empty text has no line at all, so the size is zero and not one line high. A text made only
    // of line breaks does have lines, as the "\n\n" row further down shows.
    EXPECT_EQ(measureText("", Font::systemFont(14), {100, 100}), Size{});
    EXPECT_EQ(measureAttributedText(AttributedString(), {100, 100}), Size{});
}

// Font and options may be passed beside a plain string or carried as attributes of the text, and
// both ways must agree. The paragraph style built here takes spacing, break mode and alignment but
// no line limit, so the rows leave lineLimit at its default.
TEST_F(TextMeasureTest, AttributedTwinMeasuresTheSame)
{
    struct Case {
        std::string text;
        Font font;
        Size box;
        TextOptions options;
    };
    TextOptions spaced;
    spaced.lineSpacing = 5.2;
    spaced.lineBreakMode = LineBreakMode::CharWrap;
    TextOptions tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    const std::vector<Case> cases = {
        {"Hello, Velmora", Font::systemFont(14), {0, 0}, {}},
        {repeat("频道讨论 ", 20), Font::systemFont(18), {355, 999}, {}},
        {repeat("Velmora 频道 ", 12), Font::boldSystemFont(15), {200, 0}, spaced},
        {repeat("a long title ", 10), Font::systemFont(12), {120, 0}, tail},
        {"first\nsecond\nthird", Font::systemFont(13), {300, 0}, spaced},
        // The empty line after a final line break is as high as a line of the text's own font.
        {"abc\n", Font::systemFont(14), {345, 0}, spaced},
        {"abc\n\n", Font::systemFont(14), {345, 0}, spaced},
        {"abc\n", Font::boldSystemFont(20), {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextAttributes attributes;
        attributes.font = c.font;
        attributes.paragraphStyle
            = ParagraphStyle{c.options.lineSpacing, c.options.lineBreakMode, c.options.alignment};
        Size plain = measureText(c.text, c.font, c.box, c.options);
        Size attributed = measureAttributedText(AttributedString(c.text, attributes), c.box);
        EXPECT_NEAR(plain.width, attributed.width, 1e-9);
        EXPECT_NEAR(plain.height, attributed.height, 1e-9);
        // Two sizes of zero would agree as well, so the height must also be positive.
        EXPECT_GT(plain.height, 0);
    }
}

TEST_F(TextMeasureTest, FinalLineBreaksMeasureAsPangoCairoLaysThemOut)
{
    // An empty line after a final line break is a line of the text's own font: one pango layout of
    // the text in that font, with each line's leading added, is the measure.
    struct Case {
        std::string text;
        Font font;
        double width;
        double spacing;
    };
    const Case cases[] = {
        {"abc\n", Font::systemFont(14), 345, 5.2},
        {"abc\n\n", Font::systemFont(14), 345, 5.2},
        {"频道\n", Font::systemFont(18), 345, 0},
        {"abc\n", Font::boldSystemFont(20), 0, 0},
        {"\n\n", Font::systemFont(14), 345, 5.2},
    };
    for (const Case& c : cases) {
        // The point size is part of the trace because the same text appears in two rows with
        // different fonts.
        SCOPED_TRACE(c.text + " " + std::to_string(c.font.pointSize()));
        auto& engine = detail::TextEngine::shared();
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(c.font));
        // A new layout has a width of -1, which Pango reads as no limit. A 0 would be a real width
        // and wrap wherever possible, so the row without a limit leaves the setting alone.
        if (c.width > 0)
            pango_layout_set_width(layout, detail::toPango(c.width));
        // The texts are far narrower than 345, so lines end only at the line breaks and the wrap
        // mode does not affect the expected height.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, detail::toPango(c.spacing));
        pango_layout_set_text(layout, c.text.data(), static_cast<int>(c.text.size()));
        PangoRectangle logical;
        // The logical rectangle is the one to use, as it also covers empty lines, which have no
        // ink.
        pango_layout_get_extents(layout, nullptr, &logical);
        const int lines = pango_layout_get_line_count(layout);
        g_object_unref(layout);
        // The spacing between lines is already in the logical height, while the leading is added
        // once for each line. For "abc\n" that is 2 lines, so one spacing of 5.2 and twice the
        // leading.
        const double expected = detail::fromPango(logical.height) + c.font.leading() * lines;

        TextOptions options;
        options.lineSpacing = c.spacing;
        options.lineBreakMode = LineBreakMode::CharWrap;
        EXPECT_NEAR(measureText(c.text, c.font, {c.width, 0}, options).height, expected, 1e-6);
        TextAttributes attributes;
        attributes.font = c.font;
        attributes.paragraphStyle
            = ParagraphStyle{c.spacing, LineBreakMode::CharWrap, TextAlignment::Natural};
        EXPECT_NEAR(
            measureAttributedText(AttributedString(c.text, attributes), {c.width, 0}).height, expected, 1e-6);
    }
}

TEST_F(TextMeasureTest, RepeatedMeasuresComeFromTheCache)
{
    Font font = Font::systemFont(16);
    Size first = measureText("cached 频道", font, {100, 0});
    EXPECT_EQ(textMeasureCacheSize(), 1u);
    EXPECT_EQ(measureText("cached 频道", font, {100, 0}), first);
    // Still one entry, so the second call stored nothing of its own.
    EXPECT_EQ(textMeasureCacheSize(), 1u);
    // Any part of the key makes another entry.
    measureText("cached 频道", font, {101, 0});
    measureText("cached 频道", Font::boldSystemFont(16), {100, 0});
    TextOptions options;
    options.lineLimit = 1;
    measureText("cached 频道", font, {100, 0}, options);
    // The first entry plus one each for the other width, the bold font and the line limit.
    EXPECT_EQ(textMeasureCacheSize(), 4u);
    clearTextMeasureCache();
    EXPECT_EQ(textMeasureCacheSize(), 0u);
    // Worked out again after clearing, the size must match the earlier one, so an answer does not
    // depend on what the cache held.
    EXPECT_EQ(measureText("cached 频道", font, {100, 0}), first);
}

TEST_F(TextMeasureTest, InvalidUtf8IsMeasuredNotRejected)
{
    Font font = Font::systemFont(14);
    // Two bytes that cannot occur in UTF-8, then a zero byte. The zero is added as a char because
    // a C string would end at it, and "cd" has a literal of its own because c and d are hex digits
    // that a preceding \xfe would take in.
    std::string broken = std::string("ab\xff\xfe") + '\0' + "cd";
    // Wider than the four good letters alone, so the bytes between them take up room and do not
    // simply vanish.
    EXPECT_GT(textWidth(broken, font), textWidth("abcd", font));
}

// Where Tibetan shares a line with Chinese or digits, every piece sits on the one baseline as it does
// alone (PangoCairo laying out each piece alone is the reference), so the line's ink reaches no higher
// and no lower than the pieces' own, and the line is as tall as the tallest piece's ascent and the
// deepest piece's descent.
TEST_F(TextMeasureTest, MixedScriptsShareOneBaseline)
{
    const Font font = Font::systemFont(14);
    // Ink above the baseline has a negative inkTop. Ascent is counted upward and descent downward,
    // so both are normally positive and the larger value is the one that reaches further.
    struct Extent {
        double inkTop, inkBottom, ascent, descent; // from the baseline, down positive
    };
    const auto alone = [&](const std::string& piece) {
        auto& engine = detail::TextEngine::shared();
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(font));
        pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        // Pango gives extents from the layout's top; taking off the baseline makes pieces of
        // different heights comparable.
        const double baseline = detail::fromPango(pango_layout_get_baseline(layout));
        g_object_unref(layout);
        return Extent{detail::fromPango(ink.y) - baseline, detail::fromPango(ink.y + ink.height) - baseline,
            baseline - detail::fromPango(logical.y),
            detail::fromPango(logical.y + logical.height) - baseline};
    };
    const std::vector<std::vector<std::string>> lines = {
        {"积分", "\u0f63\u0f7a\u0f42\u0f66\u0f0b\u0f66\u0f7c\u0f0d"},
        {"1.0万", "\u0f63\u0f7a\u0f42\u0f66"},
        {"余额", "1280", "\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42"},
        {"\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42", "积分"},
    };
    for (const auto& pieces : lines) {
        std::string text;
        // The ink bounds start inside out, so the first piece replaces both, whatever their signs.
        Extent expected{DBL_MAX, -DBL_MAX, 0, 0};
        for (const std::string& piece : pieces) {
            // The joining space leaves no ink, so it does not enter the expected ink bounds.
            text += (text.empty() ? "" : " ") + piece;
            const Extent e = alone(piece);
            expected = {std::min(expected.inkTop, e.inkTop), std::max(expected.inkBottom, e.inkBottom),
                std::max(expected.ascent, e.ascent), std::max(expected.descent, e.descent)};
        }
        SCOPED_TRACE(text);
        const TextFit fit = fitText(text, font, {0, 0});
        // A piece set off the shared baseline would stretch the joint ink: a top of -12 and a
        // bottom of 3 give 15, but lowering the deepest piece by 2 would give 17.
        EXPECT_NEAR(fit.ink.height(), expected.inkBottom - expected.inkTop, 0.5) << "one baseline";
        // Here the ink is counted from the top of the text, and the baseline lies one ascent below
        // that. With an ascent of 14 and an inkTop of -12, the ink begins at 2.
        EXPECT_NEAR(fit.ink.y(), expected.ascent + expected.inkTop, 0.5);
        EXPECT_NEAR(
            measureText(text, font, {}).height, expected.ascent + expected.descent + font.leading(), 1e-3);
    }
}

} // namespace
