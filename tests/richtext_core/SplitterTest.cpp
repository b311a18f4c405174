#include "core/app/CommunitySite.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "support/VelmoraTest.h"

#include "base/JsonValue.h"
#include "base/Utf16.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using Match = KRCoreTextRegularMatch;

class SplitterTest : public VelmoraTest {
protected:
    // "http://<site host>/"
    std::string site = CommunitySite::communitySiteBase();
};

struct Piece {
    int kind;
    std::string string;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> pieces(const KRCoreTextArray& array)
{
    std::vector<Piece> out;
    for (const auto& element : array)
        out.push_back({element->kind, element->string});
    return out;
}

void PrintTo(const Piece& piece, std::ostream* os)
{
    *os << "{" << piece.kind << ", \"" << piece.string << "\"}";
}

TEST_F(SplitterTest, CutsTextIntoTextAndTagElements)
{
    const std::string link = site + "Ab3";
    struct Case {
        std::string text;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"just words [f001] and the mark [f107]", {{0, "just words [f001] and the mark [f107]"}}},
        {"a[img:12]b", {{0, "a"}, {1, "[img:12]"}, {0, "b"}}},
        {"[img:1][img:2]", {{1, "[img:1]"}, {1, "[img:2]"}}},
        {"[IMG:1] [Yy:2:3] [FILE:4:5] " + std::string("HTTP") + link.substr(4),
            {{1, "[IMG:1]"}, {0, " "}, {2, "[Yy:2:3]"}, {0, " "}, {4, "[FILE:4:5]"}, {0, " "},
                {3, "HTTP" + link.substr(4)}}},
        // No digits, a sign, 16 digits: text.
        {"[img:]x[img:-1]x[img:1234567890123456]", {{0, "[img:]x[img:-1]x[img:1234567890123456]"}}},
        {"[img:123456789012345]", {{1, "[img:123456789012345]"}}},
        // The voice tag as the composers write it, inside a text and at its end.
        {"hi\n[yy:7:1500]\nthere", {{0, "hi\n"}, {2, "[yy:7:1500]"}, {0, "\nthere"}}},
        {"hi\n[yy:7:1500]\n", {{0, "hi\n"}, {2, "[yy:7:1500]"}, {0, "\n"}}},
        // The size class is the digits, "." to "E" and "e".
        {"[file:1:0][file:2:1.5E3][file:3:2:5][file:4:<=>?@]",
            {{4, "[file:1:0]"}, {4, "[file:2:1.5E3]"}, {4, "[file:3:2:5]"}, {4, "[file:4:<=>?@]"}}},
        {"[file:1:]", {{0, "[file:1:]"}}},
        {"[file:1:1234567890123456789012345][file:1:12345678901234567890123456]",
            {{4, "[file:1:1234567890123456789012345]"}, {0, "[file:1:12345678901234567890123456]"}}},
        // A short code is the whole rest of its link: a longer code, a path, a file name, a query or a
        // fragment make another address, which stays text.
        {site + "abcdefghijklmno", {{3, site + "abcdefghijklmno"}}},
        {site + "abcdefghijklmnopq", {{0, site + "abcdefghijklmnopq"}}},
        {site + "guide.html 需要的自取。", {{0, site + "guide.html 需要的自取。"}}},
        {site + "bbs/10001/newpost", {{0, site + "bbs/10001/newpost"}}},
        {site + "guide/", {{0, site + "guide/"}}},
        {"see " + link + "?x=1 and " + link + "#top", {{0, "see " + link + "?x=1 and " + link + "#top"}}},
        {link + "-2 " + link + "_b " + link + "%20", {{0, link + "-2 " + link + "_b " + link + "%20"}}},
        {site + "?x", {{0, site + "?x"}}},
        // Marks that end a sentence, and other scripts, end the link.
        {link + "。" + link + ".", {{3, link}, {0, "。"}, {3, link}, {0, "."}}},
        {"(" + link + ") " + link + "? " + link + ", " + link + "...\n" + link + "你好",
            {{0, "("}, {3, link}, {0, ") "}, {3, link}, {0, "? "}, {3, link}, {0, ", "}, {3, link},
                {0, "...\n"}, {3, link}, {0, "你好"}}},
        {"https://" + link.substr(7), {{0, "https://" + link.substr(7)}}},
        // Marks the link's end looks past, up to a Chinese mark or a blank; tags among Chinese marks.
        {link + "...x " + link + "...。x " + link + "... x",
            {{0, link + "...x "}, {3, link}, {0, "...。x "}, {3, link}, {0, "... x"}}},
        {"图[img:5]，听[yy:1:2]。\t[file:3:4]好",
            {{0, "图"}, {1, "[img:5]"}, {0, "，听"}, {2, "[yy:1:2]"}, {0, "。\t"}, {4, "[file:3:4]"},
                {0, "好"}}},
    };
    for (const Case& c : cases) {
        KRCoreTextArray array = Match::arrayFromString(c.text);
        EXPECT_EQ(pieces(array), c.pieces) << c.text;
        for (size_t i = 0; i < array.size(); ++i) {
            EXPECT_EQ(array[i]->tag, static_cast<int>(i)) << c.text;
            EXPECT_EQ(array[i]->state, 0);
            EXPECT_EQ(array[i]->kind, Match::coreTextKindFromString(array[i]->string)) << array[i]->string;
        }
    }
}

TEST_F(SplitterTest, CountsPositionsInUtf16PastEmojiAndOtherScripts)
{
    // "😀" is two UTF-16 units and four bytes; "帖" one unit and three bytes.
    const std::string text = "😀帖[img:5]😀😀[yy:1:2]é\n" + site + "x😀";
    KRCoreTextArray array = Match::arrayFromString(text);
    std::vector<Piece> expected{
        {0, "😀帖"}, {1, "[img:5]"}, {0, "😀😀"}, {2, "[yy:1:2]"}, {0, "é\n"}, {3, site + "x"}, {0, "😀"}};
    EXPECT_EQ(pieces(array), expected);

    // Elements give back the text byte for byte: a link code with a Kelvin sign (which matches "k"
    // without case, three bytes for one unit), bytes that are not UTF-8.
    for (const std::string& other :
        {text, site + "a\u212Ab[img:1]x", std::string("\xff[img:1]\xc3[yy:1:2]\xe2\x82")}) {
        std::string joined;
        for (const auto& element : Match::arrayFromString(other))
            joined += element->string;
        EXPECT_EQ(joined, other);
    }
    EXPECT_EQ(Match::arrayFromString(site + "a\u212Ab[img:1]x").front()->string, site + "a\u212Ab");
}

TEST_F(SplitterTest, NilAndNullGiveNoArrayAndOnlyTextsAreSplit)
{
    const base::Json record{{"null", nullptr}, {"number", 12}, {"empty", ""}, {"content", "[img:3]"}};
    EXPECT_FALSE(Match::arrayFromString(base::find(record, "missing")).has_value());
    EXPECT_FALSE(Match::arrayFromString(base::find(record, "null")).has_value());
    EXPECT_FALSE(Match::arrayFromString(base::find(record, "number")).has_value());
    auto empty = Match::arrayFromString(base::find(record, "empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    auto one = Match::arrayFromString(base::find(record, "content"));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(pieces(*one), (std::vector<Piece>{{1, "[img:3]"}}));
}

TEST_F(SplitterTest, KindTestTakesOnlyAWholeTag)
{
    // The site host with its dots replaced: a look-alike of the site.
    std::string lookAlike = site.substr(7, site.size() - 8);
    std::replace(lookAlike.begin(), lookAlike.end(), '.', 'x');
    struct Case {
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {"[img:12]", 1},
        {"[yy:12:30]", 2},
        {site + "a", 3},
        {"[file:7:1.5E3]", 4},
        {"[iMg:12]", 1},
        {" [img:12]", 0},
        {"[img:12] ", 0},
        // One line break at the very end is allowed, as the pattern's "$" allows it.
        {"[img:12]\n", 1},
        {"[yy:1:2]\r\n", 2},
        {site + "a\n", 3},
        {"[img:12]\n\n", 0},
        {"[img:12]\n ", 0},
        {"[img:12][img:13]", 0},
        {"x[yy:1:2]", 0},
        {"[f001]", 0},
        {"[f107]", 0},
        {"http://" + lookAlike + "/ab", 0},
        {site + "ab/cd", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Match::coreTextKindFromString(c.text), c.kind) << c.text;
    EXPECT_EQ(pieces(Match::arrayFromString("http://" + lookAlike + "/ab")),
        (std::vector<Piece>{{0, "http://" + lookAlike + "/ab"}}));
}

TEST_F(SplitterTest, PatternTestIsCaseBlindAndRefusesBadPatterns)
{
    EXPECT_TRUE(Match::isExistRegularMatchFromString("see [IMG:3] here", "\\[img:[0-9]+\\]"));
    EXPECT_FALSE(Match::isExistRegularMatchFromString("see [img:] here", "\\[img:[0-9]+\\]"));
    EXPECT_FALSE(Match::isExistRegularMatchFromString("anything", "([unclosed"));
    EXPECT_FALSE(Match::isExistRegularMatchFromString("", "x"));
}

} // namespace
