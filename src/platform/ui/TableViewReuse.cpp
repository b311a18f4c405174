// TableView's cells: reuse by identifier, and the cells and header views on screen.
#include "ui/TableView.h"

#include "base/Log.h"

namespace ui {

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
    // Unlike the overload without an index path, this one doesn't pass a null on: an identifier
    // that yields no cell is logged and gets a plain default one.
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

// Retires a cell. The delegate is told first, while the cell is still in place with its state;
// then that state is cleared so it doesn't show on the next row. The row's selection survives in
// selected_.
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
    // The map is emptied before the delegate is called, so the callbacks see no visible rows and
    // can't disturb the loop. The clear is needed because a moved-from map has no guaranteed
    // content.
    auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [indexPath, cell] : cells)
        enqueue(indexPath, cell);
    for (auto& [key, view] : supplementaries_) {
        view->removeFromSuperview();
        // Views of other types from the delegate have no reuse identifier to be filed under, and
        // are let go.
        if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view))
            reusableHeaderFooters_.enqueue(std::move(reusable));
    }
    supplementaries_.clear();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [ip, c] : visible_) {
        // Compares identity, so a cell that went back to the pool belongs to no row.
        if (c.get() == &cell)
            return ip;
    }
    return std::nullopt;
}

// Looks only among the cells on screen and never makes one; a row scrolled off gives null.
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
    // May return a view that is currently scrolled off, and gives null for a header not yet
    // needed.
    auto it = supplementaries_.find({Kind::Header, section});
    return it == supplementaries_.end() ? nullptr : it->second;
}

} // namespace ui
