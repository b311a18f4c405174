#pragma once

#include "gfx/Geometry.h"
#include "ui/InterfaceOrientation.h"

#include <functional>
#include <optional>

namespace ui {

// The phone's screen: 375 × 667 points at scale 2 unless a test picks another width. Its size is
// the size as shown: in a landscape orientation the sides are swapped.
class Screen {
public:
    static Screen& main();

    gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }
    // Only the application's rotation sets it (it also resizes the windows and tells the screens).
    InterfaceOrientation orientation() const { return orientation_; }
    // Swaps the sides when the orientation turns between portrait and landscape.
    void setOrientation(InterfaceOrientation orientation);
    gfx::Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    // Something on screen changed: the window redraws on its next frame. Cheap; coalesced.
    static void displayChanged();
    // Only `area` (screen points) changed: a window that can draws only that part anew.
    static void displayChanged(const gfx::Rect& area);
    // Told of every change; the area is nullopt when the whole screen may have changed.
    using DisplayHook = std::function<void(const std::optional<gfx::Rect>& area)>;
    static void setDisplayAreaHook(DisplayHook hook);
    // A hook that does not care where (null: none).
    static void setDisplayHook(std::function<void()> hook);

private:
    gfx::Size size_{375, 667};
    double scale_ = 2;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    DisplayHook displayHook_;
};

} // namespace ui
