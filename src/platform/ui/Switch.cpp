/*
 * Draws a two-state switch and flips it when a tracked touch ends on or near it. The constructor
 * and setFrame take just the position from the frame they are given.
 */
#include "ui/Switch.h"

namespace ui {

Switch::Switch(Rect frame)
    : Control(Rect(frame.x(), frame.y(), kWidth, kHeight))
{
}

void Switch::setOn(bool on, bool)
{
    if (on_ == on)
        return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setFrame(const Rect& frame)
{
    Control::setFrame({frame.x(), frame.y(), kWidth, kHeight});
}

Size Switch::sizeThatFits(Size) const
{
    return {kWidth, kHeight};
}

void Switch::touchesEnded(const Touch& touch)
{
    bool flips = isTracking() && bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationIn(this));
    if (flips) {
        // The state changes first, so that the actions read the new one.
        setOn(!on_);
        sendActionsForControlEvents(ValueChanged);
    }
    Control::touchesEnded(touch);
}

void Switch::drawRect(gfx::Painter& painter, const Rect& rect)
{
    double radius = rect.height() / 2;
    painter.setFillColor(on_ ? onTintColor : offTintColor);
    painter.fillRoundedRect(rect, radius);
    double d = rect.height() - 4;
    // The thumb keeps a gap of 2 on its sides: in a 51 by 31 rect it is 27 across and starts at 2
    // when off, 22 when on.
    Rect thumb(on_ ? rect.maxX() - d - 2 : rect.x() + 2, rect.y() + 2, d, d);
    painter.setFillColor(Color::white(0, 0.1));
    painter.fillEllipse(thumb.offsetBy(0, 1));
    painter.setFillColor(thumbTintColor);
    painter.fillEllipse(thumb);
    if (!isEnabled()) {
        painter.setFillColor(Color::white(1, 0.5));
        painter.fillRoundedRect(rect, radius);
    }
}

} // namespace ui
