/*
 * Keeps a row of titled segments, shares the width equally among them and turns a finished tap
 * into a selection. The selected index is a position in the segment vector or kNoSegment, and
 * inserting or removing a segment shifts it so that it stays with the same segment. Drawing and
 * hit testing both divide the bounds by the segment count, so a tap lands on the segment drawn
 * there. ValueChanged is sent from the touch path alone; the setters just ask for a redraw.
 */
#include "ui/SegmentedControl.h"

#include "gfx/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace ui {

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles, Rect frame)
    : Control(frame)
{
    for (const auto& title : titles)
        segments_.push_back({title, true});
}

void SegmentedControl::insertSegment(const std::string& title, long index, bool)
{
    index = std::clamp(index, 0L, numberOfSegments());
    segments_.insert(segments_.begin() + index, {title, true});
    // An insert at or before the selected segment pushes it right: with 1 selected, inserting at 1
    // makes it 2. kNoSegment is below any clamped index and stays as it is.
    if (selected_ >= index)
        ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(long index, bool)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment leaves none selected rather than passing the selection to a
    // neighbour. With 2 selected, removing 0 makes it 1.
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(long index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    return segments_[static_cast<size_t>(index)].title;
}

void SegmentedControl::setTitle(const std::string& title, long index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    segments_[static_cast<size_t>(index)].title = title;
    setNeedsDisplay();
}

void SegmentedControl::setEnabled(bool enabled, long index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    segments_[static_cast<size_t>(index)].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(long index) const
{
    // False for kNoSegment too, which lets touchesEnded pass a missed tap straight in.
    return index >= 0 && index < numberOfSegments() && segments_[static_cast<size_t>(index)].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(long index)
{
    if (index < 0 || index >= numberOfSegments())
        index = kNoSegment;
    if (selected_ == index)
        return;
    selected_ = index;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(long index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    // The check above also rules out a count of zero here. At 300 wide with three segments, index
    // 2 starts at 200 and is 100 wide.
    double width = bounds().width() / static_cast<double>(numberOfSegments());
    return {static_cast<double>(index) * width, 0, width, bounds().height()};
}

long SegmentedControl::segmentAtPoint(Point point) const
{
    if (segments_.empty() || !bounds().contains(point))
        return kNoSegment;
    long index = static_cast<long>(point.x / (bounds().width() / static_cast<double>(numberOfSegments())));
    // Holds the result on the last segment should the division come out equal to the count.
    return std::clamp(index, 0L, numberOfSegments() - 1);
}

Size SegmentedControl::sizeThatFits(Size) const
{
    double widest = 0;
    for (const auto& segment : segments_)
        widest = std::max(widest, gfx::textWidth(segment.title, font));
    // Every segment gets the widest title's width plus 20, as all are equally wide: a widest title
    // of 41.5 in three segments gives 184.5, rounded up to 185.
    return {std::ceil((widest + 20) * static_cast<double>(segments_.size())), 29};
}

void SegmentedControl::touchesEnded(const Touch& touch)
{
    long index = isTracking() ? segmentAtPoint(touch.locationIn(this)) : kNoSegment;
    // A momentary control may send for the same segment again and again, while otherwise a tap on
    // the selected one sends nothing. The selection is set before the actions run, so that they
    // read the new index.
    if (isEnabledForSegmentAtIndex(index) && (momentary || index != selected_)) {
        if (!momentary)
            setSelectedSegmentIndex(index);
        sendActionsForControlEvents(ValueChanged);
    }
    Control::touchesEnded(touch);
}

void SegmentedControl::drawRect(gfx::Painter& painter, const Rect& rect)
{
    Color tint = tintColor();
    painter.setStrokeColor(tint);
    painter.setLineWidth(1);
    // The half-point inset keeps the whole of the one-point line inside the rect, since a stroke
    // is centred on its path.
    painter.strokeRoundedRect(rect.insetBy(0.5, 0.5), 4);
    gfx::TextOptions options{gfx::LineBreakMode::TruncateTail, 1, 0, gfx::TextAlignment::Center};
    double lineHeight = font.lineHeight();
    for (long i = 0; i < numberOfSegments(); ++i) {
        Rect r = rectForSegment(i);
        bool lit = i == selected_ && !momentary;
        if (lit) {
            painter.setFillColor(tint);
            painter.fillRect(r.insetBy(0.5, 0.5));
        }
        if (i > 0) {
            painter.setFillColor(tint);
            painter.fillRect({r.x(), r.y(), 1, r.height()});
        }
        Color text = lit ? Color::white(1) : tint;
        // A disabled control dims all titles, a disabled segment just its own.
        if (!segments_[static_cast<size_t>(i)].enabled || !isEnabled())
            text.alpha *= 0.4;
        painter.setFillColor(text);
        painter.drawText(segments_[static_cast<size_t>(i)].title,
            Rect(r.x() + 4, r.midY() - lineHeight / 2, r.width() - 8, std::ceil(lineHeight) + 1), font,
            options);
    }
}

} // namespace ui
