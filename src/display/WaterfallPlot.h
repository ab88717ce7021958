#pragma once
// The waterfall of one plot window without its widgets: which rows it holds (a ring of live spectra, or
// one row per slot of a stored selection), when they are read again, the current spectrum, the band
// curves, the extents of the oblique view with the zoom buttons, and the texts of lblWFaxes.

#include "display/PlotData.h"
#include "display/PlotPreparation.h"
#include "display/PlotWindow.h"
#include "display/ShownRecord.h"
#include "display/WaterfallProjection.h"
#include "display/WaterfallRows.h"
#include "model/LimitTable.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

/// Bins drawn as band curves: the 1x (bin 3) and the bands 5 to 10.
inline constexpr std::array<int, 7> kWaterfallBandBins{3, 5, 6, 7, 8, 9, 10};

/// Where a band of a row lies: its centre in the x unit, or nothing (band not defined, or a Hz band on
/// the order axis with the tach stopped).
struct BandCentre {
    bool inOrders = false;
    double centre = 0.0; // orders or Hz
    bool defined = false;
};
std::optional<double> bandCentreIn(XUnit unit, const BandCentre& band, double speedRpm);

/// What a drawing needs: the rows, the current spectrum and where it lies, the band curves' names and
/// the geometry. Shared with the drawn plot data.
struct WaterfallScene {
    WaterfallRing ring;
    XUnit unit = XUnit::Hz;
    WaterfallGeometry geometry;
    std::vector<float> current; // the shown record's spectrum ("Current Spectrum")
    double currentStep = 0.0;   // x units per line of the current spectrum
    int currentAge = -1;        // row drawn as the current spectrum; -1: none
    std::array<BandCentre, kBins + 1> bands{};
    std::array<std::string, kBins + 1> bandNames{};
    std::string axesText; // lblWFaxes
    /// Some row or the current spectrum rises above the amplitude extent (drawn cut at it).
    bool beyondScale = false;

    /// x units per line of a row (0: the row cannot be placed on the axis).
    double stepOf(const WaterfallRow& row) const;
    /// The band point of bin b on the row `age` places behind the front, in front-row coordinates.
    std::optional<QPointF> bandPoint(int age, int b) const;
};

/// Reads selection slot `slot` (1-based) into `into`; only channel `channel`'s samples are needed (the
/// others may be left unread). Throws with the operator's message when it cannot.
using SlotReader = std::function<void(int32_t slot, int channel, ShownRecord& into)>;

/// Where a refresh takes its data from.
struct WaterfallSource {
    uint8_t source = 0;          // gDataSource
    int32_t slotCount = 0;       // gSelCount (stored sources)
    int32_t shownSlot = 0;       // slot of the shown record (stored sources)
    double selectionFirst = 0.0; // times of the first and last slot: a new selection reads its rows again
    double selectionLast = 0.0;
    SlotReader readSlot;
};

/// The lblWFaxes text.
std::string waterfallAxesText(double xExtent, const std::string& unitWord, double yExtent,
                              const std::string& units, double firstTime, double lastTime);

class WaterfallPlot {
public:
    /// The Y- and Y+ steps of the amplitude extent.
    static constexpr double kZoomIn = 0.9;
    static constexpr double kZoomOut = 1.1;
    /// X- and X+ halve and double the frequency extent: steps of a tenth took twenty clicks to reach
    /// the low orders of a 1000 Hz spectrum.
    static constexpr double kXZoomIn = 0.5;
    static constexpr double kXZoomOut = 2.0;

    /// One refresh of the window's waterfall: reads the rows again when the window marked it or the
    /// rows would hold something else (source, selection, channel, tach, depth, block); adds the shown
    /// live record as a new row; draws the shown record as the current spectrum. The plot data hold the
    /// current spectrum (the list file's rows) and the scene.
    PlotData refresh(PlotWindow& window, const ShownRecord& shown, const WaterfallSource& source,
                     const LimitTable& limits, const DisplayPrefs& prefs,
                     const std::array<std::string, kBins + 1>& binNames);

    /// cmdWFx / cmdWFy: the x or y extent times `factor`; the window switches to its user scale.
    void zoomX(PlotWindow& window, double factor);
    void zoomY(PlotWindow& window, double factor);

    const WaterfallScene& scene() const { return *scene_; }
    /// Rows read since the window opened (a rebuild of a stored selection reads each slot once).
    long slotsRead() const { return slotsRead_; }
    /// The first failure of the last rebuild (that slot's row stays empty); empty when none.
    const std::string& problem() const { return problem_; }

private:
    struct RowsKey {
        uint8_t source = 255;
        int channel = 0;
        int refTach = 0;
        int depth = 0;
        int32_t slotCount = 0;
        double selectionFirst = 0.0;
        double selectionLast = 0.0;
        int32_t blockSize = 0;
        double analysisFreq = 0.0;
        bool operator==(const RowsKey&) const = default;
    };

    /// `lines`: the line count most rows will have (the shown record's).
    void rebuild(const PlotWindow& window, const WaterfallSource& source, int depth, int lines);
    /// Fills `row` from channel c of `shown`: its spectrum as plotted, its time, speed and gauges.
    void fillRow(WaterfallRow& row, int c, const ShownRecord& shown);
    double xExtentOf(const PlotWindow& window, const ShownRecord& shown) const;
    double yExtentOf(const PlotWindow& window, const PlotData& current) const;

    std::shared_ptr<WaterfallScene> scene_ = std::make_shared<WaterfallScene>();
    PlotPreparation preparation_;
    ShownRecord slotRecord_;
    RowsKey key_;
    double zoomX_ = 1.0;
    double yExtent_ = 1.0;
    long slotsRead_ = 0;
    std::string problem_;
};

} // namespace varnek
