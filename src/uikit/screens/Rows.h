#pragma once

#include "ui/CollectionView.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What every list screen does for a row: take a free cell of its class or make one, find the row's
// record without reading past the list, and have the cell configure itself from it. Lists take their
// cells, headers and footers here only.

namespace rows::detail {

template <class Cell, class... Make> std::shared_ptr<Cell> made(Make&&... make)
{
    if constexpr (sizeof...(Make) == 1 && (std::is_invocable_v<Make> && ...))
        return (std::forward<Make>(make)(), ...);
    else if constexpr (sizeof...(Make) == 0 && !std::is_default_constructible_v<Cell>)
        return nullptr; // such a class comes from the view's registration alone
    else
        return std::make_shared<Cell>(std::forward<Make>(make)...);
}

} // namespace rows::detail

// A free cell of class Cell under `identifier`, or a new one: `make` is either a function returning
// the new cell or the arguments of Cell's constructor (none by default). Without `make`, a class that
// needs arguments comes only from the view's registration: null when the view has none of it.
template <class Cell, class... Make>
std::shared_ptr<Cell> dequeue(ui::TableView& table, const std::string& identifier, Make&&... make)
{
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier)))
        return cell;
    return rows::detail::made<Cell>(std::forward<Make>(make)...);
}
template <class Cell, class... Make>
std::shared_ptr<Cell> dequeue(
    ui::TableView& table, const std::string& identifier, const ui::IndexPath& path, Make&&... make)
{
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier, path)))
        return cell;
    return rows::detail::made<Cell>(std::forward<Make>(make)...);
}
template <class Cell, class... Make>
std::shared_ptr<Cell> dequeue(
    ui::CollectionView& collection, const std::string& identifier, const ui::IndexPath& path, Make&&... make)
{
    if (auto cell = std::dynamic_pointer_cast<Cell>(collection.dequeueReusableCell(identifier, path)))
        return cell;
    return rows::detail::made<Cell>(std::forward<Make>(make)...);
}

// A free header or footer of class View under `identifier`, or a new one (`make` as for cells).
template <class View, class... Make>
std::shared_ptr<View> dequeueHeaderFooter(ui::TableView& table, const std::string& identifier, Make&&... make)
{
    if (auto view = std::dynamic_pointer_cast<View>(table.dequeueReusableHeaderFooterView(identifier)))
        return view;
    return rows::detail::made<View>(std::forward<Make>(make)...);
}
// A collection's free supplementary view (a section's header or footer) of class View, or a new one.
template <class View = ui::CollectionReusableView, class... Make>
std::shared_ptr<View> dequeueSupplementary(ui::CollectionView& collection, const std::string& kind,
    const std::string& identifier, const ui::IndexPath& path, Make&&... make)
{
    if (auto view = std::dynamic_pointer_cast<View>(
            collection.dequeueReusableSupplementaryView(kind, identifier, path)))
        return view;
    return rows::detail::made<View>(std::forward<Make>(make)...);
}

// The record at `index`, or null outside the list.
template <class Row> const Row* rowAt(const std::vector<Row>& rows, long index)
{
    return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)]
                                                                  : nullptr;
}
template <class Row> Row* rowAt(std::vector<Row>& rows, long index)
{
    return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)]
                                                                  : nullptr;
}
template <class Row> const Row* rowAt(const std::vector<Row>& rows, const ui::IndexPath& path)
{
    return rowAt(rows, path.row);
}
template <class Row> Row* rowAt(std::vector<Row>& rows, const ui::IndexPath& path)
{
    return rowAt(rows, path.row);
}

// The cell of the row at `path` configured with its record (`cell->configure(record)`, or with the
// record a pointer points at when the cell takes that), or null past the list. The screen then wires
// only what it alone knows (a delegate, an action).
template <class Cell, class View, class Row, class... Make>
std::shared_ptr<Cell> configuredRow(View& view, const std::string& identifier, const ui::IndexPath& path,
    const std::vector<Row>& rows, Make&&... make)
{
    const Row* row = rowAt(rows, path);
    if (!row)
        return nullptr;
    auto cell = dequeue<Cell>(view, identifier, path, std::forward<Make>(make)...);
    if constexpr (requires { cell->configure(*row); })
        cell->configure(*row);
    else
        cell->configure(**row);
    return cell;
}
