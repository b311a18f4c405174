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

// What every list screen does for a row: take a free cell of its class or make one, and find the
// row's record without reading past the list.

namespace rows::detail {

template <class Cell, class... Make> std::shared_ptr<Cell> made(Make&&... make)
{
    if constexpr (sizeof...(Make) == 1 && (std::is_invocable_v<Make> && ...))
        return (std::forward<Make>(make)(), ...);
    else
        return std::make_shared<Cell>(std::forward<Make>(make)...);
}

} // namespace rows::detail

// A free cell of class Cell under `identifier`, or a new one: `make` is either a function returning
// the new cell or the arguments of Cell's constructor (none by default).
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
