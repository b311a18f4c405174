#include "ui/TableView.h"

#include "base/Log.h"

#include <algorithm>

namespace ui {

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , sectionHeaderHeight(style == TableViewStyle::Plain ? 22 : 18)
    , sectionFooterHeight(style == TableViewStyle::Plain ? 22 : 18)
    , style_(style)
{
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white(1) : Color::rgb(239, 239, 244));
    alwaysBounceVertical = true;
}

namespace {

// The row swipe and the scrolling pan see the same finger.
class AlongsidePan : public GestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

} // namespace

void TableView::didMoveToSuperview()
{
    ScrollView::didMoveToSuperview();
    ensureSwipe();
}

void TableView::ensureSwipe()
{
    if (swipe_ || weak_from_this().expired())
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    swipe_ = std::make_shared<SwipeGestureRecognizer>([this, weak](GestureRecognizer& r) {
        if (weak.lock() && r.state() == GestureState::Ended)
            handleSwipe(static_cast<SwipeGestureRecognizer&>(r));
    });
    swipe_->direction = SwipeLeft;
    swipe_->cancelsTouchesInView = false;
    swipeDelegate_ = std::make_shared<AlongsidePan>();
    swipe_->setDelegate(swipeDelegate_);
    addGestureRecognizer(swipe_);
}

void TableView::handleSwipe(SwipeGestureRecognizer& swipe)
{
    auto ip = indexPathForRowAtPoint(swipe.locationInView(this));
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    hideDeleteConfirmation();
    if (!ip || !ds || editing_ || !ds->canEditRowAtIndexPath(*this, *ip))
        return;
    if (d && d->editingStyleForRowAtIndexPath(*this, *ip) != TableViewCellEditingStyle::Delete)
        return;
    auto cell = cellForRowAtIndexPath(*ip);
    if (!cell)
        return;
    cell->setHighlighted(false);
    cell->setShowingDeleteConfirmation(
        true, d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *ip) : "Delete");
}

std::optional<IndexPath> TableView::deleteConfirmationRow() const
{
    for (const auto& [ip, cell] : visible_) {
        if (cell->showsDeleteConfirmation())
            return ip;
    }
    return std::nullopt;
}

void TableView::hideDeleteConfirmation()
{
    for (const auto& [ip, cell] : visible_)
        cell->setShowingDeleteConfirmation(false);
}

void TableView::commitDeleteForCell(TableViewCell& cell)
{
    auto keep = sharedView();
    auto ip = indexPathForCell(cell);
    cell.setShowingDeleteConfirmation(false);
    auto ds = dataSource_.lock();
    if (ip && ds)
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *ip);
}

void TableView::accessoryButtonTapped(TableViewCell& cell)
{
    auto keep = sharedView();
    auto ip = indexPathForCell(cell);
    auto d = delegate_.lock();
    if (ip && d)
        d->accessoryButtonTappedForRowWithIndexPath(*this, *ip);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (headerView_ && headerView_ != view)
        headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    headerHeight_ = headerView_ ? headerView_->frame().height() : 0;
    if (headerView_ && headerView_->superview().get() != this)
        addSubview(headerView_);
    if (loaded_)
        placeSections();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (footerView_ && footerView_ != view)
        footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    footerHeight_ = footerView_ ? footerView_->frame().height() : 0;
    if (footerView_ && footerView_->superview().get() != this)
        addSubview(footerView_);
    if (loaded_)
        placeSections();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Reuse.

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    reusableCells_.registerFactory(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier)
{
    return reusableCells_.dequeue(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(
    const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto cell = dequeueReusableCell(reuseIdentifier))
        return cell;
    base::log(base::LogLevel::Error, "table: no cell registered for \"", reuseIdentifier, "\"");
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

void TableView::registerHeaderFooter(const std::string& reuseIdentifier, HeaderFooterFactory factory)
{
    reusableHeaderFooters_.registerFactory(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier)
{
    return reusableHeaderFooters_.dequeue(reuseIdentifier);
}

void TableView::enqueue(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell)
{
    if (auto d = delegate_.lock())
        d->didEndDisplayingCell(*this, *cell, indexPath);
    cell->removeFromSuperview();
    cell->setShowingDeleteConfirmation(false);
    cell->setHighlighted(false);
    cell->setSelected(false);
    reusableCells_.enqueue(cell);
}

void TableView::enqueueAll()
{
    auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [indexPath, cell] : cells)
        enqueue(indexPath, cell);
    for (auto& [key, view] : supplementaries_) {
        view->removeFromSuperview();
        if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view))
            reusableHeaderFooters_.enqueue(std::move(reusable));
    }
    supplementaries_.clear();
}

// Data.

void TableView::measure()
{
    sections_.clear();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    if (ds) {
        long count = std::max(0L, ds->numberOfSectionsInTableView(*this));
        sections_.resize(static_cast<size_t>(count));
        for (long s = 0; s < count; ++s) {
            Section& section = sections_[static_cast<size_t>(s)];
            long rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
            double header = d ? d->heightForHeaderInSection(*this, s) : -1;
            if (header < 0) {
                bool titled = !ds->titleForHeaderInSection(*this, s).empty();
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

void TableView::placeSections()
{
    double y = headerHeight_;
    for (auto& section : sections_) {
        section.top = y;
        y += section.header;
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

void TableView::ensureLoaded()
{
    if (!loaded_)
        reloadData();
}

void TableView::reloadData()
{
    loaded_ = true;
    enqueueAll();
    selected_.clear();
    touched_.reset();
    measure();
    setNeedsLayout();
    executeReloadDataHook();
}

long TableView::numberOfRowsInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return sections_[static_cast<size_t>(section)].rows();
}

long long TableView::totalDataCount() const
{
    long long total = 0;
    for (const auto& section : sections_)
        total += section.rows();
    return total;
}

void TableView::beginUpdates()
{
    ++updateDepth_;
}

void TableView::endUpdates()
{
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0) {
        auto updates = std::move(pending_);
        pending_.clear();
        applyUpdates(std::move(updates));
    }
}

#define VELMORA_TABLE_UPDATE(name, kind, field, type)                                                        \
    void TableView::name(const std::vector<type>& values, TableViewRowAnimation)                             \
    {                                                                                                        \
        Update update{Update::kind, {}, {}};                                                                 \
        update.field = values;                                                                               \
        if (updateDepth_ > 0)                                                                                \
            pending_.push_back(std::move(update));                                                           \
        else                                                                                                 \
            applyUpdates({std::move(update)});                                                               \
    }

VELMORA_TABLE_UPDATE(insertRows, InsertRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(deleteRows, DeleteRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(reloadRows, ReloadRows, rows, IndexPath)
VELMORA_TABLE_UPDATE(insertSections, InsertSections, sections, long)
VELMORA_TABLE_UPDATE(deleteSections, DeleteSections, sections, long)
VELMORA_TABLE_UPDATE(reloadSections, ReloadSections, sections, long)
#undef VELMORA_TABLE_UPDATE

void TableView::applyUpdates(std::vector<Update> updates)
{
    if (!loaded_) {
        setNeedsLayout();
        return;
    }
    std::vector<long> before;
    for (const auto& section : sections_)
        before.push_back(section.rows());
    bool sectionsChanged = false;
    std::set<IndexPath> deleted, inserted, reloaded;
    for (const auto& u : updates) {
        switch (u.type) {
        case Update::InsertSections:
        case Update::DeleteSections:
        case Update::ReloadSections:
            sectionsChanged = true;
            break;
        case Update::InsertRows:
            inserted.insert(u.rows.begin(), u.rows.end());
            break;
        case Update::DeleteRows:
            deleted.insert(u.rows.begin(), u.rows.end());
            break;
        case Update::ReloadRows:
            reloaded.insert(u.rows.begin(), u.rows.end());
            break;
        }
    }
    measure();
    if (sectionsChanged) {
        enqueueAll();
        selected_.clear();
        setNeedsLayout();
        return;
    }
    if (before.size() != sections_.size()) {
        base::log(base::LogLevel::Error, "table update: ", sections_.size(), " sections after the update, ",
            before.size(), " before");
        enqueueAll();
        selected_.clear();
        setNeedsLayout();
        return;
    }
    for (size_t s = 0; s < before.size(); ++s) {
        long expected = before[s];
        for (const auto& ip : inserted)
            expected += ip.section == static_cast<long>(s);
        for (const auto& ip : deleted)
            expected -= ip.section == static_cast<long>(s);
        if (expected != sections_[s].rows())
            base::log(base::LogLevel::Error, "table update: section ", s, " has ", sections_[s].rows(),
                " rows after the update, expected ", expected);
    }
    // Deletions count in the old rows, insertions in the new ones.
    auto remap = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (deleted.count(ip))
            return std::nullopt;
        long row = ip.row;
        for (const auto& d : deleted)
            row -= d.section == ip.section && d.row < ip.row;
        for (const auto& i : inserted) {
            if (i.section == ip.section && i.row <= row)
                ++row;
        }
        if (row >= numberOfRowsInSection(ip.section))
            return std::nullopt;
        return IndexPath{ip.section, row};
    };
    auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [ip, cell] : cells) {
        auto moved = remap(ip);
        if (!moved || reloaded.count(ip))
            enqueue(ip, cell);
        else
            visible_[*moved] = cell;
    }
    std::set<IndexPath> selection;
    for (const auto& ip : selected_) {
        if (auto moved = remap(ip))
            selection.insert(*moved);
    }
    selected_ = std::move(selection);
    setNeedsLayout();
}

// Geometry.

Rect TableView::rectForRow(const IndexPath& ip) const
{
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

Rect TableView::displayedRectForHeaderInSection(long section) const
{
    Rect rect = rectForHeaderInSection(section);
    if (style_ != TableViewStyle::Plain || rect.isEmpty())
        return rect;
    const Section& s = sections_[static_cast<size_t>(section)];
    double top = contentOffset().y + contentInset().top;
    double y = std::max(s.top, std::min(top, s.bottom() - s.header));
    return {rect.x(), y, rect.width(), rect.height()};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.rows() == 0 || point.y < section.rowTops.front() || point.y >= section.rowTops.back())
            continue;
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        long row = static_cast<long>(it - section.rowTops.begin()) - 1;
        return IndexPath{static_cast<long>(s), std::clamp(row, 0L, section.rows() - 1)};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [ip, c] : visible_) {
        if (c.get() == &cell)
            return ip;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [ip, cell] : visible_)
        out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_)
        out.push_back(ip);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) const
{
    auto it = supplementaries_.find({Kind::Header, section});
    return it == supplementaries_.end() ? nullptr : it->second;
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    layoutIfNeeded();
    Rect rect = rectForRow(indexPath);
    if (rect.isEmpty())
        return;
    double height = bounds().height();
    Point offset = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        offset.y = rect.y();
        break;
    case TableViewScrollPosition::Middle:
        offset.y = rect.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = rect.maxY() - height;
        break;
    case TableViewScrollPosition::None:
        scrollRectToVisible(rect, animated);
        return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    offset.y = std::clamp(offset.y, min.y, max.y);
    setContentOffset(offset, animated);
}

// Selection.

void TableView::selectRow(const IndexPath& indexPath, bool, TableViewScrollPosition position)
{
    ensureLoaded();
    if (rectForRow(indexPath).isEmpty())
        return;
    bool multiple = editing_ ? allowsMultipleSelectionDuringEditing : allowsMultipleSelection;
    if (!multiple) {
        for (const auto& other : indexPathsForSelectedRows()) {
            if (other != indexPath)
                deselectRow(other, false);
        }
    }
    selected_.insert(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true);
    if (position != TableViewScrollPosition::None)
        scrollToRow(indexPath, position, false);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    selected_.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (selected_.empty())
        return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return {selected_.begin(), selected_.end()};
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    for (const auto& ip : indexPathsForSelectedRows())
        deselectRow(ip, false);
    for (const auto& [ip, cell] : visible_)
        cell->setEditing(editing, animated);
}

void TableView::cellTouchBegan(TableViewCell& cell)
{
    touched_.reset();
    // The first touch after a swipe only puts the delete button away.
    if (deleteConfirmationRow()) {
        hideDeleteConfirmation();
        return;
    }
    auto ip = indexPathForCell(cell);
    if (!ip)
        return;
    bool can
        = editing_ ? (allowsSelectionDuringEditing || allowsMultipleSelectionDuringEditing) : allowsSelection;
    if (!can)
        return;
    auto d = delegate_.lock();
    if (d && !d->shouldHighlightRowAtIndexPath(*this, *ip))
        return;
    touched_ = ip;
    cell.setHighlighted(true);
}

void TableView::cellTouchEnded(TableViewCell& cell, bool inside)
{
    auto keep = sharedView();
    cell.setHighlighted(false);
    auto ip = indexPathForCell(cell);
    if (!inside || !ip || !touched_ || *touched_ != *ip) {
        touched_.reset();
        return;
    }
    touched_.reset();
    auto d = delegate_.lock();
    bool multiple = editing_ ? allowsMultipleSelectionDuringEditing : allowsMultipleSelection;
    if (multiple && selected_.count(*ip)) {
        deselectRow(*ip, false);
        if (d)
            d->didDeselectRowAtIndexPath(*this, *ip);
        return;
    }
    std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, *ip) : ip;
    if (!target || rectForRow(*target).isEmpty())
        return;
    if (!multiple) {
        for (const auto& other : indexPathsForSelectedRows()) {
            if (other == *target)
                continue;
            deselectRow(other, false);
            if (d)
                d->didDeselectRowAtIndexPath(*this, other);
        }
    }
    selected_.insert(*target);
    if (auto selectedCell = cellForRowAtIndexPath(*target))
        selectedCell->setSelected(true);
    if (d)
        d->didSelectRowAtIndexPath(*this, *target);
}

// Layout.

std::pair<long, long> TableView::visibleRange(long section, double top, double bottom) const
{
    const Section& s = sections_[static_cast<size_t>(section)];
    auto end = s.rowTops.begin() + s.rows();
    long first = static_cast<long>(std::upper_bound(s.rowTops.begin(), end, top) - s.rowTops.begin()) - 1;
    first = std::max(0L, first);
    long last = first;
    while (last < s.rows() && s.rowTops[static_cast<size_t>(last)] < bottom)
        ++last;
    return {first, last};
}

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

void TableView::layoutSubviews()
{
    ensureLoaded();
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});
    layoutTableHeaderFooter();
    double top = bounds().y(), bottom = top + bounds().height();
    auto showing = [&](const Rect& r) { return r.maxY() > top && r.minY() < bottom && !r.isEmpty(); };

    // Cells that left the screen go back to the pool first, so that the new rows can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (showing(rectForRow(it->first))) {
            ++it;
            continue;
        }
        auto cell = it->second;
        auto ip = it->first;
        it = visible_.erase(it);
        enqueue(ip, cell);
    }

    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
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
                    cell = std::make_shared<TableViewCell>();
                }
                cell->setSeparator(separatorStyle, separatorColor);
                cell->setSelected(selected_.count(ip) != 0);
                if (cell->isEditing() != editing_)
                    cell->setEditing(editing_);
                cell->setFrame(rect);
                if (cell->superview().get() != this)
                    insertSubview(cell, cellIndex);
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
            if (view->superview().get() != this)
                addSubview(view);
            else if (kind == Kind::Header && rect.y() != section.top)
                bringSubviewToFront(view);
        }
    }
    for (auto& [key, view] : supplementaries_) {
        Rect rect = key.first == Kind::Header ? displayedRectForHeaderInSection(key.second)
                                              : rectForFooterInSection(key.second);
        if (!showing(rect) && view->superview().get() == this)
            view->removeFromSuperview();
    }
}

} // namespace ui
