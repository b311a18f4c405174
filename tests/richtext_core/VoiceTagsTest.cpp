#include "richtext/core/Extention.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VoiceTagsTest, CutsTagsFromTheFirstOpeningToTheNextClosingBracket)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"no voice", {"no voice"}},
        {"hi[yy:123:4500]there", {"hi", "[yy:123:4500]", "there"}},
        // A leading tag adds no empty first piece.
        {"[yy:1:2000]after", {"[yy:1:2000]", "after"}},
        {"[yy:1:1000][yy:2:2000]", {"[yy:1:1000]", "[yy:2:2000]"}},
        // A face's "]" before the tag does not end it.
        {"[f001]a[yy:7:3999]b", {"[f001]a", "[yy:7:3999]", "b"}},
        // No "]" after "[yy:": the rest is one plain piece.
        {"a]b[yy:9:1000", {"a]b[yy:9:1000"}},
        {"x[yy:1:1000]y[yy:open", {"x", "[yy:1:1000]", "y[yy:open"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces{"kept"};
        Extention::getVoiceRange(c.text, pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

TEST(VoiceTagsTest, ReadsWholeSecondsAfterTheLastColon)
{
    struct Case {
        const char* piece;
        bool voice;
        int32_t seconds;
    };
    const Case cases[] = {
        {"[yy:123:4500]", true, 4},
        {"[yy:123:999]", true, 0},
        {"[yy:3999]", true, 3},
        {"[yy:1:abc]", true, 0},
        {"[yy:1:]", true, 0},
        {"[yy:1:-2500]", true, -2},
        // Far beyond an int of seconds: held at the bound, never wrapped.
        {"[yy:1:99999999999999999999999]", true, 2147483647},
        {"a]b[yy:1:1000", false, 0},
        {"plain", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extention::isVoicePiece(c.piece), c.voice) << c.piece;
        if (c.voice) {
            EXPECT_EQ(Extention::voicePieceSeconds(c.piece), c.seconds) << c.piece;
        }
    }
}

} // namespace
