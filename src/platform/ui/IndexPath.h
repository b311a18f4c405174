#pragma once

#include <compare>

namespace ui {

// A row (or item) of a section.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return {section, row}; }
    static IndexPath forItem(long item, long section) { return {section, item}; }
    long item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
