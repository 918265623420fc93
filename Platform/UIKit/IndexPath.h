#pragma once
// The place of a row in a table (or an item in a collection): its section and its row within the
// section. Ordered section first.

#include <compare>

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return IndexPath{section, row}; }
    int item() const { return row; }

    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
