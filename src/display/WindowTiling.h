#pragma once
// Where tiling puts the plot windows: a grid that keeps every window at least a minimum size, so that
// four windows on a small screen become two by two rather than four strips of 80 pixels. "Tile
// Vertical" fills columns first (windows above one another), "Tile Horizontal" rows first.

#include <vector>

namespace varnek {

struct TileRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TileRect&) const = default;
};

/// `count` windows in an area of `width` x `height`: as many above one another (vertical) or side by
/// side (horizontal) as fit at `minWidth` x `minHeight`, the rest in further columns or rows; the cells
/// share the area and are never smaller than the minimum (the area then scrolls). Windows are placed
/// down each column (vertical) or along each row (horizontal).
std::vector<TileRect> tileWindows(int count, int width, int height, int minWidth, int minHeight,
                                  bool vertical);

} // namespace varnek
