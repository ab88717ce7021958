/*
 * Chooses the grid first and the cell size second: one side takes as many minimum-size cells as
 * fit, the other follows by rounding up, and the first is then cut back to what the count needs.
 */
#include "display/WindowTiling.h"

#include <algorithm>

namespace varnek {

namespace {

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

std::vector<TileRect> tileWindows(int count, int width, int height, int minWidth, int minHeight,
                                  bool vertical) {
    std::vector<TileRect> cells;
    if (count <= 0)
        return cells;
    minWidth = std::max(1, minWidth);
    minHeight = std::max(1, minHeight);
    int rows = 0;
    int columns = 0;
    if (vertical) {
        rows = std::clamp(height / minHeight, 1, count);
        columns = ceilDiv(count, rows);
        // Five windows with room for four rows need 2 columns, and 2 columns need only 3 rows,
        // which makes the cells taller.
        rows = ceilDiv(count, columns); // no empty rows at the foot
    } else {
        columns = std::clamp(width / minWidth, 1, count);
        rows = ceilDiv(count, columns);
        columns = ceilDiv(count, rows);
    }
    const int cellWidth = std::max(minWidth, width / columns);
    const int cellHeight = std::max(minHeight, height / rows);
    for (int i = 0; i < count; ++i) {
        const int column = vertical ? i / rows : i % columns;
        const int row = vertical ? i % rows : i / columns;
        cells.push_back({column * cellWidth, row * cellHeight, cellWidth, cellHeight});
    }
    return cells;
}

} // namespace varnek
