#include "richtext/public/KRCoreTextGetSize.h"

#include "gfx/BitmapCanvas.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRRichTextView.h"
#include "support/VelmoraTest.h"
#include "ui/Screen.h"

#include "base/Utf16.h"

#include <cmath>
#include <limits>
#include <string>

using namespace velmora::test;

namespace {

using Sizes = KRCoreTextGetSize::ImageWHs;

class KRCoreTextGetSizeTest : public VelmoraTest {
protected:
    gfx::Font font = gfx::Font::systemFont(14);
    static constexpr float kLineSpace = 5.2f;
    static constexpr float kWidth = 345;

    static std::shared_ptr<KRCoreText> element(int kind, std::string string)
    {
        auto coreText = std::make_shared<KRCoreText>();
        coreText->kind = kind;
        coreText->string = std::move(string);
        // Sizing must put every element at the origin, whatever it held before.
        coreText->rect = {7, 9, 1, 1};
        return coreText;
    }
    gfx::Size size(
        int kind, const std::string& string, const std::optional<Sizes>& sizes = std::nullopt) const
    {
        return KRCoreTextGetSize::coreTextSizeFromCoreText(
            *element(kind, string), sizes, font, kLineSpace, kWidth);
    }
    // The text measured as the sizing measures it, cut to whole points plus 1.
    static gfx::Size measuredPlusOne(const std::string& text, const gfx::Font& font, double width)
    {
        gfx::Rect r = KRRichTextView::boundingRectWithSize(
            {width, 500 + 14 * static_cast<double>(base::utf16Length(text))}, font, text, kLineSpace);
        return {std::trunc(r.width()) + 1, std::trunc(r.height()) + 1};
    }
    // The same for the text exactly as given, with no face rule.
    static gfx::Size laidOutPlusOne(const std::string& text, const gfx::Font& font, double width)
    {
        gfx::Rect r = KRRichTextView::boundingRectWithSize(
            {width, 5000}, font, KRRichTextView::createAttributedStringWithText(text, font, kLineSpace));
        return {std::trunc(r.width()) + 1, std::trunc(r.height()) + 1};
    }
};

TEST_F(KRCoreTextGetSizeTest, ServicePictureSizesBecomeSizesById)
{
    struct Case {
        const char* json;
        std::optional<Sizes> sizes;
    };
    const Case cases[] = {
        {R"({"h12": 500, "w12": 1000})", Sizes{{"12", {1000, 500}}}},
        // Numbers as text, fractions cut, the order of keys irrelevant.
        {R"({"w345": "640", "h345": "320.9", "h77": 10.7, "w77": 20})",
            Sizes{{"345", {640, 320}}, {"77", {20, 10}}}},
        // A height without its width partner: width 0.
        {R"({"h12": 50})", Sizes{{"12", {0, 50}}}},
        {R"({"h12": 50, "w12": null})", Sizes{{"12", {0, 50}}}},
        // One-digit ids, a width alone, an upper-case key: nothing.
        {R"({"h1": 50, "w1": 100})", std::nullopt},
        {R"({"w12": 100})", std::nullopt},
        {R"({"H12": 50, "w12": 100})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([])", std::nullopt},
        {R"("h12")", std::nullopt},
        {R"(null)", std::nullopt},
        // Out-of-range numbers saturate instead of being undefined.
        {R"({"h12": 1e300, "w12": -1e300})", Sizes{{"12", {-2147483648.0, 2147483647.0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = base::parseJson(c.json);
        ASSERT_TRUE(json);
        EXPECT_EQ(KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(*json), c.sizes);
    }
}

TEST_F(KRCoreTextGetSizeTest, TagElementsTakeTheColumnWidthAndTheirHeights)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Sizes sizes{{"1", {1000, 500}}, {"2", {100, 50}}, {"3", {100, 1000}}, {"4", {0, 500}},
        {"5", {-100, 50}}, {"6", {100, -50}}, {"7", {nan, 50}}, {"8", {100, nan}}, {"9", {100, inf}},
        {"10", {inf, 100}}, {"11", {2147483647.0, 2147483647.0}}, {"12", {1, 2147483647.0}}};
    struct Case {
        int kind;
        std::string string;
        std::optional<Sizes> sizes;
        double height;
    };
    const Case cases[] = {
        // Scaled to the column; a narrower picture keeps its own height; at most three times its width.
        {1, "[img:1]", sizes, 172},
        {1, "[img:2]", sizes, 50},
        {1, "[IMG:3]", sizes, 300},
        // No usable width: no height; negative and undefined sizes count as 0.
        {1, "[img:4]", sizes, 0},
        {1, "[img:5]", sizes, 0},
        {1, "[img:6]", sizes, 0},
        {1, "[img:7]", sizes, 0},
        {1, "[img:8]", sizes, 0},
        {1, "[img:9]", sizes, 300},
        {1, "[img:10]", sizes, 0},
        {1, "[img:11]", sizes, 345},
        {1, "[img:12]", sizes, 3},
        // No entry, an empty dictionary or none: 60.
        {1, "[img:99]", sizes, 60},
        {1, "[img:1]", Sizes{}, 60},
        {1, "[img:1]", std::nullopt, 60},
        // Whatever their text.
        {2, "\n[yy:5:1200]\n", sizes, 44},
        {2, "", std::nullopt, 44},
        {4, "[file:3:12]", sizes, 44},
        {3, "http://site.example/Ab3", sizes, 60},
        {3, "", sizes, 60},
        {7, "[img:1]", sizes, 0},
        {-1, "text", sizes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.string);
        gfx::Size got = size(c.kind, c.string, c.sizes);
        EXPECT_EQ(got.width, kWidth);
        EXPECT_EQ(got.height, c.height);
    }
}

TEST_F(KRCoreTextGetSizeTest, TextIsMeasuredAsDrawnPlusOne)
{
    // One line: as wide as its text + 1, not the column.
    gfx::Size line = size(0, "短短一行 13812345678");
    EXPECT_EQ(line, measuredPlusOne("短短一行 13812345678", font, kWidth));
    EXPECT_LT(line.width, kWidth / 2);
    EXPECT_EQ(line.width, std::trunc(line.width));

    // Several lines: the column + 1, as high as the view draws them (the whole-point cut and the 1
    // added leave the last line's bottom inside the last point of the element).
    const std::string text
        = "回复 [f012] 看这里 http://www.example.com/topic/12345?from=app 还有 [f033][F034] "
          "一段很长的中文文字，用来让这段文本折成好几行，看看量出来的高度和画出来的是否一样。"
          "电话 0755-12345678 或者 13812345678";
    gfx::Size sized = size(0, text);
    EXPECT_EQ(sized.width, kWidth + 1);
    auto view = std::make_shared<KRRichTextView>(gfx::Rect({0, 0}, sized));
    view->setFont(font);
    view->setLineSpace(kLineSpace);
    view->setText(text);
    gfx::BitmapCanvas canvas(sized);
    view->drawRect(canvas.painter(), view->bounds());
    ASSERT_FALSE(view->runRectDictionary().empty());
    const auto& [last, run] = view->runRectDictionary().back();
    EXPECT_EQ(run->text, "13812345678");
    EXPECT_LE(last.maxY(), sized.height);
    EXPECT_GT(last.maxY(), sized.height - 1);
    EXPECT_GT(sized.height, 3 * font.lineHeight());

    // An empty text still gets its point.
    EXPECT_EQ(size(0, ""), (gfx::Size{1, 1}));
}

TEST_F(KRCoreTextGetSizeTest, FinalLineFeedsAreMeasuredInTheTextsOwnFont)
{
    // A final line feed starts no line; a second one adds an empty line as high as one of the
    // text's own font, whatever its size.
    for (const gfx::Font& font : {gfx::Font::systemFont(14), gfx::Font::systemFont(20)}) {
        SCOPED_TRACE(font.pointSize());
        auto sized = [&font](const std::string& text) {
            return KRCoreTextGetSize::coreTextSizeFromCoreText(
                *element(0, text), std::nullopt, font, kLineSpace, kWidth);
        };
        const double line = font.ascender() - font.descender();
        EXPECT_EQ(sized("abc\n"), sized("abc"));
        EXPECT_EQ(sized("abc\n").height, std::trunc(line + font.leading() + kLineSpace) + 1);
        EXPECT_EQ(sized("abc\n\n"), (gfx::Size{kWidth + 1, std::trunc(2 * line + kLineSpace) + 1}));
        EXPECT_EQ(sized("一段文字\n\n"), sized("abc\n\n"));
    }
}

TEST_F(KRCoreTextGetSizeTest, DefaultSizingFollowsTheScreen)
{
    std::string faces;
    for (int i = 0; i < 40; ++i)
        faces += "[f0" + std::to_string(10 + i) + "]";
    struct Case {
        double screenWidth;
        std::string text;
        gfx::Font measuredFont;
        std::string measuredAs;
        double column;
    };
    const Case cases[] = {
        {375, "一段文字 with words", gfx::Font::systemFont(14), "一段文字 with words", 345},
        {414, "一段文字 with words", gfx::Font::systemFont(15), "一段文字 with words", 384},
        // 40 faces on a 375-point screen: 40 ÷ 18 = 2, so 0.6 points larger, with a blank after them.
        {375, faces, gfx::Font::systemFont(14.6), faces + " ", 345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " " + c.text);
        ui::Screen::main().setSize({c.screenWidth, 667});
        KRCoreTextArray array{element(0, c.text), element(1, "[img:12]"), nullptr, element(2, "[yy:1:2]")};
        const KRCoreTextArray& sized = KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            array, Sizes{{"12", {1000, 500}}});
        EXPECT_EQ(&sized, &array);
        EXPECT_EQ(array[0]->rect, gfx::Rect({0, 0}, laidOutPlusOne(c.measuredAs, c.measuredFont, c.column)));
        EXPECT_EQ(array[1]->rect, gfx::Rect(0, 0, c.column, std::trunc(c.column / 2)));
        EXPECT_EQ(array[3]->rect, gfx::Rect(0, 0, c.column, 44));
    }
    // The bump makes a difference: the same faces measured plainly are shorter.
    EXPECT_GT(laidOutPlusOne(faces + " ", gfx::Font::systemFont(14.6), 345).height,
        laidOutPlusOne(faces + " ", gfx::Font::systemFont(14), 345).height);
    // 40 faces wrap within the column.
    EXPECT_LE(laidOutPlusOne(faces + " ", gfx::Font::systemFont(14.6), 345).width, 346);

    KRCoreTextArray empty;
    EXPECT_TRUE(
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(empty, std::nullopt).empty());
}

TEST_F(KRCoreTextGetSizeTest, SplitPostBodyIsSizedInOrder)
{
    auto sizes = KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(
        *base::parseJson(R"({"h31": 320, "w31": 640})"));
    auto array = KRCoreTextRegularMatch::arrayFromString("看图[img:31]\n[yy:8:3000]\n[file:5:2]");
    // Text, picture, line feed, voice clip, line feed, file.
    ASSERT_EQ(array.size(), 6u);
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        array, sizes, font, kLineSpace, kWidth);
    EXPECT_EQ(array[0]->rect.size, measuredPlusOne("看图", font, kWidth));
    EXPECT_EQ(array[1]->rect, gfx::Rect(0, 0, 345, 172));
    EXPECT_EQ(array[2]->rect.size, measuredPlusOne("\n", font, kWidth));
    // The line feed before a voice clip is a line of its own, with nothing on it.
    EXPECT_EQ(array[2]->rect.size, (gfx::Size{1, std::trunc(font.lineHeight() + kLineSpace) + 1}));

    // Text before a voice clip ends in a line feed, which adds no line.
    auto voice = KRCoreTextRegularMatch::arrayFromString("听听这段\n[yy:8:3000]\n");
    ASSERT_EQ(voice.size(), 3u);
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        voice, sizes, font, kLineSpace, kWidth);
    EXPECT_EQ(voice[0]->rect.size, measuredPlusOne("听听这段", font, kWidth));
    // The line feed that closes a clip at the end of the text leaves no blank under it.
    EXPECT_EQ(voice[2]->rect.height(), 0);
    EXPECT_EQ(array[3]->rect, gfx::Rect(0, 0, 345, 44));
    EXPECT_EQ(array[5]->rect, gfx::Rect(0, 0, 345, 44));
}

} // namespace
