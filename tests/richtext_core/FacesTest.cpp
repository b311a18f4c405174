/*
 * Checks how face codes such as "[f001]" are cut out of text, matched to picture names and turned
 * into attachments, and how HFString finds substrings, fills in text attributes and sizes labels.
 * The cutting and searching tests work on plain strings and need no fixture, while those that
 * build attributed text or load pictures run on VelmoraTest. Functions that fill a caller's vector
 * are given one that already holds an entry, because they must append and not clear. Positions and
 * lengths are counted in UTF-16 units.
 */
#include "richtext/core/Extention.h"
#include "richtext/core/HFString.h"
#include "support/VelmoraTest.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "gfx/Image.h"

#include <string>
#include <vector>

using namespace velmora::test;

namespace {

TEST(FacePiecesTest, CutsCodesFromTheFirstOpeningToItsClosingBracket)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // A piece starts at the first "[f" and ends at the next "]", whatever lies between. In
    // "[friend] [f[f2]" the second code therefore opens at the earlier "[f" and takes the inner
    // one with it, giving "[f[f2]". Without a closing bracket the rest stays one piece of text, as
    // "y[fnot closed" shows.
    const Case cases[] = {
        {"", {}},
        {"plain", {"plain"}},
        {"hi[f001]there", {"hi", "[f001]", "there"}},
        {"[f001][f002]", {"[f001]", "[f002]"}},
        {"a]b[f003]", {"a]b", "[f003]"}},
        {"x[f001]y[fnot closed", {"x", "[f001]", "y[fnot closed"}},
        {"[friend] [f[f2]", {"[friend]", " ", "[f[f2]"}},
        {"帖😀[f106]", {"帖😀", "[f106]"}},
    };
    for (const Case& c : cases) {
        // The entry already present must survive in front of the new pieces; for empty input it is
        // all that remains.
        std::vector<std::string> pieces{"kept"};
        Extention::getFaceRange(c.text, pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.text;
    }
}

TEST(FacePiecesTest, OnlyTheFaceTableHasPictureNames)
{
    struct Case {
        const char* piece;
        std::optional<std::string> name;
    };
    // Both ends of the table, f000 and f106, are tried along with the first code past it. The rest
    // break the form of a small "f" and exactly three digits. Cutting is looser than this lookup:
    // "[fun]" counts as a code but has no name.
    const Case cases[] = {
        {"[f000]", "f000"},
        {"[f106]", "f106"},
        {"[f107]", std::nullopt},
        {"[f999]", std::nullopt},
        {"[f01]", std::nullopt},
        {"[f0001]", std::nullopt},
        {"[F001]", std::nullopt},
        {"[f0a1]", std::nullopt},
        {"[fun]", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extention::faceImageName(c.piece), c.name) << c.piece;
}

class FaceTextTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // A bundle with pictures for a face and for the post-author mark.
        std::string folder = home() + "/bundle";
        std::string png = *gfx::Image::solidColor(gfx::Color::rgb(255, 0, 0), {30, 30}).pngData();
        ASSERT_TRUE(base::createFolder(folder + "/images"));
        ASSERT_TRUE(base::writeFileAtomically(folder + "/Info.json", "{}"));
        // f107 gets a picture too, so an empty box for "[f107]" proves that the table decides, not
        // a missing image.
        for (const char* name : {"f001", "f107"})
            ASSERT_TRUE(base::writeFileAtomically(folder + "/images/" + std::string(name) + "@2x.png", png));
        // The folder is complete before it becomes the main bundle, since picture lookups by name
        // go there from now on.
        base::Bundle::resetMain(folder);
    }

    // Each character: its text, or for an attachment "<" + the face name it shows (or "none") + ">".
    static std::string describe(const gfx::AttributedString& text)
    {
        std::string out;
        // Walks the runs in order, so text and markers come out in the order of the string. A run
        // of two equal faces has length 2 and yields its marker twice.
        for (const auto& run : text.runs()) {
            const auto& attachment = run.attributes->attachment;
            if (!attachment) {
                out += base::utf16Substring(text.string(), run.range);
                continue;
            }
            EXPECT_EQ(attachment->bounds, Extention::kFaceBounds);
            // One object character per face; equal neighbours share a run.
            std::string marks;
            for (size_t i = 0; i < run.range.length; ++i)
                marks += "\uFFFC";
            EXPECT_EQ(base::utf16Substring(text.string(), run.range), marks);
            // Compares shared pixels, not image content: both pictures are written from the same
            // PNG data, so equal colours could not tell f001 from f107.
            auto face = gfx::Image::named("f001");
            const char* shown = attachment->image.isNull()          ? "<none>"
                : face && attachment->image.sharesPixelsWith(*face) ? "<f001>"
                                                                    : "<other>";
            for (size_t i = 0; i < run.range.length; ++i)
                out += shown;
        }
        return out;
    }
};

TEST_F(FaceTextTest, FacesOfTheTableBecomePicturesAndOtherCodesEmptyBoxes)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"good [f001] day", "good <f001> day"},
        {"[f001][f001]", "<f001><f001>"},
        // The mark and codes past the table keep their room but show nothing, even with a picture.
        {"me[f107]", "me<none>"},
        {"[f200]", "<none>"},
        {"[fun] times", "<none> times"},
        // A bracket before a lone opening is text, not a face.
        {"a]b[fc", "a]b[fc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(Extention::stringWithText(c.text)), c.shown) << c.text;
}

TEST(HFStringTest, FindsEveryOccurrenceAsAPositionOfTheWholeText)
{
    // The emoji takes two units, so the first "ab" is at 2; "帖" takes one, which puts the others
    // at 5 and 8.
    const std::string text = "😀ab帖ab ab";
    std::vector<gfx::Range> ranges{{99, 1}};
    HFString::getRangeArrayWithLinkString("ab", text, {0, 0}, ranges);
    EXPECT_EQ(ranges, (std::vector<gfx::Range>{{99, 1}, {2, 2}, {5, 2}, {8, 2}}));

    // Continuing after a range found before moves the positions on by its end.
    std::vector<gfx::Range> continued;
    // "ab" is at 1 within "xab", and the earlier range {4, 3} ends at 7, so the reported position
    // is 1 + 7 = 8.
    HFString::getRangeArrayWithLinkString("ab", "xab", {4, 3}, continued);
    EXPECT_EQ(continued, (std::vector<gfx::Range>{{8, 2}}));

    // Neither an absent string nor an empty one may add a range; the empty one must also not match
    // at every position.
    std::vector<gfx::Range> none{{1, 1}};
    HFString::getRangeArrayWithLinkString("zz", text, {0, 0}, none);
    HFString::getRangeArrayWithLinkString("", text, {0, 0}, none);
    EXPECT_EQ(none, (std::vector<gfx::Range>{{1, 1}}));
    // "aa" in "aaaa" twice, not three times.
    std::vector<gfx::Range> separate;
    HFString::getRangeArrayWithLinkString("aa", "aaaa", {0, 0}, separate);
    EXPECT_EQ(separate, (std::vector<gfx::Range>{{0, 2}, {2, 2}}));

    EXPECT_EQ(HFString::getFirstRangeWithLinkString("ab", text), (gfx::Range{2, 2}));
    EXPECT_EQ(HFString::getFirstRangeWithLinkString("zz", text).location, base::kNotFound);
}

class HFStringLayoutTest : public VelmoraTest { };

TEST_F(HFStringLayoutTest, AttributedTextTakesDefaultsOnlyWhereTheDictionaryHasNone)
{
    gfx::AttributedString plain = HFString::getNSAttributedString("abc", {});
    // Reads the last character, so the defaults must reach the end of the text.
    const gfx::TextAttributes& defaults = plain.attributesAt(2);
    ASSERT_TRUE(defaults.font && defaults.paragraphStyle);
    EXPECT_EQ(*defaults.font, gfx::Font::named("HelveticaNeue", 12));
    EXPECT_EQ(defaults.paragraphStyle->alignment, gfx::TextAlignment::Left);
    EXPECT_EQ(defaults.paragraphStyle->lineSpacing, 0);

    gfx::TextAttributes given;
    given.font = gfx::Font::systemFont(20);
    given.paragraphStyle = gfx::ParagraphStyle{.lineSpacing = 4, .alignment = gfx::TextAlignment::Center};
    given.foregroundColor = gfx::Color::rgb(1, 2, 3);
    gfx::AttributedString styled = HFString::getNSAttributedString("abc", given);
    // A single run equal to the given attributes shows that they cover the whole string and that
    // no default replaced or joined them.
    EXPECT_EQ(styled.runs().size(), 1u);
    EXPECT_EQ(styled.attributesAt(0), given);
}

TEST_F(HFStringLayoutTest, LabelSizeIsWholePointsAndWrapsAtTheWidth)
{
    gfx::AttributedString text = HFString::getNSAttributedString("one two three four five six seven", {});
    gfx::Size wide = HFString::sizeLabelToFit(text, 1000, 1000);
    gfx::Size narrow = HFString::sizeLabelToFit(text, 60, 1000);
    EXPECT_GT(wide.width, 60);
    EXPECT_LE(narrow.width, 60);
    // More than twice the unwrapped height means the narrow text really wrapped and was not merely
    // cut to 60 points.
    EXPECT_GT(narrow.height, 2 * wide.height);
    for (double side : {wide.width, wide.height, narrow.width, narrow.height})
        EXPECT_EQ(side, std::ceil(side));
    // Empty text takes no room at all, not the height of one empty line.
    EXPECT_EQ(HFString::sizeLabelToFit(gfx::AttributedString(), 100, 100), (gfx::Size{0, 0}));
}

} // namespace
