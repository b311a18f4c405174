/*
 * Keeps a clamped page index and turns it into a centred row of dots. Sizing and dot placement
 * share sizeForNumberOfPages, so the row stays centred whatever the count.
 */
#include "ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(long pages)
{
    pages_ = std::max(0L, pages);
    // Clamps the current page again: with page 4 current, shrinking to 2 pages selects page 1.
    setCurrentPage(current_);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(long page)
{
    // The inner max keeps the upper bound at 0 without pages, as std::clamp needs bounds in order.
    page = std::clamp(page, 0L, std::max(0L, pages_ - 1));
    if (current_ == page)
        return;
    current_ = page;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(long pages) const
{
    pages = std::max(0L, pages);
    // Gaps lie only between dots: 3 pages take 3 * 7 + 2 * 9 = 39.
    double width = pages > 0
        ? static_cast<double>(pages) * kDotSize + static_cast<double>(pages - 1) * kDotSpacing
        : 0;
    return {width, 37};
}

Size PageControl::sizeThatFits(Size) const
{
    return sizeForNumberOfPages(pages_);
}

Rect PageControl::rectForPage(long page) const
{
    Size dots = sizeForNumberOfPages(pages_);
    Rect b = bounds();
    double x = b.midX() - dots.width / 2 + static_cast<double>(page) * (kDotSize + kDotSpacing);
    return {x, b.midY() - kDotSize / 2, kDotSize, kDotSize};
}

std::shared_ptr<View> PageControl::hitTest(Point point)
{
    // Without dots the control takes no touches.
    if (!showsIndicators())
        return nullptr;
    return Control::hitTest(point);
}

void PageControl::touchesEnded(const Touch& touch)
{
    bool inside = isTracking() && bounds().contains(touch.locationIn(this));
    if (inside) {
        long before = current_;
        setCurrentPage(current_ + (touch.locationIn(this).x < bounds().midX() ? -1 : 1));
        // A tap past either end is clamped back to the same page and sends no event.
        if (current_ != before)
            sendActionsForControlEvents(ValueChanged);
    }
    Control::touchesEnded(touch);
}

void PageControl::drawRect(gfx::Painter& painter, const Rect&)
{
    if (!showsIndicators())
        return;
    for (long page = 0; page < pages_; ++page) {
        painter.setFillColor(page == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
        painter.fillEllipse(rectForPage(page));
    }
}

} // namespace ui
