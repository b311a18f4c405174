/*
 * Converts a touch's stored window points into a view's coordinates, or returns them unchanged for
 * null.
 */
#include "ui/Touch.h"

#include "ui/View.h"

namespace ui {

gfx::Point Touch::locationIn(const View* view) const
{
    return view ? view->convertPointFrom(location, nullptr) : location;
}

gfx::Point Touch::previousLocationIn(const View* view) const
{
    return view ? view->convertPointFrom(previousLocation, nullptr) : previousLocation;
}

} // namespace ui
