// TableView's geometry: row heights and where sections and rows sit, the rectangles and rows at
// points, and the layout that puts the rows on screen into cells and the section headers and footers.
#include "ui/TableView.h"

#include "base/Log.h"

#include <algorithm>

namespace ui {

// Asks the data source and delegate for the whole table's counts and heights, then has
// placeSections turn them into positions. Without a data source there are no sections, but the
// table's own header and footer still get their room.
void TableView::measure()
{
    sections_.clear();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    if (ds) {
        // A negative count is taken as zero; cast to size_t it would become a huge size.
        long count = std::max(0L, ds->numberOfSectionsInTableView(*this));
        sections_.resize(static_cast<size_t>(count));
        for (long s = 0; s < count; ++s) {
            Section& section = sections_[static_cast<size_t>(s)];
            long rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
            double header = d ? d->heightForHeaderInSection(*this, s) : -1;
            if (header < 0) {
                bool titled = !ds->titleForHeaderInSection(*this, s).empty();
                // With no height from the delegate, a plain table gives room only to a titled
                // section, while a grouped one spaces sections apart even without titles. The
                // footer follows the same rule.
                header = style_ == TableViewStyle::Grouped || titled ? sectionHeaderHeight : 0;
            }
            double footer = d ? d->heightForFooterInSection(*this, s) : -1;
            if (footer < 0) {
                bool titled = !ds->titleForFooterInSection(*this, s).empty();
                footer = style_ == TableViewStyle::Grouped || titled ? sectionFooterHeight : 0;
            }
            section.header = header;
            section.footer = footer;
            section.heights.resize(static_cast<size_t>(rows));
            for (long r = 0; r < rows; ++r) {
                double h = d ? d->heightForRowAtIndexPath(*this, {s, r}) : -1;
                section.heights[static_cast<size_t>(r)] = h < 0 ? rowHeight : h;
            }
        }
    }
    placeSections();
}

// Stacks everything from the top down. With a table header of 50, a section header of 30, rows of
// 44 and 60 and a footer of 10, the section's top is 50, its rowTops are 80, 124 and 184, and the
// next section starts at 194.
void TableView::placeSections()
{
    double y = headerHeight_;
    for (auto& section : sections_) {
        section.top = y;
        y += section.header;
        // One entry more than there are rows: the last is where the rows end and the footer
        // begins, so even an empty section has a valid back().
        section.rowTops.resize(section.heights.size() + 1);
        for (size_t r = 0; r < section.heights.size(); ++r) {
            section.rowTops[r] = y;
            y += section.heights[r];
        }
        section.rowTops.back() = y;
        y += section.footer;
    }
    setContentSize({bounds().width(), y + footerHeight_});
}

// Geometry.

Rect TableView::rectForRow(const IndexPath& ip) const
{
    // An index out of range gives an empty rectangle, which callers such as selectRow and
    // scrollToRow use as their test for a missing row.
    if (ip.section < 0 || ip.section >= numberOfSections())
        return {};
    const Section& s = sections_[static_cast<size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows())
        return {};
    size_t r = static_cast<size_t>(ip.row);
    return {0, s.rowTops[r], bounds().width(), s.heights[r]};
}

Rect TableView::rectForSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.top, bounds().width(), s.bottom() - s.top};
}

Rect TableView::rectForHeaderInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.top, bounds().width(), s.header};
}

Rect TableView::rectForFooterInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return {0, s.rowTops.back(), bounds().width(), s.footer};
}

// Where the header is drawn, as opposed to its place in the content: in a plain table it sticks to
// the top of the view while its section passes.
Rect TableView::displayedRectForHeaderInSection(long section) const
{
    Rect rect = rectForHeaderInSection(section);
    if (style_ != TableViewStyle::Plain || rect.isEmpty())
        return rect;
    const Section& s = sections_[static_cast<size_t>(section)];
    double top = contentOffset().y + contentInset().top;
    // For a section from 100 to 500 with a header of 30, a top of 50 gives 100, a top of 200 gives
    // 200, and a top of 490 gives 470, so the section's end pushes the header out.
    double y = std::max(s.top, std::min(top, s.bottom() - s.header));
    return {rect.x(), y, rect.width(), rect.height()};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // Headers, footers and empty sections belong to no row. The lower edge is exclusive, so a
        // point there falls to whatever comes next.
        if (section.rows() == 0 || point.y < section.rowTops.front() || point.y >= section.rowTops.back())
            continue;
        // Finds the first top beyond the point; the row before it holds the point. With tops 0, 44
        // and 88, y = 44 gives index 2 and so row 1. Of rows sharing a top, the last is chosen,
        // which passes over those of zero height.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        long row = static_cast<long>(it - section.rowTops.begin()) - 1;
        return IndexPath{static_cast<long>(s), std::clamp(row, 0L, section.rows() - 1)};
    }
    return std::nullopt;
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    // Pending layout comes first, so that the row's rectangle and the offset limits are current.
    layoutIfNeeded();
    Rect rect = rectForRow(indexPath);
    if (rect.isEmpty())
        return;
    // The row is placed within what the insets leave in view (a bar over the list's foot).
    const EdgeInsets inset = contentInset();
    double height = bounds().height() - inset.top - inset.bottom;
    Point offset = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        offset.y = rect.y() - inset.top;
        break;
    case TableViewScrollPosition::Middle:
        // With bounds 600 high and insets of 20 and 80, height is 500. A row from 1000 to 1050
        // then gets the offset 1025 - 250 - 20 = 755, which centres it in the visible band from
        // 775 to 1275.
        offset.y = rect.midY() - height / 2 - inset.top;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = rect.maxY() - height - inset.top;
        break;
    case TableViewScrollPosition::None:
        scrollRectToVisible(rect, animated);
        return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end can't reach the requested position without scrolling past the content,
    // so they stop at the limit.
    offset.y = std::clamp(offset.y, min.y, max.y);
    setContentOffset(offset, animated);
}

// Layout.

std::pair<long, long> TableView::visibleRange(long section, double top, double bottom) const
{
    const Section& s = sections_[static_cast<size_t>(section)];
    auto end = s.rowTops.begin() + s.rows();
    // Gives the rows from first up to but not including last. With three rows of 44 starting at 0,
    // top = 50 and bottom = 100 give {1, 3}: row 1 is already partly above the top, and row 2
    // starts at 88.
    long first = static_cast<long>(std::upper_bound(s.rowTops.begin(), end, top) - s.rowTops.begin()) - 1;
    // When the section starts below the top of the view, the search finds no row before it and
    // gives -1.
    first = std::max(0L, first);
    long last = first;
    while (last < s.rows() && s.rowTops[static_cast<size_t>(last)] < bottom)
        ++last;
    return {first, last};
}

// Returns the section's header or footer view, making it on first need: the delegate's view wins,
// then a standard one for a non-empty title, else null.
std::shared_ptr<View> TableView::supplementary(Kind kind, long section)
{
    auto key = std::make_pair(kind, section);
    auto it = supplementaries_.find(key);
    if (it != supplementaries_.end())
        return it->second;
    std::shared_ptr<View> view;
    auto d = delegate_.lock();
    if (d)
        view = kind == Kind::Header ? d->viewForHeaderInSection(*this, section)
                                    : d->viewForFooterInSection(*this, section);
    if (!view) {
        auto ds = dataSource_.lock();
        std::string title;
        if (ds)
            title = kind == Kind::Header ? ds->titleForHeaderInSection(*this, section)
                                         : ds->titleForFooterInSection(*this, section);
        if (!title.empty()) {
            auto standard = std::make_shared<TableViewHeaderFooterView>();
            standard->textLabel()->setText(title);
            view = standard;
        }
    }
    // A view is kept until enqueueAll, so the delegate isn't asked again while scrolling. A null
    // answer isn't stored, and the question is put again at the next layout.
    if (view)
        supplementaries_[key] = view;
    return view;
}

void TableView::layoutTableHeaderFooter()
{
    double width = bounds().width();
    if (headerView_)
        headerView_->setFrame({0, 0, width, headerHeight_});
    if (footerView_)
        footerView_->setFrame({0, contentSize().height - footerHeight_, width, footerHeight_});
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
}

// Brings the subviews in line with the visible part of the content: it drops rows that left, fills
// in rows that appeared, then places section headers and footers. visible_ holds exactly the rows
// that have a cell in use.
void TableView::layoutSubviews()
{
    ensureLoaded();
    // Row rectangles take the width of the bounds, so the content follows a change of width; the
    // stored heights are kept.
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});
    layoutTableHeaderFooter();
    double top = bounds().y(), bottom = top + bounds().height();
    // Merely touching an edge doesn't count as showing, and zero-height rows never get a cell.
    auto showing = [&](const Rect& r) { return r.maxY() > top && r.minY() < bottom && !r.isEmpty(); };

    // Cells that left the screen go back to the pool first, so that the new rows can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (showing(rectForRow(it->first))) {
            ++it;
            continue;
        }
        // Both are copied because erasing destroys the entry. It is erased before enqueue calls
        // the delegate, which then no longer finds the row among the visible ones.
        auto cell = it->second;
        auto ip = it->first;
        it = visible_.erase(it);
        enqueue(ip, cell);
    }

    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    // New cells go in at the bottom of the stack, just above the background view if there is one,
    // so headers and footers stay on top of them.
    size_t cellIndex = backgroundView_ ? 1 : 0;
    for (long s = 0; s < numberOfSections(); ++s) {
        const Section& section = sections_[static_cast<size_t>(s)];
        if (section.bottom() <= top || section.top >= bottom)
            continue;
        if (ds && section.rows() > 0) {
            auto [first, last] = visibleRange(s, top, bottom);
            for (long r = first; r < last; ++r) {
                IndexPath ip{s, r};
                Rect rect = rectForRow(ip);
                if (!showing(rect))
                    continue;
                auto found = visible_.find(ip);
                if (found != visible_.end()) {
                    if (!(found->second->frame() == rect))
                        found->second->setFrame(rect);
                    continue;
                }
                auto cell = ds->cellForRowAtIndexPath(*this, ip);
                if (!cell) {
                    base::log(base::LogLevel::Error, "table: the data source gave no cell for row ", r,
                        " of section ", s);
                    // A plain cell fills the gap, so the row keeps its place and the code below
                    // has a cell to work on.
                    cell = std::make_shared<TableViewCell>();
                }
                cell->setSeparator(separatorStyle, separatorColor);
                // A reused cell may carry another row's state, so selection and editing are set
                // from the table's own records.
                cell->setSelected(selected_.count(ip) != 0);
                if (cell->isEditing() != editing_)
                    cell->setEditing(editing_);
                cell->setFrame(rect);
                if (cell->superview().get() != this)
                    insertSubview(cell, cellIndex);
                // Recorded before the delegate is told, so that looking the row up from
                // willDisplayCell finds this cell.
                visible_[ip] = cell;
                if (d)
                    d->willDisplayCell(*this, *cell, ip);
            }
        }
        for (Kind kind : {Kind::Header, Kind::Footer}) {
            Rect rect = kind == Kind::Header ? displayedRectForHeaderInSection(s) : rectForFooterInSection(s);
            if (!showing(rect))
                continue;
            auto view = supplementary(kind, s);
            if (!view)
                continue;
            if (!(view->frame() == rect))
                view->setFrame(rect);
            // A header held away from its own place can overlap neighbouring views and must be in
            // front; one at rest is left where it is.
            if (view->superview().get() != this)
                addSubview(view);
            else if (kind == Kind::Header && rect.y() != section.top)
                bringSubviewToFront(view);
        }
    }
    // Also covers sections the loop above skipped. The views are only detached and stay in
    // supplementaries_, ready to be added again when they scroll back.
    for (auto& [key, view] : supplementaries_) {
        Rect rect = key.first == Kind::Header ? displayedRectForHeaderInSection(key.second)
                                              : rectForFooterInSection(key.second);
        if (!showing(rect) && view->superview().get() == this)
            view->removeFromSuperview();
    }
}

} // namespace ui
