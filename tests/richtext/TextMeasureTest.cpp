#include "gfx/BitmapCanvas.h"
#include "richtext/public/KRRichTextView.h"
#include "support/VelmoraTest.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

using namespace velmora::test;

namespace {

class TextMeasureTest : public VelmoraTest {
protected:
    gfx::Font font = gfx::Font::systemFont(14);
    static constexpr double kLineSpace = 5.2;
    static constexpr double kWidth = 345;

    gfx::Rect measure(const std::string& text) const
    {
        return KRRichTextView::boundingRectWithSize(
            {kWidth, 500 + 14 * static_cast<double>(base::utf16Length(text))}, font, text, kLineSpace);
    }
    // Draws the text in a view of the measured size and answers its touch areas.
    std::vector<KRRichTextView::TouchArea> drawn(const std::string& text, gfx::Size size) const
    {
        auto view = std::make_shared<KRRichTextView>(gfx::Rect({0, 0}, size));
        view->setFont(font);
        view->setLineSpace(kLineSpace);
        view->setText(text);
        gfx::BitmapCanvas canvas(size);
        view->drawRect(canvas.painter(), view->bounds());
        return view->runRectDictionary();
    }
};

TEST_F(TextMeasureTest, MeasuredHeightIsTheDrawnHeight)
{
    // Several lines with every kind of run; the text ends in a telephone number, whose glyphs
    // reach the bottom of the last line.
    const std::string text
        = "回复 [f012] 看这里 http://www.example.com/topic/12345?from=app 还有 [f033][F034] "
          "一段很长的中文文字，用来让这段文本折成好几行，看看量出来的高度和画出来的是否一样。"
          "电话 0755-12345678 或者 13812345678";
    gfx::Rect measured = measure(text);
    EXPECT_EQ(measured.width(), kWidth);
    auto areas = drawn(text, measured.size);
    ASSERT_FALSE(areas.empty());
    const auto& [last, run] = areas.back();
    EXPECT_EQ(run->text, "13812345678");
    EXPECT_NEAR(last.maxY(), measured.height(), 1e-6);
    EXPECT_GT(measured.height(), 3 * font.lineHeight());

    // One line: as wide as the text, with the line's leading and one line spacing below it.
    const std::string oneLine = "电话 13812345678";
    gfx::Rect single = measure(oneLine);
    auto singleAreas = drawn(oneLine, {kWidth, single.height()});
    ASSERT_EQ(singleAreas.size(), 1u);
    EXPECT_NEAR(singleAreas[0].first.maxX(), single.width(), 1e-6);
    EXPECT_NEAR(single.height(), singleAreas[0].first.maxY() + font.leading() + kLineSpace, 1e-6);
}

TEST_F(TextMeasureTest, FacesAndLinksWrapInsideTheColumn)
{
    std::string text = "一二三四五六七八九十一二三四五六七八九";
    // As many faces as the measure takes without a larger font.
    for (int i = 0; i < 18; ++i)
        text += "[f0" + std::to_string(10 + i) + "]";
    text += " http://www.example.com/a/very/long/address/that/wraps/over/the/line/end?x=1";
    gfx::Rect measured = measure(text);
    auto areas = drawn(text, measured.size);
    size_t faces = 0, linkPieces = 0;
    for (const auto& [rect, run] : areas)
        (run->isDrawSelf() ? faces : linkPieces) += 1;
    EXPECT_EQ(faces, 18u);
    ASSERT_GE(linkPieces, 2u);
    for (const auto& [rect, run] : areas)
        EXPECT_LE(rect.maxX(), kWidth + 1e-6) << run->text << " at " << rect.y();
    EXPECT_NEAR(areas.back().first.maxY(), measured.height(), 1e-6);

    // A link broken between characters takes no hyphen: its pieces are as wide as the whole.
    const std::string link = "http://www.example.com/a/very/long/address/that/wraps/over/the/line/end?x=1";
    double pieces = 0;
    for (const auto& [rect, run] : areas)
        pieces += run->text == link ? rect.width() : 0;
    EXPECT_NEAR(pieces, drawn(link, {2000, 40})[0].first.width(), 0.01);
}

TEST_F(TextMeasureTest, TrailingFacesAddABlankAndManyFacesALargerFont)
{
    auto faces = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "[f00" + std::to_string(i % 10) + "]";
        return text;
    };
    struct Case {
        double screenWidth;
        std::string text;
        std::string measuredAs;
        double fontBump;
    };
    const Case cases[] = {
        {375, "ab" + faces(2), "ab" + faces(2) + " ", 0},
        {375, "ab" + faces(2) + "c", "ab" + faces(2) + "c", 0},
        {375, "ab" + faces(1), "ab" + faces(1), 0},
        {375, faces(40), faces(40) + " ", 0.6},
        {375, faces(19) + "c", faces(19) + "c ", 0.3},
        {414, faces(19), faces(19) + " ", 0},
        {414, faces(20), faces(20) + " ", 0.3},
        {320, faces(15), faces(15) + " ", 0.3},
        {320, faces(14), faces(14) + " ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.screenWidth));
        ui::Screen::main().setSize({c.screenWidth, 667});
        gfx::Font bumped = gfx::Font::systemFont(14 + c.fontBump);
        gfx::Size limit{kWidth, 5000};
        gfx::Rect expected = KRRichTextView::boundingRectWithSize(
            limit, bumped, KRRichTextView::createAttributedStringWithText(c.measuredAs, bumped, kLineSpace));
        EXPECT_EQ(KRRichTextView::boundingRectWithSize(limit, font, c.text, kLineSpace), expected);
    }
    // The rule makes a difference: a trailing blank widens a line, a larger font heightens it.
    ui::Screen::main().setSize({375, 667});
    auto asGiven = [this](const std::string& text) {
        return KRRichTextView::boundingRectWithSize(
            {kWidth, 5000}, font, KRRichTextView::createAttributedStringWithText(text, font, kLineSpace));
    };
    EXPECT_GT(measure("ab" + faces(2)).width(), asGiven("ab" + faces(2)).width());
    EXPECT_GT(measure(faces(40)).height(), asGiven(faces(40) + " ").height());
}

TEST_F(TextMeasureTest, FacesTakeOneLineOfWidthAndNoRoomMeasuresNothing)
{
    // A face is a box one line of the font wide in place of its six characters.
    double lineWidth = font.ascender() - font.descender();
    gfx::Rect face = measure("a[f001]b");
    gfx::Rect plain = measure("a b");
    gfx::Rect space = measure(" ");
    EXPECT_NEAR(face.width() - plain.width(), lineWidth - space.width(), 1e-6);
    // Codes of 200 and above stay text.
    EXPECT_GT(measure("a[f200]b").width(), face.width());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (gfx::Size size : {gfx::Size{0, 500}, gfx::Size{345, 0}, gfx::Size{-1, 500}, gfx::Size{nan, 500},
             gfx::Size{345, nan}, gfx::Size{-inf, 500}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_EQ(KRRichTextView::boundingRectWithSize(size, font, "some text", kLineSpace), gfx::Rect());
    }
    EXPECT_EQ(measure(""), gfx::Rect());
    // No limit: the same as a generous one.
    EXPECT_EQ(KRRichTextView::boundingRectWithSize({kWidth, inf}, font, "some text", kLineSpace),
        measure("some text"));
}

TEST_F(TextMeasureTest, AFinalLineFeedStartsNoLine)
{
    // A final line feed adds no line of its own; a second one adds an empty line of the text's font.
    const std::pair<std::string, gfx::Rect> cases[] = {
        {"abc\n", measure("abc")},
        {"前文\n", measure("前文")},
        {"abc\n\n", measure("abc\nabc")},
        {"\n", {0, 0, 0, measure("a").height()}},
        {"\n\n", measure("a\na")},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(measure(text), expected);
    }
    // One line of the 14-point font, with its leading and the spacing below it.
    EXPECT_NEAR(measure("abc\n").height(), font.lineHeight() + kLineSpace, 1e-3);
}

TEST_F(TextMeasureTest, MeasureAndDrawingShareOneLayout)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "一段文字 http://www.example.com/a 电话 13812345678 [f012] ";
    gfx::Rect measured = measure(text);
    ASSERT_EQ(KRRichTextView::layoutCacheSizeForTesting(), 1u);

    // The view the sizing makes is a point wider than the column it measured.
    auto view
        = std::make_shared<KRRichTextView>(gfx::Rect(0, 0, kWidth + 1, std::trunc(measured.height()) + 1));
    view->setFont(font);
    view->setLineSpace(kLineSpace);
    view->setText(text);
    gfx::BitmapCanvas canvas(view->bounds().size);
    view->drawRect(canvas.painter(), view->bounds());
    const auto layout = view->textLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->box().width, kWidth);
    EXPECT_EQ(KRRichTextView::layoutCacheSizeForTesting(), 1u);
    // The touch areas name this view's own runs, every one of them.
    std::set<const KRRichTextRun*> touched;
    for (const auto& [rect, run] : view->runRectDictionary()) {
        EXPECT_NE(std::find(view->runs().begin(), view->runs().end(), run), view->runs().end()) << run->text;
        touched.insert(run.get());
    }
    EXPECT_EQ(touched.size(), view->runs().size());
    // The view built no text of its own: it draws the measure's text and its runs, found once.
    std::set<const KRRichTextRun*> found;
    for (const auto& run : layout->text().runs())
        if (auto marked = KRRichTextRun::runIn(*run.attributes))
            found.insert(marked.get());
    EXPECT_FALSE(found.empty());
    for (const auto& run : view->runs())
        EXPECT_TRUE(found.count(run.get())) << run->text;

    // Drawing and measuring again lay nothing out; another width does.
    view->drawRect(canvas.painter(), view->bounds());
    EXPECT_EQ(view->textLayout(), layout);
    EXPECT_EQ(measure(text), measured);
    EXPECT_EQ(KRRichTextView::layoutCacheSizeForTesting(), 1u);
    view->setFrame({0, 0, 200, 400});
    view->drawRect(canvas.painter(), view->bounds());
    EXPECT_NE(view->textLayout(), layout);
    EXPECT_EQ(view->textLayout()->box().width, 200);
}

TEST_F(TextMeasureTest, AViewLaysOutItsOwnTextOnlyDownToWhatItDraws)
{
    // With more faces than fit a line the measure lays out another text than the view draws: the
    // view lays its text out itself, down to the lowest line drawn so far, and in the end as one
    // layout of the whole text.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "第" + std::to_string(i) + "行 [f012] 13812345678\n";
    gfx::AttributedString same = KRRichTextView::createAttributedStringWithText(text, font, kLineSpace);
    KRRichTextView::createTextRunsWithAttString(same, 7);
    const gfx::TextLayout whole(same, {kWidth + 1, 0});
    auto view = std::make_shared<KRRichTextView>(gfx::Rect(0, 0, kWidth + 1, whole.size().height));
    view->setFont(font);
    view->setLineSpace(kLineSpace);
    view->setText(text);

    gfx::BitmapCanvas canvas({kWidth + 1, 600});
    auto drawAt = [&](double top) {
        canvas.painter().save();
        canvas.painter().translate(0, -top);
        view->drawRect(canvas.painter(), view->bounds());
        canvas.painter().restore();
        return view->textLayout()->lineCount();
    };
    const size_t first = drawAt(0);
    const auto layout = view->textLayout();
    EXPECT_GT(first, 20u);
    EXPECT_LT(first, 100u);
    // Touch areas for the faces and numbers drawn, and no others.
    EXPECT_GE(view->runRectDictionary().size(), 2 * 20u);
    EXPECT_LE(view->runRectDictionary().size(), 2 * first);

    const size_t half = drawAt(whole.size().height / 2);
    EXPECT_EQ(view->textLayout(), layout);
    EXPECT_GT(half, whole.lineCount() / 2);
    EXPECT_LT(half, whole.lineCount() / 2 + 100);
    EXPECT_EQ(view->runRectDictionary().front().second->text, "[f012]");

    EXPECT_EQ(drawAt(whole.size().height - 600), whole.lineCount());
    EXPECT_EQ(view->textLayout(), layout);
    for (size_t i = 0; i < whole.lineCount(); ++i) {
        ASSERT_EQ(layout->line(i, false).range, whole.line(i, false).range) << i;
        ASSERT_EQ(layout->line(i, false).origin, whole.line(i, false).origin) << i;
    }
}

TEST_F(TextMeasureTest, AVeryLongParagraphDrawsTheLinesInViewEachInItsPlace)
{
    // 5 MB in one paragraph.
    std::string text;
    text.reserve(1747626 * 3);
    for (int i = 0; i < 1747626; ++i)
        text += "长";
    gfx::Rect measured = measure(text);
    auto view
        = std::make_shared<KRRichTextView>(gfx::Rect(0, 0, kWidth + 1, std::trunc(measured.height()) + 1));
    view->setFont(font);
    view->setLineSpace(kLineSpace);
    view->setText(text);

    // A window of 200 points halfway down, as a scrolled page shows it, with a margin either side.
    constexpr double kMargin = 15;
    const double top = std::round(measured.height() / 2);
    gfx::BitmapCanvas canvas({kWidth + 2 * kMargin, 200});
    canvas.painter().setFillColor(gfx::Color::white(1.0));
    canvas.painter().fillRect({0, 0, kWidth + 2 * kMargin, 200});
    canvas.painter().translate(kMargin, -top);
    view->drawRect(canvas.painter(), view->bounds());
    const gfx::Image image = canvas.image();
    auto inkIn = [&](double y0, double y1, double x0, double x1) {
        int ink = 0;
        for (int y = static_cast<int>(std::ceil(y0)); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(std::ceil(x0)); x < static_cast<int>(x1); ++x)
                ink += image.pixel(x, y).red < 0.5 ? 1 : 0;
        return ink;
    };

    // Every line in the window is full, with its own ink; the spacing between lines and the
    // margins stay white.
    const auto& layout = *view->textLayout();
    const size_t perLine = layout.line(0, false).range.length;
    auto [first, end] = layout.linesBetween(top, top + 200);
    ASSERT_GE(end - first, 8u);
    for (size_t i = first; i < end; ++i) {
        SCOPED_TRACE(i);
        const gfx::TextLine line = layout.line(i, false);
        EXPECT_EQ(line.range, (gfx::Range{i * perLine, perLine}));
        const double lineTop = line.top() - top, lineBottom = line.bottom() - top;
        if (lineTop < 0 || lineBottom > 200)
            continue;
        EXPECT_GT(inkIn(lineTop, lineBottom, kMargin, kMargin + line.width), perLine * 10) << lineTop;
        const double nextTop = layout.line(i + 1, false).top() - top;
        EXPECT_EQ(inkIn(lineBottom + 1, nextTop - 1, 0, kWidth + 2 * kMargin), 0) << lineBottom;
    }
    EXPECT_EQ(inkIn(0, 200, 0, kMargin - 1), 0);
    EXPECT_EQ(inkIn(0, 200, kMargin + kWidth + 2, kWidth + 2 * kMargin), 0);
}

} // namespace
