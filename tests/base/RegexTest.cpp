/*
 * Searches short UTF-8 texts with compiled patterns and compares the results, which are given as
 * UTF-16 ranges. Each match is read back by passing in the text it came from, so the ranges and
 * that text belong together. Captures, options, search ranges, replacement and malformed input are
 * each tried on their own. The last test holds a search made stretch by stretch against a plain
 * search of the whole text.
 */
#include "base/Regex.h"

#include "support/VelmoraTest.h"

#include <string>
#include <vector>

namespace {

using base::Regex;
using base::RegexMatch;
using base::Utf16Range;

class RegexTest : public velmora::test::VelmoraTest { };

// A pattern that does not compile is recorded as a failure, and "x" stands in for it so the caller
// still gets a usable Regex.
Regex compiled(std::string_view pattern, Regex::Options options = {})
{
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex) << pattern;
    return regex ? *regex : *Regex::compile("x");
}

TEST_F(RegexTest, RangesCountUtf16UnitsOfCjkAndEmoji)
{
    // 😀 takes units 0 and 1, 中 is 2, 文 is 3 and a is 4. The second group takes one letter, so the
    // match ends before b.
    const std::string text = "😀中文abc";
    auto match = compiled("(\\p{Han}+)([a-z])").firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{2, 3}));
    EXPECT_EQ(match->range(1), (Utf16Range{2, 2}));
    EXPECT_EQ(match->range(2), (Utf16Range{4, 1}));
    EXPECT_EQ(match->text(text), "中文a");
    EXPECT_EQ(match->text(text, 1), "中文");

    // The units are a 0, 1 at 1, 😀 at 2 and 3, 22 at 4 and 5, 中 at 6, and 333 from 7.
    const std::string numbers = "a1😀22中333";
    std::vector<Utf16Range> ranges;
    std::vector<std::string> texts;
    for (const auto& m : compiled("\\d+").allMatches(numbers)) {
        ranges.push_back(m.range());
        texts.push_back(m.text(numbers));
    }
    EXPECT_EQ(ranges, (std::vector<Utf16Range>{{1, 1}, {4, 2}, {7, 3}}));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "22", "333"}));
}

TEST_F(RegexTest, GroupsThatTookNoPartAreNotFound)
{
    Regex regex = compiled("(a)|(b)");
    EXPECT_EQ(regex.numberOfCaptureGroups(), 2u);
    auto match = regex.firstMatch("xb");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(1), (Utf16Range{base::kNotFound, 0}));
    EXPECT_EQ(match->range(2), (Utf16Range{1, 1}));
    EXPECT_EQ(match->text("xb", 1), "");
    // An index past the last group answers like a group that took no part.
    EXPECT_EQ(match->range(7), (Utf16Range{base::kNotFound, 0}));
}

TEST_F(RegexTest, OptionsChangeMatching)
{
    EXPECT_FALSE(compiled("abc").firstMatch("xABC"));
    auto folded = compiled("abc", {.caseInsensitive = true}).firstMatch("xABC");
    ASSERT_TRUE(folded);
    EXPECT_EQ(folded->range(), (Utf16Range{1, 3}));

    EXPECT_FALSE(compiled("a.b").firstMatch("a\nb"));
    EXPECT_TRUE(compiled("a.b", {.dotAll = true}).firstMatch("a\nb"));

    // Without multiline the anchors hold only at the ends of the text, and here b follows a line
    // break.
    EXPECT_FALSE(compiled("^b$").firstMatch("a\nb"));
    auto line = compiled("^b$", {.multiline = true}).firstMatch("a\nb");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->range(), (Utf16Range{2, 1}));
}

TEST_F(RegexTest, SearchRangeLimitsTheSearch)
{
    Regex digit = compiled("\\d");
    // The search range is a location and a length: units 1 to 3 are "a2b". The match is still
    // counted from the start of the text, so 2 is at unit 2, not 1.
    auto match = digit.firstMatch("1a2b3", {1, 3});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{2, 1}));
    EXPECT_EQ(digit.allMatches("1a2b3", {1, 3}).size(), 1u);
    // As a length, kNotFound means up to the end, so both 2 and 3 are found. As a location, below,
    // it finds nothing.
    EXPECT_EQ(digit.allMatches("1a2b3", {1, base::kNotFound}).size(), 2u);
    EXPECT_FALSE(digit.firstMatch("1a2b3", {6, 1}));
    EXPECT_FALSE(digit.firstMatch("1a2b3", {base::kNotFound, 0}));
}

TEST_F(RegexTest, WholeMatchAndReplace)
{
    Regex number = compiled("(\\d+)");
    EXPECT_TRUE(number.matches("123"));
    EXPECT_FALSE(number.matches("123a"));
    EXPECT_FALSE(number.matches(""));
    EXPECT_EQ(number.replaceAll("a1😀b22", "<$1>"), "a<1>😀b<22>");
    // The template is a backslash and a dollar sign; the backslash makes the dollar literal
    // instead of the start of a group reference.
    EXPECT_EQ(number.replaceAll("a1", "\\$"), "a$");
    // A template naming a group that does not exist leaves the text as it was.
    EXPECT_EQ(number.replaceAll("a1", "$9"), "a1");
}

TEST_F(RegexTest, InvalidPatternIsAnErrorAndBadTextIsSearched)
{
    for (const char* bad : {"(", "[a-", "a{2,1}", "\\", "*"})
        EXPECT_FALSE(Regex::compile(bad)) << bad;

    // Bad bytes read as U+FFFD, one unit each.
    const std::string text = "\xff"
                             "1\xfe";
    // The digit sits at unit 1 because the bad byte before it counts as one unit.
    auto match = compiled("\\d").firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{1, 1}));
    EXPECT_EQ(compiled("\uFFFD").allMatches(text).size(), 2u);
    EXPECT_TRUE(Regex::compile("a\xff"));
}

TEST_F(RegexTest, CopiesShareOneCompiledPattern)
{
    Regex original = compiled("b+");
    Regex copy = original;
    auto first = original.firstMatch("abbc");
    auto second = copy.firstMatch("bb");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->range(), (Utf16Range{1, 2}));
    EXPECT_EQ(second->range(), (Utf16Range{0, 2}));
}

TEST_F(RegexTest, SearchingBetweenCharactersNoMatchHoldsFindsWhatTheWholeSearchFinds)
{
    // Blanks and Han characters split the text; the pattern looks one character past its match.
    auto pattern = Regex::compile(R"(1\d{2}(?![0-9])|a.b)");
    ASSERT_TRUE(pattern);
    // Says whether the character c at byte offset at lies outside every possible match, so the
    // text may be cut there. A cut also keeps the lookahead right: neither a blank nor a Han
    // character is a digit, so the end of a stretch answers the same.
    auto outside = [](std::string_view text, size_t at, char32_t c) {
        // After "a" any one character may be in a match.
        return (c == ' ' || (c >= 0x4E00 && c <= 0x9FFF)) && !(at > 0 && text[at - 1] == 'a');
    };
    auto holdsAnything = [](std::string_view) { return true; };
    const char* const texts[] = {
        "", " ", "123 145 1678", "大123大1234大", "a b a大b a  b", "𝟘123 𝟘 1𝟘𝟘 145", "123", "x123 ", "大",
        "a", "1２3 456 123",
        "\xff"
        "123 \xc3"
        "145", // not well-formed: searched whole
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<std::vector<Utf16Range>> whole, between;
        for (const RegexMatch& match : pattern->allMatches(text))
            whole.push_back(match.ranges);
        for (const RegexMatch& match : pattern->allMatchesBetween(text, outside, holdsAnything))
            between.push_back(match.ranges);
        EXPECT_EQ(between, whole);
    }

    // Only the stretches let through are searched.
    std::vector<std::string> asked;
    // The 大 after a is no cut, so "a大b" stays one stretch, and the blank next to the first 大
    // yields no empty one. Refusing "145" loses its match. The last range starts at unit 9,
    // counted in the whole text.
    const auto found = pattern->allMatchesBetween("123 大145 a大b", outside, [&](std::string_view stretch) {
        asked.emplace_back(stretch);
        return stretch != "145";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"123", "145", "a大b"}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].range(), (Utf16Range{0, 3}));
    EXPECT_EQ(found[1].range(), (Utf16Range{9, 3}));
}

} // namespace
