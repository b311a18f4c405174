#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {

class View;
class Window;

// One finger on the screen. Locations are kept in window coordinates.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    Phase phase = Phase::Began;
    gfx::Point location; // in the window
    gfx::Point previousLocation;
    gfx::Point startLocation;
    double timestamp = 0;
    double previousTimestamp = 0;
    double startTimestamp = 0;
    int tapCount = 1;
    std::weak_ptr<View> view; // the view hit when the touch began
    std::weak_ptr<Window> window;

    // The location in `view`'s coordinates; window coordinates for null.
    gfx::Point locationIn(const View* view) const;
    gfx::Point previousLocationIn(const View* view) const;
};

} // namespace ui
