#pragma once
// Paints a waterfall scene: the three axes with their captions and end values, the rows from the oldest
// to the newest, each filled with the background so that nearer rows hide what lies behind them, the
// current spectrum on its row and the band curves that are switched on.

#include "display/WaterfallPlot.h"

#include <QColor>
#include <QRectF>
#include <array>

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

/// Draws `scene` into `area`. `shown` holds the band buttons 1..10: button 1 the current spectrum,
/// buttons 3 and 5..10 the band curves of those bins.
void paintWaterfall(QPainter& painter, const QRectF& area, const WaterfallScene& scene,
                    const WaterfallColours& colours, const std::array<bool, kBins + 1>& shown);

} // namespace varnek
