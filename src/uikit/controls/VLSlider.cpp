#include "uikit/controls/VLSlider.h"

#include "ui/Touch.h"

ui::Rect VLSlider::trackRectForBounds(const ui::Rect& bounds) const
{
    return {0, 0, bounds.width(), 10};
}

void VLSlider::touchesBegan(const ui::Touch& touch)
{
    const ui::Rect track = trackRectForBounds(bounds());
    const double x = touch.locationIn(this).x;
    const double min = minimumValue();
    const double max = maximumValue();
    // Four points at each end of the track belong to the thumb's rounding.
    setValue(min + (x - track.x() - 4) * (max - min) / (track.width() - 8));
    if (updateData_)
        updateData_();
    ui::Slider::touchesBegan(touch);
}
