#pragma once
// Turns the shown record into the numbers of a plot window's current kind: spectra (live, or recomputed
// from stored and remote waveforms), their y scaling and limit overlay; time waveforms over the whole
// block or a number of revolutions from the tach trigger, or synthesized at an order of running speed.
// One preparer per window keeps its transform plan and buffers between refreshes.

#include "acquisition/StoredBlockSpectrum.h"
#include "display/PlotData.h"
#include "display/PlotWindow.h"
#include "display/ShownRecord.h"
#include "display/YScaling.h"
#include "model/LimitTable.h"

#include <vector>

namespace varnek {

/// Level-point values that keep a missing limit off the plot: far above for HI-HI and HI, far below
/// (also on a log axis) for LO and LO-LO.
inline constexpr double kLimitAbove = 1e10;
inline constexpr double kLimitBelow = 1e-11;

/// Frequency resolution in the window's unit: deltaF Hz, x 60 / 1000 in kCPM, x 60 / speed in orders
/// (0 when the speed is not positive).
double resolutionIn(XUnit unit, double deltaF, double speedRpm);

/// The four limit lines of channel c and tach reference `tach` in the x unit.
std::vector<LimitLine> limitLines(const LimitTable& table, int c, int tach, XUnit unit, double speedRpm);

/// Where the revolution filter puts the time plot: the trigger sample and the number of samples shown.
struct RevolutionWindow {
    bool active = false;
    int trigger = 0; // 0-based sample of the trigger
    int count = 0;   // samples shown
    double degreesPerSample = 0.0;
};
/// The revolution filter for `revolutions` (below 1: whole block) on the shown record.
RevolutionWindow revolutionWindow(const ShownRecord& shown, int revolutions);

class PlotPreparation {
public:
    /// The plot of the window's kind; kinds not drawn yet give an empty plot with a note.
    PlotData prepare(const PlotWindow& window, const ShownRecord& shown, const LimitTable& limits);

    PlotData spectrum(const PlotWindow& window, const ShownRecord& shown, const LimitTable& limits);
    /// The waveforms of every trace of the window over the same samples (one revolution window from
    /// the reference tach for all of them).
    PlotData time(const PlotWindow& window, const ShownRecord& shown);
    /// The lines of channel c as the spectrum plot shows them (zero up to the channel's low cut), into
    /// `out` (kept by the caller, so a run of records takes no memory); empty without a usable block.
    void spectrumLines(const ShownRecord& shown, int c, std::vector<float>& out);

private:
    /// The spectrum lines of channel c: the live row or the recomputed one.
    std::span<const float> linesOf(const ShownRecord& shown, int c);
    /// Adds channel c's waveform over the samples of data.x to `data`; its instrument and drawn ranges.
    TraceRanges timeTrace(const PlotWindow& window, const ShownRecord& shown, int c,
                          const RevolutionWindow& rev, PlotData& data);

    StoredBlockSpectrum stored_;
    std::vector<float> lines_;
    std::vector<float> synthesized_;
};

} // namespace varnek
