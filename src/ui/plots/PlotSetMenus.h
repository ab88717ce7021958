#pragma once
// The plot-set side of the plot windows: the "Save Plot Setup" and "Recall Plot Setup" menus with
// "PSet 1" .. "PSet 4", and a sub-window's position and size in stored twips (the display's area is
// the screen a plot set's windows are kept on).

#include "display/PlotSetCapture.h"

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QMenuBar;

namespace varnek {

/// The plot sets the menus offer (the fifth is kept in the file but not offered).
inline constexpr int kMenuPlotSets = 4;

/// Adds the two menus; `save` and `recall` get the set number 1..4.
void addPlotSetMenus(QMenuBar* bar, const std::function<void(int)>& save,
                     const std::function<void(int)>& recall);

/// The sub-window's geometry in twips at the area's logical DPI.
WindowGeometry subWindowGeometry(const QMdiArea& area, const QMdiSubWindow& sub);

/// Places the sub-window at a stored geometry, converted to the area's pixels and kept inside it.
void placeSubWindow(const QMdiArea& area, QMdiSubWindow& sub, const WindowGeometry& geometry);

} // namespace varnek
