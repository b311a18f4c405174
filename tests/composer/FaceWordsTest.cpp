#include "support/VelmoraTest.h"

#include "composer/public/KRVFaceImage.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Regex.h"

#include "ui/Keyboard.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using FaceWordsTest = VelmoraTest;

TEST_F(FaceWordsTest, FaceWordsBecomeTheirCodes)
{
    // "[微笑]" is face 0, "[撇嘴]" face 1, "[OK]" face 89.
    struct Case {
        const char* text;
        const char* sent;
        std::vector<std::string> runs;
    } cases[] = {
        {"", "", {}},
        {"没有表情", "没有表情", {}},
        {"[微笑]", "[f000]", {"[f000]"}},
        {"好[微笑]呀[撇嘴][微笑]", "好[f000]呀[f001][f000]", {"[f000]", "[f001]", "[f000]"}},
        // Characters of two UTF-16 units before the word.
        {"表情😀[撇嘴]x", "表情😀[f001]x", {"[f001]"}},
        {"[OK]", "[f089]", {"[f089]"}},
        // Words are compared exactly, though the pattern ignores case.
        {"[ok]", "[ok]", {}},
        {"[不是表情]", "[不是表情]", {}},
        {"[微笑", "[微笑", {}},
        {"[f000] stays a code", "[f000] stays a code", {}},
        // The pattern starts at the first "[": the word inside is never matched on its own…
        {"[[微笑]", "[[微笑]", {}},
        // …unless a match elsewhere names it: then every occurrence goes.
        {"[[微笑] [微笑]", "[[f000] [f000]", {"[f000]"}},
        // More than eight characters to the "]" is no match; the word after the inner "[" is.
        {"[abcdefgh[微笑]", "[abcdefgh[f000]", {"[f000]"}},
        {"[微 笑]", "[微 笑]", {}},
        // A vertical tab is white space and ends the first try; a zero-width space is not.
        {"[\v[微笑]", "[\v[f000]", {"[f000]"}},
        {"[\u200B[微笑]", "[\u200B[微笑]", {}},
        // A broken byte is one character: five and "[微笑" make eight, six are too many.
        {"[\xff\xff\xff\xff\xff[微笑]", "[\xff\xff\xff\xff\xff[微笑]", {}},
        {"[\xff\xff\xff\xff\xff\xff[微笑]", "[\xff\xff\xff\xff\xff\xff[f000]", {"[f000]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> runs{"before"};
        EXPECT_EQ(KRVFaceImage::wordToFace(c.text, runs), c.sent);
        runs.erase(runs.begin());
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(KRVFaceImage::wordToFace(c.text), c.sent);
    }
}

TEST_F(FaceWordsTest, EveryFaceOfTheTableCanBeTypedAndHasItsPicture)
{
    const auto& bundle = base::Bundle::main();
    const auto text = base::readFile(bundle.pathForResource("emotion", "json"));
    ASSERT_TRUE(text);
    const auto table = base::parseJson(*text);
    ASSERT_TRUE(table && table->is_object());
    std::set<std::string> words;
    for (int face = 0; face <= 106; ++face) {
        char code[16];
        std::snprintf(code, sizeof code, "[f%03d]", face);
        SCOPED_TRACE(code);
        ASSERT_TRUE(table->contains(code));
        const std::string word = (*table)[code].get<std::string>();
        EXPECT_TRUE(words.insert(word).second) << "two faces share " << word;
        EXPECT_EQ(KRVFaceImage::wordToFace("x" + word + "y"), std::string("x") + code + "y");
        EXPECT_FALSE(bundle.pathForResource(std::string(code + 1, 4), "png").empty());
    }
    EXPECT_EQ(table->size(), words.size());
}

TEST_F(FaceWordsTest, SystemEmojiAreRemoved)
{
    struct Case {
        const char* name;
        const char* text;
        const char* kept;
    } cases[] = {
        {"plain", "Hello, world 123", "Hello, world 123"},
        {"Chinese", "回复评论", "回复评论"},
        {"Tibetan", "བོད་སྐད་", "བོད་སྐད་"},
        {"copyright and registered", "a©b®c", "abc"},
        {"heart alone", "我\u2764你", "我你"},
        {"grinning face", "笑😀了", "笑了"},
        {"keycap", "1\u20E3号", "号"},
        {"family sequence as one character", "家👨\u200D👩\u200D👧人", "家人"},
        {"heart with variation selector", "\u2764\uFE0F", "\u2764\uFE0F"},
        {"thinking face lies above the range", "🤔", "🤔"},
        {"only emoji", "😀😁\u2764", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KRVFaceImage::stringContainsEmoji(c.text), c.kept);
    }
}

TEST_F(FaceWordsTest, CodesAndWordsLookEachOtherUp)
{
    struct Case {
        const char* code;
        std::optional<std::string> word;
    } byCode[] = {
        {"[f000]", "[微笑]"},
        {"[f089]", "[OK]"},
        {"f000", std::nullopt},
        {"[F000]", std::nullopt},
        {"", std::nullopt},
        {"[f999]", std::nullopt},
    };
    for (const auto& c : byCode) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KRVFaceImage::faceTextByFaceId(c.code), c.word);
    }
    struct Back {
        const char* word;
        std::optional<std::string> code;
    } byWord[] = {
        {"[微笑]", "[f000]"},
        {"[ok]", std::nullopt},
        {"微笑", std::nullopt},
        {"[微笑] ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : byWord) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(KRVFaceImage::faceIdByFaceText(c.word), c.code);
    }
}

// Word by word as a member would expect: every match of the pattern looked up in turn, each face
// word replaced wherever it occurs in the text so far.
std::string wordToFaceByHand(const std::string& text, std::vector<std::string>& runs)
{
    const auto pattern = base::Regex::compile("(\\[\\S{1,8}?\\])", {.caseInsensitive = true});
    std::string working = text;
    for (const auto& match : pattern->allMatches(text)) {
        const std::string word = match.text(text);
        const auto code = KRVFaceImage::faceIdByFaceText(word);
        if (!code)
            continue;
        runs.push_back(*code);
        for (size_t at = working.find(word); at != std::string::npos; at = working.find(word, at + code->size()))
            working.replace(at, word.size(), *code);
    }
    return working;
}

TEST_F(FaceWordsTest, MixedTextsGiveWhatAWordByWordReplacementGives)
{
    // Brackets, words, white space of every kind the pattern knows (and two it does not), characters
    // of two UTF-16 units and broken bytes, which count as one character each.
    const char* pieces[] = {"[", "]", "]]", "微笑", "[微笑]", "[撇嘴]", "[OK]", "ok", "abcdefg", " ", "a", "😀",
        "\n", "\v", "\u0085", "\u00A0", "\u3000", "\u2029", "\u200B", "\uFEFF", "\xff", "\xe5\xbe", "[f000]"};
    std::mt19937 random(30);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 16);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(text);
        std::vector<std::string> runs, expectedRuns;
        const std::string expected = wordToFaceByHand(text, expectedRuns);
        EXPECT_EQ(KRVFaceImage::wordToFace(text, runs), expected);
        EXPECT_EQ(runs, expectedRuns);
    }
}

TEST_F(FaceWordsTest, TheEditFilterRefusesTypingWithTheEmojiKeys)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto textView = std::make_shared<ui::TextView>(ui::Rect{0, 0, 200, 100});
    window->addSubview(textView);
    struct Case {
        const char* language;
        bool editing;
        bool allowed;
    } cases[] = {
        {"zh-Hans", true, true},
        {"en-US", true, true},
        {"emoji", true, false},
        {"", true, false},
        {"emoji", false, true},
        {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.editing ? " editing" : ""));
        ui::Keyboard::shared().setPrimaryLanguage(c.language);
        if (c.editing)
            textView->becomeFirstResponder();
        else
            textView->resignFirstResponder();
        EXPECT_EQ(KRVFaceImage::textViewShouldChangeTextInRange(*textView, {0, 0}, "x"), c.allowed);
    }
}

} // namespace
