/*
 * Draws on fresh bitmap canvases and reads the pixels back to check shapes, blending, clipping,
 * gradients, stretched images and text. Each test sets up the painter, draws, takes an image with
 * canvas.image() and samples chosen points; inked() counts the covered pixels where exact glyph
 * shapes are unknown. Drawing uses points and sampling uses pixels, so positions double on the
 * canvases made at scale 2. The text tests also rely on laidOutTextCount(), whose change shows
 * whether a layout was reused.
 */
#include "gfx/Painter.h"
#include "GfxPrinters.h"
#include "gfx/AttributedString.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/TextLayout.h"
#include "gfx/TextMeasure.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace gfx;

using PainterTest = velmora::test::VelmoraTest;

// Every channel is 0 or 1, so fully covered pixels can be compared exactly.
const Color kRed = Color::rgb(255, 0, 0);
const Color kBlue = Color::rgb(0, 0, 255);

// The default tolerance allows two 8-bit steps per channel, for blended results.
bool near(const Color& a, const Color& b, double tolerance = 2 / 255.0)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Pixels with any ink inside a rectangle of pixels.
int inked(const Image& image, int x0, int y0, int x1, int y1)
{
    // x1 and y1 are excluded. Any alpha above zero counts, so faint antialiased edges are
    // included.
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += image.pixel(x, y).alpha > 0 ? 1 : 0;
    return count;
}

TEST_F(PainterTest, ShapesLandOnTheRightPixelsAtScale)
{
    // At scale 2 the red square from point 10 to 20 covers pixels 20 to 39, which is why (39, 39)
    // is red and (40, 40) empty.
    BitmapCanvas canvas({50, 40}, 2);
    Painter& p = canvas.painter();
    p.setFillColor(kRed);
    p.fillRect({10, 10, 10, 10});
    p.setFillColor(kBlue);
    // Spans pixels 60 to 99 across and 0 to 39 down, so its centre is at (80, 20).
    p.fillEllipse({30, 0, 20, 20});
    p.setStrokeColor(Color::black());
    p.setLineWidth(2);
    // The line straddles the path: 2 points wide round x = 1, it covers points 0 to 2, or pixels 0
    // to 3.
    p.strokeRect({1, 25, 20, 10});
    Image image = canvas.image();
    EXPECT_EQ(image.pixelWidth(), 100);
    EXPECT_EQ(image.pixel(20, 20), kRed);
    EXPECT_EQ(image.pixel(39, 39), kRed);
    EXPECT_EQ(image.pixel(40, 40).alpha, 0);
    EXPECT_EQ(image.pixel(80, 20), kBlue);
    EXPECT_EQ(image.pixel(61, 1).alpha, 0); // the ellipse's corner
    EXPECT_EQ(image.pixel(2, 60), Color::black());
    EXPECT_EQ(image.pixel(20, 60).alpha, 0); // inside the stroked rectangle
}

TEST_F(PainterTest, DestinationInOnlyInsideTheShape)
{
    BitmapCanvas canvas({20, 10});
    Painter& p = canvas.painter();
    p.setFillColor(kRed);
    p.fillRect({0, 0, 20, 10});
    // Keeps what is already there, multiplied by the alpha of the new shape: 1 × 0.5 on the left.
    // The right half, outside the shape, must stay untouched instead of being erased.
    p.setBlendMode(BlendMode::DestinationIn);
    p.setFillColor(Color::black().withAlpha(0.5));
    p.fillRect({0, 0, 10, 10});
    Image image = canvas.image();
    EXPECT_TRUE(near(image.pixel(5, 5), kRed.withAlpha(0.5)));
    EXPECT_EQ(image.pixel(15, 5), kRed);
}

TEST_F(PainterTest, ClipsSaveAndRestore)
{
    BitmapCanvas canvas({30, 30});
    Painter& p = canvas.painter();
    p.save();
    Path ring;
    // Under the even-odd rule the inner square lies inside two outlines and so counts as outside,
    // which leaves a hole from 10 to 20.
    ring.addRect({0, 0, 30, 30});
    ring.addRect({10, 10, 10, 10});
    p.clip(ring, FillRule::EvenOdd);
    p.translate(100, 100);
    p.setFillColor(kBlue);
    p.restore();
    // The translation and the colour were undone; the clip too after the fill below.
    EXPECT_TRUE(p.transform().isIdentity());
    // Black is the fill colour a new painter starts with, so it is what restore() brings back.
    EXPECT_EQ(p.fillColor(), Color::black());
    p.save();
    p.clip(ring, FillRule::EvenOdd);
    p.setFillColor(kRed);
    p.fillRect({0, 0, 30, 30});
    p.restore();
    Image image = canvas.image();
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(15, 15).alpha, 0); // the hole
    // After the second restore the clip is the whole canvas again.
    EXPECT_EQ(p.clipBounds(), (Rect{0, 0, 30, 30}));
}

TEST_F(PainterTest, LinearGradientAndItsEnds)
{
    struct Case {
        bool extendStart, extendEnd;
        bool beforeInked, afterInked;
    };
    // Goes through all four combinations of the two flags; the trace number below is 0 to 3 in the
    // same order.
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, false},
             Case{false, true, false, true}, Case{true, true, true, true}}) {
        SCOPED_TRACE(c.extendStart * 2 + c.extendEnd);
        BitmapCanvas canvas({100, 4});
        // The gradient runs from x = 20 to 80 on a canvas 100 wide, leaving 20 pixels at each end
        // that are painted only when that end is extended.
        canvas.painter().drawLinearGradient(
            {{0, kRed}, {1, kBlue}}, {20, 0}, {80, 0}, c.extendStart, c.extendEnd);
        Image image = canvas.image();
        // The middle of pixel 20 is already 0.5 / 60 of the way along, about 2 steps out of 255,
        // so the ends are compared with a tolerance of 8.
        EXPECT_TRUE(near(image.pixel(20, 2), kRed, 8 / 255.0));
        EXPECT_TRUE(near(image.pixel(79, 2), kBlue, 8 / 255.0));
        EXPECT_EQ(image.pixel(5, 2).alpha > 0, c.beforeInked);
        EXPECT_EQ(image.pixel(95, 2).alpha > 0, c.afterInked);
    }
}

TEST_F(PainterTest, StretchableImageKeepsItsCaps)
{
    // A 10 × 10 point image: a red frame 3 points wide round a blue middle, at 2×.
    BitmapCanvas source({10, 10}, 2);
    source.painter().setFillColor(kRed);
    source.painter().fillRect({0, 0, 10, 10});
    source.painter().setFillColor(kBlue);
    source.painter().fillRect({3, 3, 4, 4});
    // The caps are given in points, not pixels, so they match the 3-point frame even though the
    // image is at scale 2.
    Image frame = source.image().stretchable({3, 3, 3, 3});

    BitmapCanvas canvas({80, 40});
    // Only the 4 × 4 middle stretches, to 74 × 34. The right cap therefore starts at x = 77 and
    // the bottom one at y = 37.
    canvas.painter().drawImage(frame, Rect(0, 0, 80, 40));
    Image image = canvas.image();
    EXPECT_EQ(image.pixel(1, 20), kRed); // left cap stays 3 wide
    EXPECT_EQ(image.pixel(4, 20), kBlue); // the middle starts right after it
    EXPECT_EQ(image.pixel(40, 1), kRed);
    EXPECT_EQ(image.pixel(40, 20), kBlue);
    EXPECT_EQ(image.pixel(78, 38), kRed);
    EXPECT_EQ(image.pixel(75, 36), kBlue);

    // The same image drawn plainly is scaled as a whole.
    BitmapCanvas plain({80, 40});
    // Scaled as a whole, the frame grows 8 times across to 24 pixels, so x = 10 is red here but
    // would be blue with caps.
    plain.painter().drawImage(source.image(), Rect(0, 0, 80, 40));
    EXPECT_EQ(plain.image().pixel(10, 20), kRed);
}

TEST_F(PainterTest, TextIsDrawnInsideItsLinesOnly)
{
    BitmapCanvas canvas({200, 100});
    Painter& p = canvas.painter();
    p.setFillColor(kBlue);
    TextOptions options;
    // The box is 100 high and has room below the first line, so it is this limit that must keep
    // the text from wrapping there.
    options.lineLimit = 1;
    Font font = Font::systemFont(16);
    p.drawText("频道 channel 频道 channel 频道 channel 频道 channel", Rect(0, 0, 200, 100), font, options);
    Image image = canvas.image();
    // Rounded up so that a partly covered last row still counts as part of the line.
    int lineBottom = static_cast<int>(std::ceil(font.lineHeight()));
    EXPECT_GT(inked(image, 0, 0, 200, lineBottom), 100);
    EXPECT_EQ(inked(image, 0, lineBottom, 200, 100), 0);
    // Ink takes the fill colour.
    bool sawBlue = false;
    // Looks for one fully covered pixel, since glyph edges are only partly opaque and do not equal
    // the fill colour.
    for (int x = 0; x < 200 && !sawBlue; ++x)
        for (int y = 0; y < lineBottom && !sawBlue; ++y)
            sawBlue = image.pixel(x, y) == kBlue;
    EXPECT_TRUE(sawBlue);
}

// A text drawn again in the same font, box and options is not laid out again and draws the same
// pixels; any of them changed lays it out anew.
TEST_F(PainterTest, TextDrawnAgainUnchangedIsNotLaidOutAgain)
{
    TextOptions oneLine;
    oneLine.lineLimit = 1;
    TextOptions centred;
    centred.alignment = TextAlignment::Center;
    // Text is held as a bare pointer, so the strings it points to must outlive the cases.
    struct Case {
        const char* name;
        const char* text;
        Font font;
        Rect box;
        TextOptions options;
    };
    // Texts of their own at each run of the test, so that none is kept from an earlier one.
    static int run = 0;
    ++run;
    const std::string text = "频道 channel 频道 channel " + std::to_string(run);
    const std::string shorter = "频道 " + std::to_string(run);
    // Apart from the second, the cases use the same text and differ from the first in one
    // property, so a new layout can only be due to that property.
    const Case cases[] = {
        {"first", text.c_str(), Font::systemFont(14), {0, 0, 120, 60}, {}},
        {"another text", shorter.c_str(), Font::systemFont(14), {0, 0, 120, 60}, {}},
        {"another size", text.c_str(), Font::systemFont(15), {0, 0, 120, 60}, {}},
        {"bold", text.c_str(), Font::boldSystemFont(14), {0, 0, 120, 60}, {}},
        {"narrower box", text.c_str(), Font::systemFont(14), {0, 0, 80, 60}, {}},
        {"one line", text.c_str(), Font::systemFont(14), {0, 0, 120, 60}, oneLine},
        {"centred", text.c_str(), Font::systemFont(14), {0, 0, 120, 60}, centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image> drawn;
        std::vector<size_t> laidOut;
        for (int time = 0; time < 2; ++time) {
            BitmapCanvas canvas({120, 60}, 2);
            canvas.painter().setFillColor(kBlue);
            // The counter keeps running across draws, so only the difference around this call is
            // looked at.
            const size_t before = laidOutTextCount();
            canvas.painter().drawText(c.text, c.box, c.font, c.options);
            laidOut.push_back(laidOutTextCount() - before);
            drawn.push_back(canvas.image());
        }
        // The first draw must lay the text out once and the second not at all.
        EXPECT_EQ(laidOut[0], 1u);
        EXPECT_EQ(laidOut[1], 0u);
        // Without this check two blank images would pass the comparison below.
        EXPECT_GT(inked(drawn[0], 0, 0, 240, 120), 50);
        bool same = true;
        for (int y = 0; y < 120 && same; ++y)
            for (int x = 0; x < 240 && same; ++x)
                same = drawn[0].pixel(x, y) == drawn[1].pixel(x, y);
        EXPECT_TRUE(same);
    }
}

TEST_F(PainterTest, CharactersTheSystemFontLeavesBlankAreDrawnByAFallbackFont)
{
    // The system font maps these to glyphs with an advance and no outline (U+212B: the angstrom sign).
    const char* const blanks[]
        = {"℃", "℉", "ǎ", "ǐ", "ǒ", "ǔ", "ǘ", "ǚ", "ǜ", "ˊ", "ˋ", "\u212B", "Ⅴ", "Ⅹ", "∼"};
    for (bool bold : {false, true}) {
        const Font font = bold ? Font::boldSystemFont(20) : Font::systemFont(20);
        for (const char* text : blanks) {
            SCOPED_TRACE(std::string(text) + (bold ? " bold" : ""));
            // A new canvas for each character, so that ink from the one before cannot hide a blank
            // glyph.
            BitmapCanvas canvas({40, 40});
            canvas.painter().setFillColor(kBlue);
            canvas.painter().drawText(text, Point{4, 4}, font);
            EXPECT_GT(inked(canvas.image(), 0, 0, 40, 40), 5);
        }
    }
}

TEST_F(PainterTest, AttributedTextDrawsColoursAndAttachments)
{
    Font font = Font::systemFont(15);
    // Three characters come before the attachment, which puts it at index 3 for the offset lookup
    // below.
    AttributedString text("ab ", TextAttributes{font, kRed});
    Image swatch = Image::solidColor(Color::rgb(0, 200, 0), {15, 15}, 2);
    text.append(AttributedString::withAttachment(TextAttachment{swatch, Rect(0, -1, 15, 15)}));
    TextLayout layout(text, {200, 0});
    // Stops the test here if there is no line, as lines()[0] is read below.
    ASSERT_EQ(layout.lines().size(), 1u);

    BitmapCanvas canvas({200, 40}, 2);
    canvas.painter().drawTextLayout(layout, {10, 5});
    Image image = canvas.image();
    const TextLine& line = layout.lines()[0];
    // Adds up the drawing position, the line's origin, the offset of the attachment in the line
    // and half its width of 15. The sum is in points and is doubled to reach a pixel.
    double x = 10 + line.origin.x + layout.offsetForIndex(0, 3) + 7.5;
    double y = 5 + line.origin.y - 7; // the attachment's middle: 14 above the baseline to 1 below
    EXPECT_EQ(image.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)), Color::rgb(0, 200, 0));
    bool sawRed = false;
    // Starts at the drawing position, 10 points or 20 pixels in. It ends 20 pixels before the
    // attachment's middle, which clears its left edge 15 pixels away, so only the letters are
    // searched.
    for (int px = 20; px < static_cast<int>(x * 2) - 20 && !sawRed; ++px)
        for (int py = 0; py < 80 && !sawRed; ++py)
            sawRed = image.pixel(px, py) == kRed;
    EXPECT_TRUE(sawRed);
}

} // namespace
