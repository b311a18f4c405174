/*
 * Converts between a value and a thumb position, and moves the value with a finger that has taken
 * hold of the thumb. A drag runs from touchesBegan, which decides whether the thumb is held,
 * through drag, which sets the value and sends or notes the change, to touchesEnded, which sends a
 * change still unsent. thumbRectForBounds and valueAt must stay inverses of each other, or the
 * thumb would drift from the finger.
 */
#include "ui/Slider.h"

#include <algorithm>

namespace ui {

Slider::Slider(Rect frame)
    : Control(frame)
{
}

void Slider::setValue(double value, bool)
{
    // The upper limit is never passed below the lower one, which std::clamp requires.
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value_ == value)
        return;
    value_ = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum)
{
    minimum_ = minimum;
    // Moving one limit past the other drags the other along, so the range may shrink to a point
    // but not turn over. The value is then clamped again.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
}

void Slider::setMaximumValue(double maximum)
{
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
}

Rect Slider::trackRectForBounds(const Rect& bounds) const
{
    return {bounds.x(), bounds.midY() - kTrackHeight / 2, bounds.width(), kTrackHeight};
}

Rect Slider::thumbRectForBounds(const Rect&, const Rect& track, double value) const
{
    double span = maximum_ - minimum_;
    double fraction = span > 0 ? (value - minimum_) / span : 0;
    // The thumb travels the track's width less its own: on a 228-wide track from 0, half way puts
    // its left edge at 100 and its centre at 114. valueAt(114) takes off the half thumb, 14, and
    // divides by 200 to get 0.5 back.
    double x = track.x() + fraction * std::max(0.0, track.width() - kThumbSize);
    return {x, track.midY() - kThumbSize / 2, kThumbSize, kThumbSize};
}

double Slider::valueAt(double x) const
{
    Rect track = trackRectForBounds(bounds());
    double usable = track.width() - kThumbSize;
    if (usable <= 0)
        return minimum_;
    double fraction = std::clamp((x - track.x() - kThumbSize / 2) / usable, 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

Size Slider::sizeThatFits(Size size) const
{
    return {size.width > 0 ? size.width : bounds().width(), 31};
}

void Slider::touchesBegan(const Touch& touch)
{
    Control::touchesBegan(touch);
    Rect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), value_);
    Point p = touch.locationIn(this);
    // A finger near the thumb takes it.
    dragging_ = thumb.insetBy(-10, -10).contains(p);
    // With the centre at 114 and the finger at 120 the offset is 6, so a move to 130 puts the
    // centre at 124.
    grabOffset_ = dragging_ ? p.x - thumb.midX() : 0;
    movedSinceEvent_ = false;
}

void Slider::drag(const Touch& touch)
{
    double before = value_;
    setValue(valueAt(touch.locationIn(this).x - grabOffset_));
    // Compared after clamping, so pulling on past an end of the track sends nothing.
    if (value_ == before)
        return;
    if (continuous)
        sendActionsForControlEvents(ValueChanged);
    else
        movedSinceEvent_ = true;
}

void Slider::touchesMoved(const Touch& touch)
{
    if (dragging_)
        drag(touch);
    Control::touchesMoved(touch);
}

void Slider::touchesEnded(const Touch& touch)
{
    if (dragging_) {
        drag(touch);
        dragging_ = false;
        if (movedSinceEvent_)
            sendActionsForControlEvents(ValueChanged);
        movedSinceEvent_ = false;
    }
    Control::touchesEnded(touch);
}

void Slider::touchesCancelled(const Touch& touch)
{
    // The value stays where the drag left it, and a change not yet sent is dropped.
    dragging_ = false;
    movedSinceEvent_ = false;
    Control::touchesCancelled(touch);
}

void Slider::drawRect(gfx::Painter& painter, const Rect&)
{
    Rect track = trackRectForBounds(bounds());
    Rect thumb = thumbRectForBounds(bounds(), track, value_);
    painter.setFillColor(maximumTrackTintColor);
    painter.fillRoundedRect(track, track.height() / 2);
    painter.setFillColor(minimumTrackTintColor);
    painter.fillRoundedRect(
        {track.x(), track.y(), thumb.midX() - track.x(), track.height()}, track.height() / 2);
    painter.setFillColor(Color::white(0, 0.15));
    painter.fillEllipse(thumb.offsetBy(0, 1));
    painter.setFillColor(thumbTintColor);
    painter.fillEllipse(thumb);
}

} // namespace ui
