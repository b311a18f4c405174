/*
 * Checks text that carries attributes in runs: positions count UTF-16 units, neighbouring runs
 * with equal values become one, and broken UTF-8 is repaired when the text is made. Most tests
 * build a short string coloured red and blue, edit it, and ask attributesAt for the values at an
 * index and the range they hold for. Some build the same text in two ways and compare the results,
 * which works only because equal runs are joined. Ranges are written as start and length, not
 * start and end.
 */
#include "gfx/AttributedString.h"
#include "GfxPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gfx;

// Sets the colour and leaves the rest unset, so a font or box found later must come from the edit
// under test.
TextAttributes colored(const Color& color)
{
    TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

const Color kRed = Color::rgb(255, 0, 0);
const Color kBlue = Color::rgb(0, 0, 255);

TEST(AttributedStringTest, LengthsAndIndexesCountUtf16Units)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\x80b" would
    // be read as one number.
    AttributedString text("a频\xF0\x9F\x98\x80"
                          "b");
    // One unit each for a, 频 and b, and two for the emoji: 1 + 1 + 2 + 1 = 5.
    EXPECT_EQ(text.length(), 5u);
    // In bytes, a takes 1 and 频 takes 3, so unit 2 starts at byte 4. The emoji's 4 bytes put unit
    // 4 at byte 8.
    EXPECT_EQ(text.byteOffset(2), 4u);
    EXPECT_EQ(text.byteOffset(3), 4u); // inside the pair: its start
    EXPECT_EQ(text.byteOffset(4), 8u);
    // Broken bytes are repaired, one unit each.
    AttributedString broken(std::string("x\xff") + "y");
    EXPECT_EQ(broken.length(), 3u);
    EXPECT_EQ(broken.string(), "x\xEF\xBF\xBDy");
}

TEST(AttributedStringTest, AttributesAtIndexWithEffectiveRange)
{
    AttributedString text("hello world", colored(kRed));
    // Blue covers 6 to 11 and the font 0 to 8. The overlap cuts the text into three runs: 0-6 red
    // with the font, 6-8 blue with the font, 8-11 blue without it.
    text.addForegroundColor(kBlue, Range{6, 5});
    text.addFont(Font::systemFont(20), Range{0, 8});

    Range range;
    const TextAttributes& first = text.attributesAt(2, &range);
    EXPECT_EQ(range, (Range{0, 6}));
    EXPECT_EQ(first.foregroundColor, kRed);
    EXPECT_EQ(first.font, Font::systemFont(20));
    text.attributesAt(7, &range);
    EXPECT_EQ(range, (Range{6, 2}));
    text.attributesAt(10, &range);
    EXPECT_EQ(range, (Range{8, 3}));
    EXPECT_FALSE(text.attributesAt(10).font);
    // Past the end: nothing, an empty range at the end.
    EXPECT_FALSE(text.attributesAt(11, &range).foregroundColor);
    EXPECT_EQ(range, (Range{11, 0}));

    // Setting the same values again joins the runs.
    text.setAttributes(colored(kRed), Range{0, 11});
    // Red without a font over the whole text wipes out both edits, so the three runs are one
    // again.
    text.attributesAt(4, &range);
    EXPECT_EQ(range, (Range{0, 11}));
}

TEST(AttributedStringTest, ReplacingKeepsTheAttributesOfTheFirstReplacedCharacter)
{
    // The new text takes the attributes of the first character it replaces. A pure insertion has
    // none to replace and takes those of the character before it, or of the first character when
    // it stands at the start.
    struct Case {
        const char* name;
        Range range;
        const char* replacement;
        const char* expected;
        // Where to look for the colour; the index counts in the text after the replacement.
        size_t probe;
        Color color;
    };
    // "redblue": red over 0-3, blue over 3-7.
    const Case cases[] = {
        {"over both runs", {2, 3}, "XYZ", "reXYZue", 3, kRed},
        {"inside blue", {4, 2}, "__", "redb__e", 4, kBlue},
        {"insert after red", {3, 0}, "+", "red+blue", 3, kRed},
        {"insert at start", {0, 0}, "+", "+redblue", 0, kRed},
        {"append at end", {7, 0}, "+", "redblue+", 7, kBlue},
        {"clamped past end", {5, 100}, "!", "redbl!", 5, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedString text("red", colored(kRed));
        text.append(AttributedString("blue", colored(kBlue)));
        // A range that runs past the end is cut to it: {5, 100} on "redblue" replaces just "ue"
        // and gives "redbl!".
        text.replaceCharacters(c.range, c.replacement);
        EXPECT_EQ(text.string(), c.expected);
        EXPECT_EQ(text.attributesAt(c.probe).foregroundColor, c.color);
    }

    AttributedString text("abc");
    // Index 3, the very end, would still append, as {7, 0} does in the cases above. An index
    // beyond the end changes nothing.
    text.replaceCharacters(Range{9, 0}, "x"); // starts past the end: nothing
    EXPECT_EQ(text.string(), "abc");
}

TEST(AttributedStringTest, AppendInsertDeleteAndSubstring)
{
    AttributedString text("face", colored(kRed));
    // A plain string brings no attributes and does not take on the red of the text before it.
    text.append(" plain");
    EXPECT_FALSE(text.attributesAt(5).foregroundColor);
    text.insert(0, AttributedString(">", colored(kBlue)));
    EXPECT_EQ(text.string(), ">face plain");
    EXPECT_EQ(text.attributesAt(0).foregroundColor, kBlue);
    EXPECT_EQ(text.attributesAt(1).foregroundColor, kRed);
    // The four characters of "face", which stand at 1 since the ">" was put in front.
    text.deleteCharacters(Range{1, 4});
    EXPECT_EQ(text.string(), "> plain");

    AttributedString twice("ab", colored(kRed));
    // Source and target are the same object here, so the append must not trip over text and runs
    // that grow while it reads them.
    twice.append(twice);
    EXPECT_EQ(twice.string(), "abab");
    EXPECT_EQ(twice.attributesAt(3).foregroundColor, kRed);

    AttributedString source("ab", colored(kRed));
    source.append(AttributedString("cd", colored(kBlue)));
    // The piece spans the border between the colours. Its runs are counted from its own start, so
    // red holds at 0 and blue at 1.
    AttributedString middle = source.substring(Range{1, 2});
    EXPECT_EQ(middle.string(), "bc");
    EXPECT_EQ(middle.attributesAt(0).foregroundColor, kRed);
    EXPECT_EQ(middle.attributesAt(1).foregroundColor, kBlue);
}

TEST(AttributedStringTest, AttributesFromAnIndexToTheEnd)
{
    // Runs set one after another, in order, as a long text's runs are made; then a run set from
    // before the last one's start replaces them; equal neighbours join.
    AttributedString text("hello world", colored(kRed));
    text.setAttributesFrom(2, colored(kBlue));
    text.setAttributesFrom(4, colored(kBlue));
    text.setAttributesFrom(8, colored(kRed));
    // 11 is the length of the text, so this covers no character and must leave no empty run
    // behind.
    text.setAttributesFrom(11, colored(kBlue));
    Range range;
    EXPECT_EQ(text.attributesAt(0, &range).foregroundColor, kRed);
    EXPECT_EQ(range, (Range{0, 2}));
    EXPECT_EQ(text.attributesAt(2, &range).foregroundColor, kBlue);
    EXPECT_EQ(range, (Range{2, 6}));
    EXPECT_EQ(text.attributesAt(8, &range).foregroundColor, kRed);
    EXPECT_EQ(range, (Range{8, 3}));

    // The same colours reached by another way. The two are equal only if the blue runs set at 2
    // and 4 were joined into one.
    AttributedString same("hello world", colored(kRed));
    same.addForegroundColor(kBlue, Range{2, 6});
    EXPECT_EQ(text, same);
    // 6 lies before the last run's start at 8, so that run is swallowed and the blue one is cut to
    // 2-6.
    text.setAttributesFrom(6, colored(kRed));
    same.addForegroundColor(kRed, Range{6, 5});
    EXPECT_EQ(text, same);
    text.setAttributesFrom(0, colored(kBlue));
    EXPECT_EQ(text, AttributedString("hello world", colored(kBlue)));
}

TEST(AttributedStringTest, RunsThatTakeTurnsKeepTheirOwnValues)
{
    // Red and blue in turn, as words marked in a text; changing one run leaves the others.
    AttributedString text("abcdefgh", colored(kRed));
    // Odd positions turn blue and even ones red, so no two neighbours are equal and eight runs
    // remain.
    for (size_t i = 1; i < 8; ++i)
        text.setAttributesFrom(i, colored(i % 2 ? kBlue : kRed));
    ASSERT_EQ(text.runs().size(), 8u);
    // Position 3 was blue like 1, 5 and 7. Those must stay blue even if equal runs keep their
    // values in one place.
    text.addForegroundColor(Color::rgb(0, 255, 0), Range{3, 1});
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(
            text.attributesAt(i).foregroundColor, i == 3 ? Color::rgb(0, 255, 0) : (i % 2 ? kBlue : kRed))
            << i;
}

TEST(AttributedStringTest, SharedAttributesAreTakenAsTheyAre)
{
    auto red = std::make_shared<const TextAttributes>(colored(kRed));
    auto blue = std::make_shared<const TextAttributes>(colored(kBlue));
    AttributedString text("abcdef", red);
    text.setAttributesFrom(2, blue);
    text.setAttributesFrom(4, red);
    // Equal values join whichever object holds them; null is no attributes at all.
    text.setAttributesFrom(5, std::make_shared<const TextAttributes>(colored(kRed)));
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    // The addresses are compared, not the values: a run refers to the very object it was given, so
    // no copy was made.
    EXPECT_EQ(runs[0].attributes, red.get());
    EXPECT_EQ(runs[1].attributes, blue.get());
    EXPECT_EQ(runs[2].attributes, red.get());
    // The equal red from 5 on was joined to the run at 4, which goes on holding the first object.
    EXPECT_EQ(runs[2].range, (Range{4, 2}));
    AttributedString same("abcdef", colored(kRed));
    same.addForegroundColor(kBlue, Range{2, 2});
    EXPECT_EQ(text, same);
    // Null is taken from index 1 to the end, so the blue at 3 is gone as well.
    text.setAttributesFrom(1, std::shared_ptr<const TextAttributes>());
    EXPECT_EQ(text.attributesAt(3), TextAttributes());
    EXPECT_EQ(
        AttributedString("ab", std::shared_ptr<const TextAttributes>()).attributesAt(0), TextAttributes());
}

TEST(AttributedStringTest, EveryStrayByteIsRepairedWhereverItStands)
{
    // U+FFFD in UTF-8, the character that takes the place of a byte that cannot be read.
    const std::string bad = "\xEF\xBF\xBD";
    // `kept` is the text after repair and `length` its size in UTF-16 units. A replaced byte
    // counts as one unit, so a three-byte sequence that is broken gives three.
    struct Case {
        std::string text;
        std::string kept;
        size_t length;
    };
    const std::vector<Case> cases = {
        {"sixteen plain ab", "sixteen plain ab", 16},
        {"频道a😀b", "频道a😀b", 6},
        // NUL and a stray byte inside a run of eight plain bytes.
        {std::string("abcdefg") + '\0' + "ijklmnop", "abcdefg" + bad + "ijklmnop", 16},
        {"abcdefgh\xffijklmnop", "abcdefgh" + bad + "ijklmnop", 17},
        // Overlong forms, a surrogate, and characters cut short.
        {"\xC0\xAF", bad + bad, 2},
        {"\xE0\x80\x80", bad + bad + bad, 3},
        {"\xED\xA0\x80", bad + bad + bad, 3},
        {"x\xF0\x9F\x98", "x" + bad + bad + bad, 4},
        {"频\xE9\xA2", "频" + bad + bad, 3},
    };
    for (const auto& c : cases) {
        AttributedString text(c.text);
        EXPECT_EQ(text.string(), c.kept) << c.text;
        EXPECT_EQ(text.length(), c.length) << c.text;
        // Taking the characters over instead of copying them repairs them alike.
        AttributedString taken(std::string(c.text), std::shared_ptr<const TextAttributes>());
        EXPECT_EQ(taken.string(), c.kept) << c.text;
        EXPECT_EQ(taken.length(), c.length) << c.text;
        // Kept text measures as it is kept; text that needs repair does not measure.
        const std::optional<size_t> kept = AttributedString::keptLength(c.text);
        // A length comes back only when the repair changes nothing, which the comparison of text
        // and kept decides.
        EXPECT_EQ(kept, c.text == c.kept ? std::optional(c.length) : std::nullopt) << c.text;
    }
}

TEST(AttributedStringTest, SurrogatePairsAreNeverCut)
{
    AttributedString text("a\xF0\x9F\x98\x80"
                          "b"); // a, U+1F600 (units 1-2), b
    // The range starts on the second half of the emoji. It is widened to take the whole character,
    // so the part holds three units instead of two.
    AttributedString part = text.substring(Range{2, 2});
    EXPECT_EQ(part.string(),
        "\xF0\x9F\x98\x80"
        "b");
    // Only the first half is named, but the whole pair is replaced; half a pair would not be a
    // valid character.
    text.replaceCharacters(Range{1, 1}, "x");
    EXPECT_EQ(text.string(), "axb");
}

TEST(AttributedStringTest, CustomValuesAndBoxes)
{
    struct Run {
        int code;
    };
    auto run = std::make_shared<Run>(Run{7});
    AttributedString text("a [f001] b");
    text.addCustom("run", run, Range{2, 6});
    // "[f001]" shrinks to one space, which takes over the custom value because the first replaced
    // character had it.
    text.replaceCharacters(Range{2, 6}, " ");
    // The box goes on that single space and must leave the custom value beside it untouched.
    text.addInlineBox(InlineBox{17, 13, 4}, Range{2, 1});

    Range range;
    const TextAttributes& attributes = text.attributesAt(2, &range);
    EXPECT_EQ(range, (Range{2, 1}));
    // The value was stored as a shared_ptr<Run>, so it has to be asked for by exactly that type.
    // The cast gives a pointer to the stored value, or null.
    ASSERT_NE(attributes.custom_cast<std::shared_ptr<Run>>("run"), nullptr);
    EXPECT_EQ((*attributes.custom_cast<std::shared_ptr<Run>>("run"))->code, 7);
    EXPECT_EQ(attributes.inlineBox, (InlineBox{17, 13, 4}));
    EXPECT_EQ(attributes.custom_cast<int>("run"), nullptr); // wrong type: none

    text.removeCustom("run", Range{0, text.length()});
    EXPECT_EQ(text.attributesAt(2).customValue("run"), nullptr);
}

} // namespace
