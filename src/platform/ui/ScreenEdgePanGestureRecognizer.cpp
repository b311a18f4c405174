/*
 * Accepts a touch that started less than kEdgeWidth from a chosen window edge: in a window 375
 * wide, x below 20 or above 355.
 */
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include "ui/Window.h"

namespace ui {

bool ScreenEdgePanGestureRecognizer::acceptsStart(const Touch& touch) const
{
    auto window = touch.window.lock();
    if (!window)
        return false;
    Size size = window->bounds().size;
    Point p = touch.startLocation;
    return ((edges & EdgeLeft) && p.x < kEdgeWidth) || ((edges & EdgeRight) && p.x > size.width - kEdgeWidth)
        || ((edges & EdgeTop) && p.y < kEdgeWidth)
        || ((edges & EdgeBottom) && p.y > size.height - kEdgeWidth);
}

} // namespace ui
