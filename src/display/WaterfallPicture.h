#pragma once
// Paints a waterfall scene: the three axes with their captions and end values, the rows from the oldest
// to the newest, each filled with the background so that nearer rows hide what lies behind them, the
// current spectrum on its row, the band curves that are switched on, and the cursors on the current
// spectrum at its place in the view.

#include "display/CursorModel.h"
#include "display/WaterfallPlot.h"

#include <QColor>
#include <QRectF>
#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace varnek {

struct WaterfallColours {
    QColor background = Qt::white;
    QColor axes = Qt::black;
    QColor rows = Qt::darkBlue;
    QColor current = Qt::red;
    std::array<QColor, kBins + 1> bands{};
};

/// The band-curve colours used when the preferences give none.
std::array<QColor, kBins + 1> defaultBandColours();

/// Where the scene's coordinates lie in a picture of `size` whose text lines are `lineHeight` high;
/// nothing when the picture is too small to draw in.
std::optional<PixelMap> waterfallPixels(const WaterfallGeometry& g, QSizeF size, double lineHeight);
/// The lines of the current spectrum on its row; nothing when the scene has no current spectrum.
std::optional<RowLines> currentRowLines(const WaterfallScene& scene, const PixelMap& map);

/// One cursor on the current spectrum: an upright line across its row and a circle on its point.
struct WaterfallCursorMark {
    int cursor = 0;
    bool extra = false; // an extra cursor of a mode (dashed, numbered)
    QPointF point;
    double base = 0.0; // pixel rows of the line's ends: the row's base and top
    double top = 0.0;
};
/// The shown cursors of `cursors` that sit on lines of the picture; cursor 1 only while `mainShown`
/// (band button 1, which also shows the current spectrum).
std::vector<WaterfallCursorMark> waterfallCursorMarks(const WaterfallScene& scene, const PixelMap& map,
                                                      const CursorModel& cursors, bool mainShown);

/// Draws `scene` into `area`. `shown` holds the band buttons 1..10: button 1 the current spectrum and
/// cursor 1, buttons 3 and 5..10 the band curves of those bins. `cursors`, when given, are drawn on
/// the current spectrum.
void paintWaterfall(QPainter& painter, const QRectF& area, const WaterfallScene& scene,
                    const WaterfallColours& colours, const std::array<bool, kBins + 1>& shown,
                    const CursorModel* cursors = nullptr);

} // namespace varnek
