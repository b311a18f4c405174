#include "richtext/public/KRRichTextRun.h"
#include "richtext/public/KRRichTextView.h"
#include "support/VelmoraTest.h"

#include "base/Regex.h"
#include "base/Utf16.h"

#include <typeinfo>

using namespace velmora::test;

namespace {

using Runs = KRRichTextRun::Runs;

std::string kindOf(const KRRichTextRun& run)
{
    if (dynamic_cast<const KRRichTextRunURL*>(&run))
        return "link";
    if (dynamic_cast<const KRRichTextRunEmoji*>(&run))
        return "face";
    if (dynamic_cast<const KRRichTextRunTelephone*>(&run))
        return "tel";
    return typeid(run).name();
}

// "kind text@location+length" of every run, in the order found.
std::vector<std::string> describe(const Runs& runs)
{
    std::vector<std::string> out;
    for (const auto& run : runs)
        out.push_back(kindOf(*run) + " " + run->text + "@" + std::to_string(run->range.location) + "+"
            + std::to_string(run->range.length));
    return out;
}

class KRRichTextRunTest : public VelmoraTest {
protected:
    gfx::Font font = gfx::Font::systemFont(14);
    gfx::AttributedString make(const std::string& text)
    {
        return KRRichTextView::createAttributedStringWithText(text, font, 2);
    }
};

TEST_F(KRRichTextRunTest, FindsLinksFacesAndTelephoneNumbersInTheirOrder)
{
    struct Case {
        const char* text;
        uint32_t kinds;
        const char* shown; // the characters left for layout
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // Faces become one blank each: a later telephone number is found in the shortened text, while
        // a link (found first) keeps its place in the text as written.
        {"[f001]a[F002] see http://a.com/p?x=1 or 010-12345678", 7,
            " a  see http://a.com/p?x=1 or 010-12345678",
            {"link http://a.com/p?x=1@18+18", "face [f001]@0+1", "face [F002]@2+1",
                "tel 010-12345678@30+12"}},
        {"[f001][f002]13812345678", 7, "  13812345678",
            {"face [f001]@0+1", "face [f002]@1+1", "tel 13812345678@2+11"}},
        // No kinds asked: the codes stay as text.
        {"[f001] http://a.com 13812345678", 0, "[f001] http://a.com 13812345678", {}},
        {"[f001] www.a.com 13812345678", 2, "  www.a.com 13812345678", {"face [f001]@0+1"}},
        // Codes of 200 and above, or without three digits, are not faces.
        {"[f200][f01][f1999]", 7, "[f200][f01][f1999]", {}},
        {"[f199]", 2, " ", {"face [f199]@0+1"}},
        // Telephone numbers: 3+8 and 4+7/8 with a hyphen, 11-digit mobiles; never cut before a digit.
        {"0755-1234567 0755-123456789 138123456789", 4, "0755-1234567 0755-123456789 138123456789",
            {"tel 0755-1234567@0+12"}},
        {"113812345678 12812345678 15912345678", 4, "113812345678 12812345678 15912345678",
            {"tel 13812345678@1+11", "tel 15912345678@25+11"}},
        {"FTP://Files.Example.org:21/a ftp://x.y www.b.cn", 1,
            "FTP://Files.Example.org:21/a ftp://x.y www.b.cn",
            {"link FTP://Files.Example.org:21/a@0+28", "link www.b.cn@39+8"}},
        // After "www" any one character belongs to the link; a full-width digit is a digit.
        {"看www例abc.com，号13８12345678。", 5, "看www例abc.com，号13８12345678。",
            {"link www例abc.com@1+11", "tel 13８12345678@14+11"}},
        // Positions count UTF-16 units: an emoji before a face is two.
        {"😀[f003]😀", 2, "😀 😀", {"face [f003]@2+1"}},
        {"", 7, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gfx::AttributedString text = make(c.text);
        Runs runs = KRRichTextView::createTextRunsWithAttString(text, c.kinds);
        EXPECT_EQ(describe(runs), c.runs);
        EXPECT_EQ(text.string(), c.shown);
        // Every run marks its characters (faces their one blank) with itself.
        for (const auto& run : runs) {
            if (dynamic_cast<KRRichTextRunEmoji*>(run.get())) {
                EXPECT_EQ(KRRichTextRun::runIn(text.attributesAt(run->range.location)), run);
            }
        }
    }
}

TEST_F(KRRichTextRunTest, LinksAndNumbersAreThoseOfOneSearchOfTheWholeText)
{
    // The finders search only around what may start a link or a number; each CJK character and
    // full-width mark stands once inside a would-be link and number, among Latin look-alikes (the
    // Kelvin sign and the long s read as k and s without case), astral digits and line breaks.
    std::string text = "http://a.\u212Aom httpſ://b.cn ftp://c.de:８0/x www\nd.com www.e.fg:𝟘1 "
                       "0755-1234567８ 010-12345678-1 1581234567890 138-12345678\n";
    // Every CJK mark, kana and full-width mark, and one ideograph in 61.
    for (char32_t c = 0x3000; c <= 0xFF20; c += c < 0x3400 || c >= 0xFF00 ? 1 : 61) {
        if (c >= 0xA000 && c < 0xFF01)
            c = 0xFF01;
        std::string mark;
        base::utf8::append(mark, c);
        text += "13" + mark + "12345678 http://a" + mark + "b.com/p" + mark + "q www" + mark + "x.cn 0755-"
            + mark + "1234567\n";
    }
    struct Kind {
        uint32_t runType;
        const char* pattern;
        size_t atLeast; // matches of the whole search
    };
    const Kind kinds[] = {
        {1, R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))",
            1000},
        {4, R"(\d{3}-\d{8}(?![0-9])|\d{4}-\d{7,8}(?![0-9])|1[358]\d{9}(?![0-9]))", 5},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.runType);
        auto pattern = base::Regex::compile(kind.pattern, {.caseInsensitive = true});
        ASSERT_TRUE(pattern);
        std::vector<std::string> whole;
        for (const base::RegexMatch& match : pattern->allMatches(text))
            whole.push_back(match.text(text) + "@" + std::to_string(match.range().location) + "+"
                + std::to_string(match.range().length));
        ASSERT_GT(whole.size(), kind.atLeast);
        gfx::AttributedString attributed = make(text);
        std::vector<std::string> found
            = describe(KRRichTextView::createTextRunsWithAttString(attributed, kind.runType));
        for (std::string& run : found)
            run = run.substr(run.find(' ') + 1);
        EXPECT_EQ(found, whole);
    }
}

TEST_F(KRRichTextRunTest, DecoratesEachKind)
{
    gfx::AttributedString text = make("[f001] http://a.com 13812345678 plain");
    text.addForegroundColor(gfx::Color::black(), {0, text.length()});
    Runs runs = KRRichTextView::createTextRunsWithAttString(text, 7);
    ASSERT_EQ(runs.size(), 3u);
    // After the face's code shrank to one blank the link starts at 2, the number at 15.
    const auto& link = text.attributesAt(2);
    EXPECT_EQ(link.foregroundColor, gfx::Color::rgb(0, 0, 255));
    EXPECT_EQ(KRRichTextRun::runIn(link), runs[0]);
    EXPECT_EQ(text.attributesAt(15).foregroundColor, gfx::Color::rgb(61, 115, 227));
    EXPECT_EQ(KRRichTextRun::runIn(text.attributesAt(15)), runs[2]);
    EXPECT_EQ(text.attributesAt(28).foregroundColor, gfx::Color::black());
    EXPECT_EQ(KRRichTextRun::runIn(text.attributesAt(28)), nullptr);

    // The face: an invisible blank carrying a box one line of its font high and as wide.
    const auto& face = text.attributesAt(0);
    ASSERT_TRUE(face.inlineBox);
    EXPECT_EQ(face.foregroundColor, gfx::Color::clear());
    EXPECT_DOUBLE_EQ(face.inlineBox->width, font.ascender() - font.descender());
    EXPECT_DOUBLE_EQ(face.inlineBox->ascent, font.ascender());
    EXPECT_DOUBLE_EQ(face.inlineBox->descent, -font.descender());
    EXPECT_TRUE(runs[1]->isDrawSelf());
    EXPECT_FALSE(runs[0]->isDrawSelf());
    EXPECT_EQ(runs[1]->font, font);
}

TEST_F(KRRichTextRunTest, AllRunsAtOnceDecorateAsOneRunAtATime)
{
    // The text is made again once for all its runs; it must come out as decorating the runs one by
    // one does: links where they were found, each face over the first character of its code which
    // then shrinks to one character, telephone numbers in the shortened text. The owner's colours
    // change inside codes, links and numbers; a number inside a link decorates over it.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "文字[f0" + std::to_string(10 + i % 90) + "]http://a.com/" + std::to_string(i)
            + " 13812345678[F107]😀 0755-1234567 www.b.com/13912345678";
    gfx::AttributedString given = make(text);
    for (size_t at = 3; at < given.length(); at += 7)
        given.addForegroundColor(gfx::Color::rgb(static_cast<int>(at % 256), 0, 0), {at, 5});

    gfx::AttributedString all = given;
    Runs runs = KRRichTextView::createTextRunsWithAttString(all, 7);
    gfx::AttributedString expected = given;
    size_t shift = 0;
    for (const auto& run : runs) {
        gfx::TextAttributes decoration = run->decoration();
        if (!run->isDrawSelf()) {
            expected.addAttributes(decoration, run->range);
            continue;
        }
        // A face's run stands at its character; its code is six characters from there on.
        expected.addAttributes(decoration, run->range);
        expected.replaceCharacters({run->range.location, 6}, " ");
        shift += 5;
    }
    ASSERT_EQ(describe(runs).size(), 40u * 7);
    ASSERT_EQ(all.string(), expected.string());
    ASSERT_EQ(all.length(), given.length() - shift);
    for (size_t i = 0; i < all.length(); ++i) {
        SCOPED_TRACE(i);
        const gfx::TextAttributes& a = all.attributesAt(i);
        const gfx::TextAttributes& b = expected.attributesAt(i);
        ASSERT_EQ(a.font, b.font);
        ASSERT_EQ(a.foregroundColor, b.foregroundColor);
        ASSERT_EQ(a.paragraphStyle, b.paragraphStyle);
        ASSERT_EQ(a.inlineBox, b.inlineBox);
        ASSERT_EQ(KRRichTextRun::runIn(a), KRRichTextRun::runIn(b));
    }
}

TEST_F(KRRichTextRunTest, FaceImagesSinkByAQuarterAndTheAuthorMarkIsTwentyByTen)
{
    gfx::AttributedString text = make("[f001][f107]");
    Runs runs = KRRichTextRunEmoji::runsForAttributedString(text);
    ASSERT_EQ(runs.size(), 2u);
    // A glyph run at x 5 of width 20 on a baseline at y 30 (y grows downwards).
    gfx::Rect glyphs(5, 30, 20, 22);
    EXPECT_EQ(runs[0]->coveredRect(glyphs), gfx::Rect(5, 30 + 5 - 20, 20, 20));
    EXPECT_EQ(runs[1]->coveredRect(glyphs), gfx::Rect(5, 30 + 1.2 - 10, 20, 10));
}

} // namespace
