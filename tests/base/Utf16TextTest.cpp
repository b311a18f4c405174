/*
 * Checks helpers that measure, convert, cut and encode UTF-8 strings, many of them in terms of
 * UTF-16 units. One rule ties the length, offset, substring and conversion tests together: a byte
 * outside any well-formed sequence counts as one U+FFFD, which is one unit, so their results agree
 * even on damaged text. Heads and tails count characters instead and treat stray bytes
 * differently. Most tests walk a table of cases, with a trace that names the failing one.
 */
#include "base/Text.h"
#include "base/Utf16.h"

#include "support/VelmoraTest.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using base::Utf16Range;

class Utf16TextTest : public velmora::test::VelmoraTest { };

// Three emoji joined by two zero width joiners: five code points and 18 bytes of UTF-8. In UTF-16
// that is 3 × 2 + 2 = 8 units, though it is a single grapheme cluster.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
const std::string kReplacement = "\uFFFD";

TEST_F(Utf16TextTest, LengthCountsUtf16Units)
{
    struct Case {
        std::string text;
        size_t length;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 2}, {"😀", 2}, {kFamily, 8}, {"e\u0301", 2}, {"བོད", 3}, {"\xff", 1},
        {"a\xe4\xb8", 3}, // cut-off sequence: each byte is one U+FFFD
        {"\xed\xa0\x80", 3}, // an encoded surrogate is not UTF-8
        {"\xc0\x80", 2}, // overlong
        {"\xf4\x90\x80\x80", 4}, // above U+10FFFF
        // Three-byte leads around the common case: cut short, a bad second or third byte, the last one.
        {"\xe1\x80", 2}, {"\xe1\x80" "a", 3}, {"\xe1\xc0\x80", 3}, {"\xef\xbf\xbf", 1}, {"\xed\x9f\xbf", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Counting and converting must agree, so that a length found without converting holds for
        // the converted text.
        EXPECT_EQ(base::utf16Length(c.text), c.length);
        EXPECT_EQ(base::toUtf16(c.text).size(), c.length);
    }
}

TEST_F(Utf16TextTest, ReadsOneUtf8SequenceAtATime)
{
    // The refused sequences sit right beside the accepted ones: U+D7FF and U+E000 read while the
    // surrogate between them does not, and U+10FFFF reads while the next value does not. In
    // "中\xf0\x9f\x98" reading starts at byte 3, past the whole character.
    struct Case {
        const char* name;
        std::string text;
        size_t at;
        char32_t codePoint; // when well-formed
        size_t length; // 0: not well-formed
    } cases[] = {
        {"ascii", "a", 0, U'a', 1},
        {"two bytes", "\xc3\xa9", 0, U'\u00E9', 2},
        {"three bytes", "a中", 1, U'\u4E2D', 3},
        {"four bytes", "😀", 0, U'\U0001F600', 4},
        {"highest", "\xf4\x8f\xbf\xbf", 0, U'\U0010FFFF', 4},
        {"U+FFFD itself", "\xef\xbf\xbd", 0, U'\uFFFD', 3},
        {"below the surrogates", "\xed\x9f\xbf", 0, U'\uD7FF', 3},
        {"above the surrogates", "\xee\x80\x80", 0, U'\uE000', 3},
        {"overlong slash", "\xc0\xaf", 0, 0, 0},
        {"overlong two bytes", "\xc1\xbf", 0, 0, 0},
        {"overlong three bytes", "\xe0\x9f\xbf", 0, 0, 0},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", 0, 0, 0},
        {"surrogate", "\xed\xa0\x80", 0, 0, 0},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0, 0},
        {"no such lead", "\xf5\x80\x80\x80", 0, 0, 0},
        {"stray continuation", "\x80", 0, 0, 0},
        {"never in UTF-8", "\xff", 0, 0, 0},
        {"cut short", "\xe4\xb8", 0, 0, 0},
        {"cut short at the end", "中\xf0\x9f\x98", 3, 0, 0},
        {"ascii in place of a continuation", "\xe4\x41\xad", 0, 0, 0},
        {"last continuation missing", "\xf0\x9f\x98\x41", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::utf8::Sequence sequence = base::utf8::read(c.text, c.at);
        EXPECT_EQ(sequence.length, c.length);
        // The code point means something only when the length is not 0.
        if (c.length > 0) {
            EXPECT_EQ(sequence.codePoint, c.codePoint);
        }
        // decode reads the same, with U+FFFD for one byte where read finds nothing well-formed.
        char32_t decoded = 0;
        // Where read reports 0, decode reports 1, so a loop that adds the returned length moves on
        // over bad bytes too.
        EXPECT_EQ(base::utf8::decode(c.text, c.at, decoded), c.length > 0 ? c.length : 1);
        EXPECT_EQ(decoded, c.length > 0 ? c.codePoint : U'\uFFFD');
    }
}

TEST_F(Utf16TextTest, OffsetsMapBetweenUtf16AndUtf8)
{
    // a: unit 0, byte 0; 中: unit 1, bytes 1–3; 😀: units 2–3, bytes 4–7; b: unit 4, byte 8.
    const std::string text = "a中😀b";
    // Unit 3 is the second half of 😀 and maps to byte 4, where the character starts. Unit 99 is
    // past the end and maps to 9, the length in bytes.
    const std::pair<size_t, size_t> unitToByte[] = {{0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}, {99, 9}};
    for (auto [unit, byte] : unitToByte) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(base::utf8OffsetForUtf16(text, unit), byte);
    }
    // A byte inside a character maps to that character's first unit: 2 and 3 give unit 1, and 7
    // gives unit 2. Byte 100 is held at 5, the length in units.
    const std::pair<size_t, size_t> byteToUnit[]
        = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 4}, {9, 5}, {100, 5}};
    for (auto [byte, unit] : byteToUnit) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(base::utf16OffsetForUtf8(text, byte), unit);
    }
    // Unit 3 is left out because it does not come back: it maps to byte 4, which maps to unit 2.
    for (size_t unit : {0, 1, 2, 4, 5})
        EXPECT_EQ(base::utf16OffsetForUtf8(text, base::utf8OffsetForUtf16(text, unit)), unit);
    // A bad byte is one unit.
    EXPECT_EQ(base::utf8OffsetForUtf16("\xff\xfe"
                                       "c",
                  2),
        2u);
}

TEST_F(Utf16TextTest, SubstringClampsAndNeverSplitsACodePoint)
{
    const std::string text = "a中😀b";
    // Half a surrogate pair is dropped, not replaced: {3, 2} covers the second half of 😀 and b and
    // gives just "b". With a location of SIZE_MAX - 1 and a length of 5, a plain sum would wrap
    // round to 3, so the end must not be computed that way.
    struct Case {
        size_t location, length;
        std::string expected;
    } cases[] = {
        {0, 1, "a"},
        {1, 1, "中"},
        {2, 2, "😀"},
        {2, 1, ""}, // the first half of a pair only
        {3, 2, "b"}, // starts inside the pair
        {1, 3, "中😀"},
        {1, 10, "中😀b"},
        {0, base::kNotFound, text},
        {5, 1, ""},
        {10, 1, ""},
        {SIZE_MAX - 1, 5, ""},
        {0, SIZE_MAX, text},
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + "," + std::to_string(c.length));
        EXPECT_EQ(base::utf16Substring(text, c.location, c.length), c.expected);
    }
    // The bad byte is the one unit asked for, and it comes back as U+FFFD, not as the raw byte.
    EXPECT_EQ(base::utf16Substring("a\xff"
                                   "b",
                  Utf16Range{1, 1}),
        kReplacement);
    // Four units: a, one for each byte of the cut-off sequence, and b.
    EXPECT_EQ(base::utf16Substring("a\xe4\xb8"
                                   "b",
                  0, 4),
        "a" + kReplacement + kReplacement + "b");
}

TEST_F(Utf16TextTest, ConvertsToAndFromUtf16)
{
    // Only well-formed text makes the round trip. A bad byte becomes U+FFFD on the way out, and an
    // unpaired surrogate becomes U+FFFD on the way back.
    for (const std::string& text : {std::string("abc"), std::string("中文😀"), kFamily, std::string("བོད")})
        EXPECT_EQ(base::fromUtf16(base::toUtf16(text)), text);
    EXPECT_EQ(base::toUtf16("😀"), u"\U0001F600");
    EXPECT_EQ(base::toUtf16("a\xff"), u"a\uFFFD");
    EXPECT_EQ(base::fromUtf16(std::u16string{0xD800, u'x', 0xDC00}), kReplacement + "x" + kReplacement);
}

TEST_F(Utf16TextTest, ComposedCharactersAreGraphemeClusters)
{
    // Ranges are in UTF-16 units, one for each cluster. A carriage return with its line feed is
    // one cluster of two units, so c starts at 4. Each flag is two code points of two units, which
    // makes four. Bad bytes do not combine and stand alone.
    struct Case {
        std::string text;
        std::vector<Utf16Range> ranges;
    } cases[] = {
        {"", {}},
        {"ab\r\nc", {{0, 1}, {1, 1}, {2, 2}, {4, 1}}},
        {"e\u0301", {{0, 2}}},
        {"a😀b", {{0, 1}, {1, 2}, {3, 1}}},
        {kFamily + "x", {{0, 8}, {8, 1}}},
        {"🇨🇳🇬🇧", {{0, 4}, {4, 4}}},
        {"中文", {{0, 1}, {1, 1}}},
        {"སྐད", {{0, 2}, {2, 1}}},
        {"\xff\xfe", {{0, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::composedCharacterRanges(c.text), c.ranges);
    }
}

TEST_F(Utf16TextTest, TrimRemovesUnicodeWhiteSpaceAndLineBreaks)
{
    // White space inside the text stays. The bytes E3 80 begin the encoding of U+3000 but are cut
    // short, so they are not taken for white space and are kept.
    const std::pair<std::string, std::string> cases[] = {
        {"  a b \n", "a b"},
        {"\u3000中文\u00A0", "中文"},
        {"\t\r\n\u2028", ""},
        {"", ""},
        {"\u200B x", "\u200B x"}, // zero width space is not white space
        {"\xff ", "\xff"},
        {" \xe3\x80", "\xe3\x80"},
        {"\u2003😀\u0085", "😀"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base::trim(text), expected);
    }
}

TEST_F(Utf16TextTest, PercentEncodingRoundTrips)
{
    const std::string text = "a b&c=d/é~?中";
    EXPECT_EQ(base::percentEncode(text), "a%20b%26c%3Dd%2F%C3%A9~%3F%E4%B8%AD");
    // The query form leaves &, =, / and ? as they are, so a single value that contains them needs
    // the default form, or it would read as several parts.
    EXPECT_EQ(base::percentEncode(text, base::PercentAllowed::UrlQuery), "a%20b&c=d/%C3%A9~?%E4%B8%AD");
    EXPECT_EQ(base::percentDecode(base::percentEncode(text)), text);
    // A plus sign is not turned into a blank, and lower-case hex digits are accepted.
    EXPECT_EQ(base::percentDecode("a+b%2b"), "a+b+");

    // Decoding fails as a whole for an incomplete escape, for digits that are not hex, and for
    // escapes whose bytes are not valid UTF-8, such as the cut-off %E4%B8.
    for (const char* bad : {"%", "%4", "a%zz", "%G0", "%FF", "%E4%B8"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base::percentDecode(bad));
    }
}

TEST_F(Utf16TextTest, HexEncodesEveryByte)
{
    const std::string bytes("\x00\x0f\xa0\xff", 4);
    EXPECT_EQ(base::hexEncode(bytes), "000fa0ff");
    EXPECT_EQ(base::hexEncode(bytes, base::HexDigits::Upper), "000FA0FF");
    EXPECT_EQ(base::hexEncode(std::string()), "");
    const unsigned char digest[] = {0xde, 0xad, 0x01};
    EXPECT_EQ(base::hexEncode(std::span<const unsigned char>(digest)), "dead01");
    // Every byte reads back through the hex digit reader.
    for (int byte = 0; byte < 256; ++byte) {
        // Starts with one character to show that appendHex adds to the string instead of replacing
        // it. The size check comes before the digits are read, and it also shows that small bytes
        // keep their leading zero: 10 becomes "0A", read back as 0 × 16 + 10.
        std::string digits = "x";
        base::appendHex(digits, static_cast<unsigned char>(byte), base::HexDigits::Upper);
        ASSERT_EQ(digits.size(), 3u);
        EXPECT_EQ(base::hexDigitValue(digits[1]) * 16 + base::hexDigitValue(digits[2]), byte);
    }
}

TEST_F(Utf16TextTest, SplitJoinAndReplace)
{
    using Parts = std::vector<std::string>;
    // Empty pieces are kept, also at the end, and an empty text gives one empty piece, not none.
    // With an empty separator the text comes back whole.
    EXPECT_EQ(base::split("a,,b", ","), (Parts{"a", "", "b"}));
    EXPECT_EQ(base::split("", ","), (Parts{""}));
    EXPECT_EQ(base::split("a, b, ", ", "), (Parts{"a", "b", ""}));
    EXPECT_EQ(base::split("abc", ""), (Parts{"abc"}));
    EXPECT_EQ(base::join({"a", "", "b"}, ", "), "a, , b");
    EXPECT_EQ(base::join({}, ","), "");

    // Replacing goes from left to right without overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(base::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(base::replaceAll("a.b.c", ".", ""), "abc");
    EXPECT_EQ(base::replaceAll("abc", "", "x"), "abc");
    // The replacement contains the text searched for and is not searched again.
    EXPECT_EQ(base::replaceAll("中文中", "中", "[中]"), "[中]文[中]");

    EXPECT_TRUE(base::contains("hello", "ell"));
    EXPECT_FALSE(base::contains("hello", "L"));
    EXPECT_TRUE(base::startsWith("http://x", "http"));
    EXPECT_FALSE(base::startsWith("ht", "http"));
    EXPECT_TRUE(base::endsWith("a.png", ".png"));
    EXPECT_FALSE(base::endsWith("png", ".png"));
    // Only ASCII letters change case; Ä and ä stay as they are.
    EXPECT_EQ(base::toLower("AbC中Ä"), "abc中Ä");
    EXPECT_EQ(base::toUpper("aBc中ä"), "ABC中ä");
}

// A cut keeps whole characters: it never leaves a UTF-8 sequence without its lead byte or its
// continuation bytes, also where the bytes around it are not well-formed.
TEST_F(Utf16TextTest, HeadsAndTailsCutBetweenCharacters)
{
    // Characters here are code points, so 😀 counts as one where it would be two UTF-16 units.
    struct Case {
        std::string text;
        size_t characters;
        std::string head;
        std::string tail;
    };
    // A sequence cut short, then stray continuation bytes.
    const std::string cutShort = "a\xE4\xB8";
    // Joined from two literals because a hex escape runs on through every hex digit, and the c
    // would be taken into \x80.
    const std::string stray = std::string("b\x80\x80") + "c";
    // These seven bytes count as four characters: a, the cut-off pair, b with its two stray bytes,
    // and c. A cut after two therefore falls exactly between cutShort and stray.
    const std::string bad = cutShort + stray;
    // A count beyond the text gives all of it, and 0 gives nothing, at either end.
    const std::vector<Case> cases = {
        {"abc", 2, "ab", "bc"},
        {"abc", 3, "abc", "abc"},
        {"abc", 9, "abc", "abc"},
        {"abc", 0, "", ""},
        {"", 4, "", ""},
        {"中文字", 2, "中文", "文字"},
        {"a😀b", 2, "a😀", "😀b"},
        // The family is five code points: a cut may fall between them, never inside one.
        {kFamily + "x", 2, "\U0001F468\u200D", "\U0001F467x"},
        // A lead byte whose sequence is cut short keeps what follows it; stray continuation bytes stay
        // with the character before them.
        {bad, 2, cutShort, stray},
        {bad, 3, bad.substr(0, bad.size() - 1), bad.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.characters));
        EXPECT_EQ(base::utf8Head(c.text, c.characters), c.head);
        EXPECT_EQ(base::utf8Tail(c.text, c.characters), c.tail);
    }
}

} // namespace
