#include "uikit/controls/VLSlider.h"

#include "ui/Touch.h"

#include <algorithm>
#include <cmath>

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
    // Four points at each end of the track belong to the thumb's rounding. A track too short for
    // them leaves the value where it was rather than dividing by nothing.
    const double span = track.width() - 8;
    if (span > 0 && std::isfinite(x)) {
        setValue(std::clamp(min + (x - track.x() - 4) * (max - min) / span, min, std::max(min, max)));
        if (updateData_)
            updateData_();
    }
    ui::Slider::touchesBegan(touch);
}
