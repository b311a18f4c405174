/*
 * Turns finger moves into strokes and paints them. Points gather in current_, whose path grows
 * along with them; ending or cancelling the touch stamps the pen on the stroke and moves it to
 * strokes_. Undo and redo pass whole strokes between the ends of strokes_ and redo_, and drawRect
 * repaints the finished strokes first, then the one in progress.
 */
#include "composer/tools/DrawPad.h"

#include <algorithm>
#include <utility>

namespace {

const gfx::Color kDrawPadPenColors[DrawPad::kColorCount] = {
    {0, 0, 0, 1},
    {1, 0, 0, 1},
    {1, 0.5, 0, 1},
    {1, 1, 0, 1},
    {0, 1, 0, 1},
    {0, 0, 1, 1},
    {1 / 255.0, 254 / 255.0, 253 / 255.0, 1},
    {0.5, 0, 0.5, 1},
};

} // namespace

DrawPad::DrawPad(ui::Rect frame)
    : ui::View(frame)
{
}

std::shared_ptr<DrawPad> DrawPad::make(ui::Rect frame)
{
    return std::make_shared<DrawPad>(frame);
}

gfx::Color DrawPad::colorAt(int colorIndex)
{
    return kDrawPadPenColors[std::clamp(colorIndex, 0, kColorCount - 1)];
}

double DrawPad::widthAt(int widthIndex)
{
    // Index 5 gives 6 points; index 30 is held at 21 and gives 22.
    return std::clamp(widthIndex, 0, kWidthCount - 1) + 1;
}

void DrawPad::setLineColor(int colorIndex)
{
    colorIndex_ = std::clamp(colorIndex, 0, kColorCount - 1);
    // The stroke still being drawn takes the new pen at once.
    if (!current_.points.empty())
        setNeedsDisplay();
}

void DrawPad::setlineWidth(int widthIndex)
{
    widthIndex_ = std::clamp(widthIndex, 0, kWidthCount - 1);
    if (!current_.points.empty())
        setNeedsDisplay();
}

void DrawPad::revocation()
{
    if (!strokes_.empty()) {
        redo_.push_back(std::move(strokes_.back()));
        strokes_.pop_back();
    }
    setNeedsDisplay();
}

void DrawPad::refrom()
{
    // Drawing does not empty redo_: with A and B drawn, B undone and C drawn, a redo gives A, C,
    // B.
    if (!redo_.empty()) {
        strokes_.push_back(std::move(redo_.back()));
        redo_.pop_back();
    }
    setNeedsDisplay();
}

void DrawPad::clear()
{
    strokes_.clear();
    redo_.clear();
    current_ = Stroke();
    setNeedsDisplay();
}

void DrawPad::addPA(ui::Point point)
{
    // An empty point list is what marks the start of a path, so points and path must be extended
    // and reset together.
    if (current_.points.empty())
        current_.path.moveTo(point);
    else
        current_.path.lineTo(point);
    current_.points.push_back(point);
}

void DrawPad::addLA()
{
    // The pen is fixed when the stroke ends, not when it starts, so a change midway applies to the
    // whole stroke.
    current_.colorIndex = colorIndex_;
    current_.widthIndex = widthIndex_;
    strokes_.push_back(std::move(current_));
    // A moved-from stroke has no promised contents, so a fresh one takes its place before the next
    // point arrives.
    current_ = Stroke();
}

void DrawPad::touchesBegan(const ui::Touch&)
{
    // Any touch on the canvas closes an open palette.
    for (const auto& subview : subviews())
        subview->setHidden(true);
}

void DrawPad::touchesMoved(const ui::Touch& touch)
{
    addPA(touch.locationIn(this));
    setNeedsDisplay();
}

void DrawPad::touchesEnded(const ui::Touch&)
{
    // No redraw is requested: the finished stroke keeps the pen it was already shown in.
    addLA();
}

void DrawPad::touchesCancelled(const ui::Touch&)
{
    // A cancelled touch ends its stroke as a lifted finger does, so its points never join the
    // next stroke.
    addLA();
    setNeedsDisplay();
}

void DrawPad::strokeOne(gfx::Painter& painter, const gfx::Path& path, int colorIndex, int widthIndex)
{
    painter.setStrokeColor(colorAt(colorIndex));
    painter.setLineWidth(widthAt(widthIndex));
    painter.strokePath(path);
}

void DrawPad::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    painter.save();
    painter.setLineCap(gfx::LineCap::Round);
    painter.setLineJoin(gfx::LineJoin::Round);
    for (const Stroke& stroke : strokes_) {
        if (!stroke.points.empty())
            strokeOne(painter, stroke.path, stroke.colorIndex, stroke.widthIndex);
    }
    // The stroke being drawn shows in the current pen until it ends.
    if (!current_.points.empty())
        strokeOne(painter, current_.path, colorIndex_, widthIndex_);
    painter.restore();
}
