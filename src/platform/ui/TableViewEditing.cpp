// TableView's selection and editing: taps on cells, selected rows, editing mode, and the delete
// button a left swipe reveals.
#include "ui/TableView.h"

namespace ui {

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

// Adds the left-swipe recognizer once; later calls find swipe_ set and return.
void TableView::ensureSwipe()
{
    // weak_from_this is empty until a shared_ptr owns the table, as during construction, so the
    // setup then waits for a later call.
    if (swipe_ || weak_from_this().expired())
        return;
    // The table holds the recognizer, so a strong reference in its callback would form a cycle and
    // keep the table alive.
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
    // Runs before the checks, so a left swipe on empty space or on a row that can't be edited
    // still puts an open button away.
    hideDeleteConfirmation();
    if (!ip || !ds || editing_ || !ds->canEditRowAtIndexPath(*this, *ip))
        return;
    if (d && d->editingStyleForRowAtIndexPath(*this, *ip) != TableViewCellEditingStyle::Delete)
        return;
    auto cell = cellForRowAtIndexPath(*ip);
    if (!cell)
        return;
    // cellTouchBegan may have lit the row when the finger came down; the revealed button replaces
    // that highlight.
    cell->setHighlighted(false);
    cell->setShowingDeleteConfirmation(
        true, d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *ip) : "Delete");
}

// The cells alone record an open button, so the visible ones are searched. A row that scrolls off
// has its button hidden by enqueue.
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
    // Keeps the table alive through the data source's call, which may drop the last other
    // reference to it.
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

// Selection.

void TableView::selectRow(const IndexPath& indexPath, bool, TableViewScrollPosition position)
{
    // Selects without asking or telling the delegate. Rows are measured first, because an unknown
    // or zero-height row is recognised by its empty rectangle.
    ensureLoaded();
    if (rectForRow(indexPath).isEmpty())
        return;
    bool multiple = editing_ ? allowsMultipleSelectionDuringEditing : allowsMultipleSelection;
    if (!multiple) {
        // The list is a copy, so deselectRow can erase from selected_ during the loop.
        for (const auto& other : indexPathsForSelectedRows()) {
            if (other != indexPath)
                deselectRow(other, false);
        }
    }
    // selected_ is the record and the cell only mirrors it: a row off screen is selected too, and
    // layoutSubviews marks its cell when it appears.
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
    // The first in the set's own order, which need not be the row selected last.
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
    // The two modes have separate selection rules, so no selection carries over; the delegate
    // isn't told. Cells off screen get the new mode in layoutSubviews.
    for (const auto& ip : indexPathsForSelectedRows())
        deselectRow(ip, false);
    for (const auto& [ip, cell] : visible_)
        cell->setEditing(editing, animated);
}

void TableView::cellTouchBegan(TableViewCell& cell)
{
    // cellTouchEnded selects nothing while touched_ is empty, so clearing it first makes each
    // early return below refuse the selection as well.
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
    // The row is looked up again because the cell may have left the screen or come to show another
    // row since the touch began; the tap then counts for nothing.
    auto ip = indexPathForCell(cell);
    if (!inside || !ip || !touched_ || *touched_ != *ip) {
        touched_.reset();
        return;
    }
    touched_.reset();
    auto d = delegate_.lock();
    bool multiple = editing_ ? allowsMultipleSelectionDuringEditing : allowsMultipleSelection;
    // With multiple selection a tap on a selected row takes it out again, and
    // willSelectRowAtIndexPath is not asked.
    if (multiple && selected_.count(*ip)) {
        deselectRow(*ip, false);
        if (d)
            d->didDeselectRowAtIndexPath(*this, *ip);
        return;
    }
    // The delegate may redirect the tap: if row 2 is touched and it answers row 3, row 3 is
    // selected and reported. Its answer may name no existing row, hence the rectangle check.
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

} // namespace ui
