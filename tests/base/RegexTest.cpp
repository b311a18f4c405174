#include "base/Regex.h"

#include "support/VelmoraTest.h"

#include <string>
#include <vector>

namespace {

using base::Regex;
using base::Utf16Range;

class RegexTest : public velmora::test::VelmoraTest { };

Regex compiled(std::string_view pattern, Regex::Options options = {})
{
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex) << pattern;
    return regex ? *regex : *Regex::compile("x");
}

TEST_F(RegexTest, RangesCountUtf16UnitsOfCjkAndEmoji)
{
    const std::string text = "😀中文abc";
    auto match = compiled("(\\p{Han}+)([a-z])").firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{2, 3}));
    EXPECT_EQ(match->range(1), (Utf16Range{2, 2}));
    EXPECT_EQ(match->range(2), (Utf16Range{4, 1}));
    EXPECT_EQ(match->text(text), "中文a");
    EXPECT_EQ(match->text(text, 1), "中文");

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

    EXPECT_FALSE(compiled("^b$").firstMatch("a\nb"));
    auto line = compiled("^b$", {.multiline = true}).firstMatch("a\nb");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->range(), (Utf16Range{2, 1}));
}

TEST_F(RegexTest, SearchRangeLimitsTheSearch)
{
    Regex digit = compiled("\\d");
    auto match = digit.firstMatch("1a2b3", {1, 3});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{2, 1}));
    EXPECT_EQ(digit.allMatches("1a2b3", {1, 3}).size(), 1u);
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

} // namespace
