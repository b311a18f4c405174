/*
 * Paints one fixed picture that exercises text, images, codecs, clips, gradients and strokes.
 * draw() works down the page with a running y, while the helpers build the landscape, the bubble
 * and the star and draw the paragraphs. The x positions in the picture and shape rows are fixed
 * numbers that suit a 375-point frame; the header, text and gradient bar follow the given width.
 * Every clip sits between save() and restore(), so it does not reach what is drawn next.
 */
#include "TestCard.h"

#include "gfx/AttributedString.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "gfx/TextMeasure.h"

#include <cmath>
#include <numbers>
#include <string>

using namespace gfx;

namespace {

const Color kInk = Color::rgb(50, 50, 50);
const Color kGrey = Color::rgb(137, 137, 137);
const Color kBlue = Color::rgb(61, 115, 227);

// A small landscape drawn, encoded and decoded again, so the card also shows the codecs work.
Image landscape()
{
    // The canvas is 96 × 64 points at scale 2, so the PNG is decoded at scale 2 as well to keep
    // that size in points.
    BitmapCanvas canvas({96, 64}, 2);
    Painter& p = canvas.painter();
    p.drawLinearGradient({{0, Color::rgb(120, 190, 255)}, {1, Color::rgb(255, 230, 180)}}, {0, 0}, {0, 64});
    p.setFillColor(Color::rgb(255, 200, 40));
    p.fillEllipse({62, 8, 20, 20});
    Path hills;
    hills.moveTo({0, 64});
    hills.lineTo({0, 44});
    hills.curveTo({20, 30}, {40, 30}, {56, 46});
    hills.quadTo({76, 34}, {96, 42});
    hills.lineTo({96, 64});
    hills.close();
    p.setFillColor(Color::rgb(70, 150, 90));
    p.fillPath(hills);
    std::optional<std::string> png = canvas.image().pngData();
    std::optional<Image> decoded = png ? Image::decode(*png, 2) : std::nullopt;
    return decoded ? *decoded : canvas.image();
}

// A speech bubble as a stretchable image: 12-point corners, a one-point middle.
Image bubble()
{
    BitmapCanvas canvas({25, 25}, 2);
    canvas.painter().setFillColor(Color::rgb(225, 238, 255));
    // The radius of 10 is less than the 12-point caps, so the curves lie wholly in the parts that
    // keep their shape.
    canvas.painter().fillRoundedRect({0, 0, 25, 25}, 10);
    return canvas.image().stretchable({12, 12, 12, 12});
}

// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first points
// straight up because y grows downward: around (16, 16) with an outer radius of 15 it is (16, 1).
Path star(Point center, double outer, double inner)
{
    Path path;
    for (int i = 0; i < 10; ++i) {
        double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        double radius = i % 2 ? inner : outer;
        Point p{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.close();
    return path;
}

// A caption and a paragraph; returns the y below them.
double paragraph(Painter& p, double y, double width, const char* caption, const std::string& text)
{
    Font captionFont = Font::boldSystemFont(12);
    p.setFillColor(kGrey);
    p.drawText(caption, Point{16, y}, captionFont);
    y += std::ceil(captionFont.lineHeight()) + 2;
    Font font = Font::systemFont(15);
    TextOptions options;
    options.lineSpacing = 4;
    options.lineLimit = 3;
    // Measured with the same font, width and options as it is drawn with, line limit included;
    // otherwise the box would not match the text and the next row would start at the wrong y.
    Size size = measureText(text, font, {width, 0}, options);
    p.setFillColor(kInk);
    p.drawText(text, Rect(16, y, width, std::ceil(size.height)), font, options);
    return y + std::ceil(size.height) + 14;
}

} // namespace

void TestCard::draw(Painter& p, Size size)
{
    double width = size.width - 32;
    p.setFillColor(kBackgroundColor);
    p.fillRect({0, 0, size.width, size.height});

    // Header band with the title centred in it.
    p.setFillColor(kHeaderColor);
    p.fillRect({0, 0, size.width, 64});
    TextOptions centred;
    centred.alignment = TextAlignment::Center;
    Font titleFont = Font::boldSystemFont(20);
    p.setFillColor(Color::white(1));
    // The top is chosen so that the title line is centred on y = 34 whatever the font's line
    // height: a 24-point line starts at 22.
    p.drawText("Velmora", Rect(0, 30 - titleFont.lineHeight() / 2 + 4, size.width, 40), titleFont, centred);

    double y = 80;
    y = paragraph(p, y, width, "English",
        "Channels, posts and replies: everything the community shares, measured and drawn by our own "
        "text engine.");
    y = paragraph(
        p, y, width, "中文", "频道、帖子和回复：社区里分享的一切，都由我们自己的文字引擎测量和绘制。");
    y = paragraph(p, y, width, "བོད་ཡིག", "བོད་ཀྱི་སྐད་ཡིག་ནི་ཧ་ཅང་ལེགས་པོ་རེད། ང་ཚོའི་ཡི་གེ་འདི་ཚང་མ་བྲིས་ཆོག");

    // Pictures: the landscape, a round crop of it and a tinted icon.
    Image picture = landscape();
    p.drawImage(picture, Rect(16, y, 96, 64));
    p.save();
    // Circle and picture share the centre x of 160 (128 + 32 and 112 + 48), so the crop takes the
    // middle.
    p.clip(Path::ellipse({128, y, 64, 64}));
    p.drawImage(picture, Rect(112, y, 96, 64));
    p.restore();
    BitmapCanvas iconCanvas({32, 32}, 2);
    iconCanvas.painter().fillPath(star({16, 16}, 15, 6.5));
    p.drawImage(iconCanvas.image().tinted(kHeaderColor), Rect(208, y + 16, 32, 32));
    // The same picture through JPEG at half quality, framed.
    std::optional<std::string> jpeg = picture.jpegData(0.5);
    std::optional<Image> compressed = jpeg ? Image::decode(*jpeg, 2) : std::nullopt;
    p.save();
    p.clip(Path::roundedRect({256, y, 103, 64}, 8));
    if (compressed)
        p.drawImage(*compressed, Rect(256, y, 103, 64));
    p.restore();
    p.setStrokeColor(kGrey);
    p.setLineWidth(1);
    // Inset by half the line width: the one-point stroke then covers 256 to 257 on the left and
    // 358 to 359 on the right, within the picture's edges.
    p.strokeRoundedRect({256.5, y + 0.5, 102, 63}, 8);
    p.setFillColor(Color::white(1));
    p.drawText("JPEG 50%", Rect(256, y + 44, 103, 20), Font::boldSystemFont(11), centred);
    y += 80;

    // A chat bubble: stretchable background, attributed text with a colour, a link and an inline picture.
    AttributedString message("你好 ", TextAttributes{Font::systemFont(15), kInk});
    message.append(
        AttributedString::withAttachment(TextAttachment{picture.scaledTo({15, 15}), Rect(0, -1, 15, 15)}));
    message.append(AttributedString(" see ", TextAttributes{Font::systemFont(15), kInk}));
    message.append(
        AttributedString("www.velmora.example", TextAttributes{Font::systemFont(15), Color::rgb(0, 0, 255)}));
    message.append(
        AttributedString(" — Tashi delek བཀྲ་ཤིས་བདེ་ལེགས།", TextAttributes{Font::systemFont(15), kInk}));
    // At most width - 40 points wide, so the bubble still fits with its 28 points of padding: in a
    // 375-point frame, 303 + 28 = 331 of 343.
    TextLayout layout(message, {width - 40, 0});
    Size text = layout.size();
    Rect bubbleRect(16, y, std::ceil(text.width) + 28, std::ceil(text.height) + 20);
    p.drawImage(bubble(), bubbleRect);
    p.drawTextLayout(layout, {bubbleRect.x() + 14, bubbleRect.y() + 10});
    y = bubbleRect.maxY() + 16;

    // Shapes: a gradient bar, a button, an outlined ellipse, a ring clipped even-odd and a stroked path.
    p.save();
    p.clip(Path::roundedRect({16, y, width, 10}, 5));
    p.drawLinearGradient({{0, kHeaderColor}, {1, kBlue}}, {16, y}, {16 + width, y});
    p.restore();
    y += 22;
    p.setFillColor(kHeaderColor);
    p.fillRoundedRect({16, y, 120, 36}, 6);
    p.setFillColor(Color::white(1));
    p.drawText("关注", Rect(16, y + 8, 120, 24), Font::systemFont(15), centred);
    p.setStrokeColor(kBlue);
    p.setLineWidth(2);
    p.strokeEllipse({152, y, 56, 36});
    Path ring;
    ring.addEllipse({224, y, 36, 36});
    ring.addEllipse({234, y + 10, 16, 16});
    p.save();
    // Even-odd leaves out the inner ellipse, since its points lie inside both outlines; the fill
    // below then shows as a ring 10 points thick.
    p.clip(ring, FillRule::EvenOdd);
    p.setFillColor(Color::rgb(70, 150, 90));
    p.fillRect({224, y, 36, 36});
    p.restore();
    Path zigzag;
    zigzag.moveTo({276, y + 30});
    // Odd corners go up to y + 6, even ones down to y + 30, 14 points apart; the last is at x =
    // 276 + 84 = 360.
    for (int i = 1; i <= 6; ++i)
        zigzag.lineTo({276 + i * 14.0, y + (i % 2 ? 6 : 30)});
    p.setStrokeColor(kInk);
    p.setLineWidth(3);
    p.setLineCap(LineCap::Round);
    p.setLineJoin(LineJoin::Round);
    p.strokePath(zigzag);
}
