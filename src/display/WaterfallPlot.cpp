/*
 * Turns the shown record and its data source into the scene a waterfall is drawn from. refresh()
 * drives everything: it compares a key of what the rows depend on, lets rebuild() read a stored
 * selection slot by slot or empty the ring for a live one, and adds a new live row. It then sets
 * the current spectrum and the bands, and only after them the extents, since automatic scaling
 * looks through the finished rows. The zoom methods change just the kept numbers and the window's
 * range, so the scene follows at the next refresh.
 */
#include "display/WaterfallPlot.h"

#include "acquisition/LineNumbers.h"
#include "model/Format.h"
#include "model/SelectionState.h"

#include <algorithm>
#include <span>

namespace varnek {

namespace {

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Stored sources are recognised by a range of codes, so the codes between these two constants must
// all belong to stored sources.
bool storedSource(uint8_t source) {
    return source >= kDataSourceHistory && source <= kDataSourceAlarmFile;
}

/// A live record the waterfall can take as a row: a written index and lines to show.
bool liveRowReady(const ShownRecord& shown, int c) {
    // A block under 16 is refused here just as fillRow() and refresh() refuse to divide by its
    // line count; either a ready live spectrum or raw samples will do.
    return shown.view.index.TimeStamp != 0.0 && shown.blockSize() >= 16 && shown.analysisFreq() > 0.0 &&
           (!shown.liveSpectrumRow(c).empty() || !shown.channelSamples(c).empty());
}

/// The window reduced to the first trace: the waterfall draws that channel's spectra.
PlotWindow firstTraceWindow(const PlotWindow& window) {
    // Works on a copy, so the caller's window keeps its channels and limits.
    PlotWindow one = window;
    const int c = window.traces().front();
    one.setChannels({c}, c);
    // The limits can only be toggled, so a window that has them off must be left alone or they
    // would come on.
    if (one.showLimits())
        one.toggleLimits();
    return one;
}

} // namespace

// Orders become Hz through the speed: 1x at 1500 rpm is 1.0 * 1500 / 60 = 25 Hz, which
// resolutionIn() then takes to the axis unit. A band in orders on the order axis needs no speed
// and is placed even with the tach stopped.
std::optional<double> bandCentreIn(XUnit unit, const BandCentre& band, double speedRpm) {
    if (!band.defined)
        return std::nullopt;
    if (band.inOrders) {
        if (unit == XUnit::Order)
            return band.centre;
        if (speedRpm <= 0.0)
            return std::nullopt;
        return resolutionIn(unit, band.centre * speedRpm / 60.0, speedRpm);
    }
    if (unit == XUnit::Order && speedRpm <= 0.0)
        return std::nullopt;
    return resolutionIn(unit, band.centre, speedRpm);
}

// Uses the row's own speed, not that of the shown record, because rows recorded at different
// speeds share one order axis.
double WaterfallScene::stepOf(const WaterfallRow& row) const {
    return resolutionIn(unit, row.deltaF, row.speedRpm);
}

std::optional<QPointF> WaterfallScene::bandPoint(int age, int b) const {
    const WaterfallRow& row = ring.byAge(age);
    if (row.lines.empty() || b < 1 || b > kBins)
        return std::nullopt;
    const std::optional<double> x = bandCentreIn(unit, bands[at(b)], row.speedRpm);
    // Tested before the row offset is added, in the row's own x values; afterwards an older row's
    // shift could push a valid centre past the extent.
    if (!x || *x < 0.0 || *x > geometry.xExtent())
        return std::nullopt;
    const RowOffset off = geometry.offset(age);
    // Cut like the spectrum lines: a gauge of 12 on an extent of 10 is drawn at 10, then raised by
    // the row offset.
    const double y = std::clamp(static_cast<double>(row.gauges[at(b)]), 0.0, geometry.yExtent());
    return QPointF(*x + off.x, y + off.y);
}

std::string waterfallAxesText(double xExtent, const std::string& unitWord, double yExtent,
                              const std::string& units, double firstTime, double lastTime) {
    return "X Axes:  0-" + FormatValue(xExtent) + " " + unitWord + "\n" + "Y Axes:  0-" +
           FormatValue(yExtent) + " " + units + "\n" + "Z Axes: " + "\n" + "   " + dateTimeText(firstTime) +
           "\n" + "   " + dateTimeText(lastTime);
}

void WaterfallPlot::fillRow(WaterfallRow& row, int c, const ShownRecord& shown) {
    row.time = rowTime(shown.view.index);
    row.speedRpm = shown.speedRpm();
    row.deltaF = shown.blockSize() >= 16 ? shown.analysisFreq() / lineCountOf(shown.blockSize()) : 0.0;
    for (int b = 1; b <= kBins; ++b)
        row.gauges[at(b)] = shown.view.gauges.value.at(c, b);
    preparation_.spectrumLines(shown, c, row.lines);
}

void WaterfallPlot::rebuild(const PlotWindow& window, const WaterfallSource& source, int depth, int lines) {
    WaterfallScene& s = *scene_;
    // Rows allocated between the reads of the slots would leave the freed time buffers unusable and
    // make every read take fresh memory from the system: the rows take their room at once.
    s.ring.reset(depth, static_cast<std::size_t>(std::max(0, lines)));
    problem_.clear();
    if (!storedSource(source.source))
        return; // a live waterfall starts empty and takes one row per refresh
    const int c = window.traces().front();
    for (int32_t slot = 1; slot <= source.slotCount; ++slot) {
        // The row is taken before the read, so a slot that fails still holds its place and
        // refresh() can work out a row's age from its slot number.
        WaterfallRow& row = s.ring.next();
        row.slot = slot;
        try {
            if (!source.readSlot)
                throw std::runtime_error("The selection cannot be read.");
            source.readSlot(slot, c, slotRecord_);
            fillRow(row, c, slotRecord_);
            ++slotsRead_;
        } catch (const std::exception& e) {
            // A failure may come after some lines were written; emptied lines mark the row as
            // having no spectrum, while the loop goes on with the next slot.
            row.lines.clear();
            if (problem_.empty())
                problem_ = e.what();
        }
    }
}

double WaterfallPlot::xExtentOf(const PlotWindow& window, const ShownRecord& shown) const {
    const double f = shown.analysisFreq();
    double extent = f;
    switch (window.xUnit()) {
    case XUnit::Hz:
        break;
    case XUnit::KCpm:
        extent = f * 60.0 / 1000.0;
        break;
    case XUnit::Order: {
        // The highest speed of the reference tach sets the order range of the whole run.
        const int tach = shown.refTachChannel();
        const double highest = tach > 0 ? shown.view.config.chan.RangeMax[at(tach)] : 0.0;
        // For 1000 Hz and a highest speed of 3000 rpm the axis ends at 1000 * 60 / 3000 = 20
        // orders. With no usable speed the division is left out.
        extent = highest > 0.0 ? f * 60.0 / highest : f * 60.0;
        break;
    }
    }
    return extent * zoomX_;
}

double WaterfallPlot::yExtentOf(const PlotWindow& window, const PlotData& current) const {
    const double instrument = current.traces.empty() || current.traces.front().rangeMax <= 0.0
                                  ? 1.0
                                  : current.traces.front().rangeMax;
    switch (window.scaleMode()) {
    case ScaleMode::Instrument:
        return instrument;
    case ScaleMode::User:
        return window.userRange().valid() && window.userRange().max > 0.0 ? window.userRange().max
                                                                          : instrument;
    case ScaleMode::Auto:
        break;
    }
    // Every row held counts, not just the current spectrum, so the scale can shrink again once a
    // high live row has been overwritten.
    float largest = 0.0f;
    const WaterfallRing& ring = scene_->ring;
    for (int age = 0; age < ring.count(); ++age)
        for (float v : ring.byAge(age).lines)
            largest = std::max(largest, v);
    for (float v : scene_->current)
        largest = std::max(largest, v);
    return largest > 0.0f ? autoRange(0.0, largest).max : instrument;
}

namespace {

bool above(std::span<const float> lines, float top) {
    return std::any_of(lines.begin(), lines.end(), [top](float v) { return v > top; });
}

/// Whether a row or the current spectrum rises above `top`.
bool anyAbove(const WaterfallScene& s, float top) {
    if (above(s.current, top))
        return true;
    for (int age = 0; age < s.ring.count(); ++age)
        if (above(s.ring.byAge(age).lines, top))
            return true;
    return false;
}

} // namespace

PlotData WaterfallPlot::refresh(PlotWindow& window, const ShownRecord& shown, const WaterfallSource& source,
                                const LimitTable& limits, const DisplayPrefs& prefs,
                                const std::array<std::string, kBins + 1>& binNames) {
    WaterfallScene& s = *scene_;
    const WaterfallPrefs wp = waterfallPrefs(prefs);
    const bool stored = storedSource(source.source);
    const int depth = stored ? std::max(1, source.slotCount) : wp.depth;
    const int c = window.traces().front();
    // Only the fields that matter for the kind of source are filled below; the rest stay 0, so a
    // shown record with another block size does not make a stored selection be read again. The
    // default key has depth 0, which no refresh produces, so the first call rebuilds.
    RowsKey key{source.source, c, shown.refTach, depth, 0, 0.0, 0.0, 0, 0.0};
    if (stored) {
        key.slotCount = source.slotCount;
        key.selectionFirst = source.selectionFirst;
        key.selectionLast = source.selectionLast;
    } else {
        key.blockSize = shown.blockSize();
        key.analysisFreq = shown.analysisFreq();
    }
    s.unit = window.xUnit();
    if (window.waterfallReset || !(key == key_))
        rebuild(window, source, depth, shown.blockSize() >= 16 ? lineCountOf(shown.blockSize()) : 0);
    window.waterfallReset = false;
    key_ = key;

    // A refresh with the same record adds nothing, as its time equals the newest row's. The count
    // must be tested first because byAge(0) throws on an empty ring.
    if (!stored && liveRowReady(shown, c) &&
        (s.ring.count() == 0 || s.ring.byAge(0).time != rowTime(shown.view.index))) {
        WaterfallRow& row = s.ring.next();
        fillRow(row, c, shown);
    }

    // The current spectrum: the shown record, drawn on its own row.
    PlotData data = preparation_.spectrum(firstTraceWindow(window), shown, limits);
    data.kind = PlotKind::Waterfall;
    s.current.clear();
    if (!data.traces.empty())
        s.current.assign(data.traces.front().y.begin(), data.traces.front().y.end());
    s.currentStep =
        shown.blockSize() >= 16
            ? resolutionIn(s.unit, shown.analysisFreq() / lineCountOf(shown.blockSize()), shown.speedRpm())
            : 0.0;
    // Slots were read in rising order, so the last slot is age 0: with 5 slots, shown slot 2 has
    // age 3. An age outside the rows held becomes -1.
    const int age = stored ? source.slotCount - source.shownSlot : 0;
    s.currentAge = age >= 0 && age < s.ring.count() ? age : -1;

    // Held in range because it picks the cell of the limit table below.
    const int tach = std::clamp(shown.refTach, 1, kMaxTachs);
    s.bands = {};
    s.bands[3] = {true, 1.0, true};
    for (int b = 5; b <= kBins; ++b) {
        const std::size_t cell = LimitTable::cell(c, b, tach);
        const double low = limits.BandLow[cell];
        const double high = limits.BandHigh[cell];
        // A band from 0.5 to 1.5 gets the centre 1.0; one whose high end does not exceed its low
        // end stays undefined and gets no curve point.
        s.bands[at(b)] = {limits.BandUnits[cell] == 0, (low + high) / 2.0, high > low};
    }
    s.bandNames = binNames;

    const double xExtent = xExtentOf(window, shown);
    // Must come after the new row and the current spectrum are in place, since automatic scaling
    // reads both from the scene.
    yExtent_ = yExtentOf(window, data);
    // Takes the ring's full depth, not the rows held so far, so the spacing stays the same while a
    // live waterfall fills up.
    s.geometry = WaterfallGeometry(xExtent, yExtent_, depth, wp.xAngleDeg, wp.yAngleDeg);
    // Narrowed to float to match the lines: 0.1f is slightly more than the double 0.1 and would
    // otherwise count as above an extent of 0.1.
    s.beyondScale = anyAbove(s, static_cast<float>(yExtent_));
    const std::string units = data.traces.empty() ? std::string() : data.traces.front().units;
    s.axesText =
        waterfallAxesText(xExtent, xUnitWord(s.unit), yExtent_, units, s.ring.firstTime(), s.ring.lastTime());
    data.xRange = {0.0, xExtent};
    data.yRange = {0.0, yExtent_};
    data.limits.clear();
    data.waterfall = scene_;
    // Only rebuild() clears the problem, so the note comes back with each refresh until the rows
    // are read again.
    if (!problem_.empty())
        data.note = problem_;
    return data;
}

void WaterfallPlot::zoomX(PlotWindow& window, double factor) {
    // Factors multiply up and take effect in xExtentOf(): two steps of 0.5 turn 1000 Hz into 250
    // Hz. Setting the user range to the present amplitude extent keeps the height from changing
    // along with it.
    zoomX_ *= factor;
    window.setUserRange({0.0, yExtent_});
}

void WaterfallPlot::zoomY(PlotWindow& window, double factor) {
    yExtent_ *= factor; // a following x zoom keeps this extent
    window.setUserRange({0.0, yExtent_});
}

} // namespace varnek
