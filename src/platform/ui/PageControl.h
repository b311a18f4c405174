#pragma once

#include "ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one lit. A tap on the left or right half moves one page
// and sends ValueChanged. With one page or none and hidesForSinglePage, nothing shows.
class PageControl : public Control {
public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

    using Control::Control;

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long pages);
    // Clamped to the pages.
    long currentPage() const { return current_; }
    void setCurrentPage(long page);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::white(1, 0.2);
    Color currentPageIndicatorTintColor = Color::white(1);

    bool showsIndicators() const { return !(hidesForSinglePage && pages_ <= 1); }
    Size sizeForNumberOfPages(long pages) const;
    // The dot of a page, in bounds coordinates.
    Rect rectForPage(long page) const;

    Size sizeThatFits(Size size) const override;
    std::shared_ptr<View> hitTest(Point point) override;
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    long pages_ = 0;
    long current_ = 0;
};

} // namespace ui
