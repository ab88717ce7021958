/*
 * Builds the x values, trace values and axis ranges of spectrum and time plots from a shown
 * record, and answers other plot kinds with a note. Both paths test the block, lay out x, fill one
 * trace per channel while tracking the extremes inside the zoom, and let yRangeFor choose the y
 * axis from those ranges. The time path first fixes one revolution window, whose trigger and angle
 * step also feed the order filter. Recomputed lines and synthesized samples live in members reused
 * from call to call, so calls on one object must not overlap.
 */
#include "display/PlotPreparation.h"

#include "acquisition/LineNumbers.h"
#include "display/ChannelTrace.h"
#include "display/OrderFilter.h"
#include "model/ConfigDerivation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace varnek {

namespace {

// Speeds up to this count as stopped. orderVectorOf applies the same threshold; if its limit were
// higher, timeTrace would replace measured samples with a flat line at speeds between the two.
constexpr double kTurningRpm = 0.2;
constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

/// Spectral units: integrated units, volts on a tach.
std::string spectrumUnits(const ConfigSet& set, int c) {
    return set.chan.type(c) == 'K' ? "Volts" : IntegratedUnits(set, c, 0, set);
}

/// Waveform units: the channel's own units (waveforms are not integrated), volts on a tach.
std::string timeUnits(const ConfigSet& set, int c) {
    return set.chan.type(c) == 'K' ? "Volts" : IntegratedUnits(set, c, 3, set);
}

bool usableBlock(const ShownRecord& shown) {
    return shown.blockSize() >= 16 && shown.analysisFreq() > 0.0;
}

/// Edge of a band in the x unit.
double edgeIn(XUnit unit, double edge, bool inOrders, double speedRpm) {
    // Edges come either in orders or in Hz. At 1800 rpm an edge of 2 orders gives 60 Hz or 3.6
    // kCPM, and an edge of 60 Hz gives 2 orders. Without a positive speed a Hz edge has no order,
    // so it falls to 0.
    if (inOrders) {
        switch (unit) {
        case XUnit::Hz:
            return edge * speedRpm / 60.0;
        case XUnit::KCpm:
            return edge * speedRpm / 1000.0;
        case XUnit::Order:
            return edge;
        }
    }
    switch (unit) {
    case XUnit::Hz:
        return edge;
    case XUnit::KCpm:
        return edge * 60.0 / 1000.0;
    case XUnit::Order:
        return speedRpm > 0.0 ? edge * 60.0 / speedRpm : 0.0;
    }
    return edge;
}

/// First sample beyond the trigger level after at least one on the other side, or 0 when none.
int triggerSample(std::span<const float> tach, double level, bool positive) {
    // A block that starts beyond the level must not trigger at sample 0, so a sample on the near
    // side has to arm the search first. For level 2, rising, the samples 3, 1, 2, 4 give index 3:
    // 1 arms, 2 is on neither side, 4 triggers.
    bool armed = false;
    for (std::size_t i = 0; i < tach.size(); ++i) {
        const double v = tach[i];
        const bool beyond = positive ? v > level : v < level;
        const bool before = positive ? v < level : v > level;
        if (beyond && armed)
            return static_cast<int>(i);
        if (before)
            armed = true;
    }
    return 0;
}

/// Whether x lies in the x band the window shows (the whole axis when it has no zoom): the auto scale
/// fits what is shown.
bool shownAt(const PlotWindow& window, double x) {
    const AxisRange& band = window.xZoom();
    return !band.valid() || (x >= band.min && x <= band.max);
}

/// The x axis of the window: its zoom, else the whole axis.
AxisRange shownXRange(const PlotWindow& window, const AxisRange& whole) {
    return window.xZoom().valid() ? window.xZoom() : whole;
}

} // namespace

double resolutionIn(XUnit unit, double deltaF, double speedRpm) {
    switch (unit) {
    case XUnit::KCpm:
        return deltaF * 60.0 / 1000.0;
    case XUnit::Order:
        return speedRpm > 0.0 ? deltaF * 60.0 / speedRpm : 0.0;
    case XUnit::Hz:
        break;
    }
    return deltaF;
}

std::vector<LimitLine> limitLines(const LimitTable& table, int c, int tach, XUnit unit, double speedRpm) {
    std::vector<LimitLine> lines;
    // The loop relies on the four level constants being consecutive, from HiHi to LoLo.
    for (int level = HiHi; level <= LoLo; ++level) {
        LimitLine line;
        line.level = level;
        const double off = level == HiHi || level == Hi ? kLimitAbove : kLimitBelow;
        for (int b = 1; b <= kBins; ++b) {
            const std::size_t cell = LimitTable::cell(c, b, tach);
            // Band 3 is taken in orders whatever its unit entry says; the other bands follow the
            // table, where 0 means orders.
            const bool inOrders = b == 3 || table.BandUnits[cell] == 0;
            const double low = edgeIn(unit, table.BandLow[cell], inOrders, speedRpm);
            const double high = edgeIn(unit, table.BandHigh[cell], inOrders, speedRpm);
            const double value = table.limit(c, b, level, tach);
            // Bands 1, 2 and 4 get no visible level even when the table holds one, and neither
            // does a limit of zero or below. They still add their points at the off-plot value, so
            // each line keeps four points per band.
            const bool drawn = b != 1 && b != 2 && b != 4 && value > 0.0;
            const double y = drawn ? value : off;
            // Each band is a trough: down from far above at the low edge, across at the limit, up
            // again at the high edge. Adjoining bands are thus linked off the plot instead of by a
            // slanted line between their limits.
            line.x.insert(line.x.end(), {low, low, high, high});
            line.y.insert(line.y.end(), {kLimitAbove, y, y, kLimitAbove});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

RevolutionWindow revolutionWindow(const ShownRecord& shown, int revolutions) {
    RevolutionWindow w;
    const double speed = shown.speedRpm();
    const int tach = shown.refTachChannel();
    const std::span<const float> tachSamples = shown.channelSamples(tach);
    if (!usableBlock(shown) || tach == 0 || speed <= kTurningRpm || tachSamples.empty())
        return w;
    const ChannelConfig& chan = shown.view.config.chan;
    // The waveform is in engineering units: the trigger level in volts is scaled the same way.
    const double euPerVolt = chan.EuPerVolt[at(tach)] > 0.0 ? chan.EuPerVolt[at(tach)] : 1.0;
    w.trigger =
        triggerSample(tachSamples, chan.TrigVolts[at(tach)] * euPerVolt, chan.TrigDirection[at(tach)] == 1);
    // Degrees per sample is 360 over the samples in one revolution. At 1000 Hz analysis frequency
    // there are 2560 samples a second; at 1800 rpm that is 85.33 a revolution, or 4.21875 degrees
    // each.
    w.degreesPerSample = 360.0 / (shown.analysisFreq() * 2.56 * 60.0 / speed);
    // Trigger and angle step are already set here, because the order filter needs them for a
    // whole-block plot too.
    if (revolutions < 1)
        return w;
    w.active = true;
    // The extra sample closes the last interval: one revolution of 85.33 samples rounds to 85 and
    // shows 86 points.
    const int wanted = roundHalfEven(360.0 * revolutions / w.degreesPerSample) + 1;
    // The window may not run past the block end, since timeTrace indexes from the trigger without
    // a check of its own. A late trigger therefore shows fewer revolutions than asked for.
    w.count = std::max(1, std::min(wanted, shown.blockSize() - w.trigger));
    return w;
}

// The span returned may point into lines_, which the next call overwrites, so callers copy the
// values before asking for another channel.
std::span<const float> PlotPreparation::linesOf(const ShownRecord& shown, int c) {
    const std::span<const float> live = shown.liveSpectrumRow(c);
    if (!live.empty())
        return live;
    const int lineCount = lineCountOf(shown.blockSize());
    // Zeros stand in for the result when the record holds too few samples for all channels of the
    // block.
    lines_.assign(at(lineCount), 0.0f);
    if (shown.time.size() >= at(shown.blockSize()) * kChannels)
        stored_.compute(shown.view.config, shown.time, c, lines_);
    return lines_;
}

void PlotPreparation::spectrumLines(const ShownRecord& shown, int c, std::vector<float>& out) {
    out.clear();
    if (!usableBlock(shown))
        return;
    const int lineCount = lineCountOf(shown.blockSize());
    const std::span<const float> all = linesOf(shown, c);
    const std::span<const float> lines = all.first(std::min(all.size(), at(lineCount)));
    // One pass over the row: a fresh row's memory is touched here for the first time.
    out.assign(lines.begin(), lines.end());
    // A live row shorter than the line count is padded with zeros, so out has the same length for
    // either source.
    out.resize(at(lineCount), 0.0f);
    const auto cutoff =
        static_cast<std::ptrdiff_t>(std::min(channelCutoffLine(shown.view.config, c), lineCount));
    std::fill(out.begin(), out.begin() + cutoff, 0.0f);
}

PlotData PlotPreparation::prepare(const PlotWindow& window, const ShownRecord& shown,
                                  const LimitTable& limits) {
    switch (window.kind()) {
    case PlotKind::Spectrum:
        return spectrum(window, shown, limits);
    case PlotKind::Time:
        return time(window, shown);
    default: {
        PlotData data;
        data.kind = window.kind();
        data.note = std::string("The ") + plotKindCaption(window.kind()) + " is not drawn by this version.";
        return data;
    }
    }
}

PlotData PlotPreparation::spectrum(const PlotWindow& window, const ShownRecord& shown,
                                   const LimitTable& limits) {
    PlotData data;
    data.kind = PlotKind::Spectrum;
    data.xLabel = window.xAxisLabel(false);
    data.xUnitWord = xUnitWord(window.xUnit());
    if (!usableBlock(shown)) {
        data.note = "No data to show.";
        return data;
    }
    const ConfigSet& set = shown.view.config;
    const double analysisFreq = shown.analysisFreq();
    const int lineCount = lineCountOf(shown.blockSize());
    const double speed = shown.speedRpm();
    // In orders without a positive speed the step is 0 and all lines fall at x = 0; the axis then
    // takes the analysis frequency as its end to keep some width.
    const double step = resolutionIn(window.xUnit(), analysisFreq / lineCount, speed);
    switch (window.xUnit()) {
    case XUnit::Hz:
        data.xRange = {0.0, analysisFreq};
        break;
    case XUnit::KCpm:
        data.xRange = {0.0, analysisFreq * 60.0 / 1000.0};
        break;
    case XUnit::Order:
        data.xRange = {0.0, speed > 0.0 ? analysisFreq * 60.0 / speed : analysisFreq};
        break;
    }
    data.x.resize(at(lineCount));
    for (int i = 0; i < lineCount; ++i)
        data.x[at(i)] = i * step;

    std::vector<TraceRanges> ranges;
    for (int c : window.traces()) {
        PlotTrace trace = channelTrace(set, c);
        trace.units = spectrumUnits(set, c);
        const std::span<const float> lines = linesOf(shown, c);
        // Lines below the channel's cutoff stay zero and are left out of the extremes, so they
        // cannot pull the auto scale down.
        trace.y.assign(at(lineCount), 0.0);
        const int cutoff = std::min(channelCutoffLine(set, c), lineCount);
        double smallest = std::numeric_limits<double>::max();
        double largest = std::numeric_limits<double>::lowest();
        for (int i = cutoff; i < lineCount && at(i) < lines.size(); ++i) {
            const double v = lines[at(i)];
            // The value is stored before the zoom test: the zoom narrows what is scaled, while the
            // trace keeps its full length beside data.x.
            trace.y[at(i)] = v;
            if (!shownAt(window, data.x[at(i)]))
                continue;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // If no line lies inside the zoom, the second pair stays inverted, with smallest above
        // largest.
        ranges.push_back({{trace.rangeMin, trace.rangeMax}, {smallest, largest}});
        data.traces.push_back(std::move(trace));
    }
    data.xRange = shownXRange(window, data.xRange);
    data.yRange = yRangeFor(window.scaleMode(), ranges, window.userRange(), window.logScale());
    // Limits belong to the first trace, so the window needs at least one here. A reference tach of
    // 0 is clamped to 1 and uses the limits of tach 1.
    if (window.showLimits())
        data.limits = limitLines(limits, window.traces().front(), std::clamp(shown.refTach, 1, kMaxTachs),
                                 window.xUnit(), speed);
    return data;
}

PlotData PlotPreparation::time(const PlotWindow& window, const ShownRecord& shown) {
    PlotData data;
    data.kind = PlotKind::Time;
    const std::vector<int>& channels = window.traces();
    // A single channel without samples empties the whole plot, because the traces share one x
    // array.
    const bool missing =
        std::any_of(channels.begin(), channels.end(), [&](int c) { return shown.channelSamples(c).empty(); });
    if (!usableBlock(shown) || missing) {
        data.xLabel = window.xAxisLabel(false);
        data.note = "No data to show.";
        return data;
    }
    const int n = shown.blockSize();
    const RevolutionWindow rev = revolutionWindow(shown, revolutionsOfFilter(window.revolutionFilter()));
    data.revolutionFilter = rev.active;
    data.xLabel = window.xAxisLabel(rev.active);
    data.xUnitWord = rev.active ? "Degrees" : "Seconds";
    data.sampleSeconds = 1.0 / (shown.analysisFreq() * 2.56);
    const int count = rev.active ? rev.count : n;
    data.x.resize(at(count));
    for (int i = 0; i < count; ++i)
        data.x[at(i)] = rev.active ? i * rev.degreesPerSample : i * data.sampleSeconds;
    // The axis spans the full revolutions asked for, even when the block ends early: two
    // revolutions give 0 to 720 degrees.
    data.xRange = rev.active ? AxisRange{0.0, 360.0 * revolutionsOfFilter(window.revolutionFilter())}
                             : AxisRange{0.0, n * data.sampleSeconds};
    data.xRange = shownXRange(window, data.xRange);

    std::vector<TraceRanges> ranges;
    // data.x must be complete by now, as timeTrace takes the number of samples and the zoom test
    // from it.
    for (int c : channels)
        ranges.push_back(timeTrace(window, shown, c, rev, data));
    data.yRange = yRangeFor(window.scaleMode(), ranges, window.userRange(), window.logScale());
    return data;
}

TraceRanges PlotPreparation::timeTrace(const PlotWindow& window, const ShownRecord& shown, int c,
                                       const RevolutionWindow& rev, PlotData& data) {
    const ConfigSet& set = shown.view.config;
    const double speed = shown.speedRpm();
    std::span<const float> samples = shown.channelSamples(c);
    const int order = window.bandPassFilter();
    // With the tach stopped or absent the measured samples are shown although an order is
    // selected. If the order lies outside the spectrum, its zero vector draws a flat line instead.
    if (order > 0 && speed > kTurningRpm && shown.refTachChannel() > 0) {
        PhaseVector v = orderVectorOf(stored_, shown, c, order);
        v.amplitude = orderPeak(set.chan.type(c), v.amplitude);
        // The whole block is synthesized, not just the window, so the indexing from the trigger
        // below fits measured and synthesized samples alike. The buffer is reused for the next
        // channel, hence the copy into trace.y.
        synthesizeOrder(synthesized_, shown.blockSize(), order, v, rev.degreesPerSample, rev.trigger);
        samples = synthesized_;
    }
    const int first = rev.active ? rev.trigger : 0;
    PlotTrace trace = channelTrace(set, c);
    trace.units = timeUnits(set, c);
    trace.y.resize(data.x.size());
    double smallest = std::numeric_limits<double>::max();
    double largest = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < data.x.size(); ++i) {
        const double v = samples[at(first) + i];
        trace.y[i] = v;
        if (!shownAt(window, data.x[i]))
            continue;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    const char type = set.chan.type(c);
    // The instrument range is split evenly about zero: a rangeMax of 10 gives -5 to 5. Types K and
    // U take their full scale in volts instead of the channel range.
    const double half = (type == 'K' || type == 'U' ? set.chan.FullScaleVolts[at(c)] : trace.rangeMax) / 2.0;
    data.traces.push_back(std::move(trace));
    return {{-half, half}, {smallest, largest}};
}

} // namespace varnek
