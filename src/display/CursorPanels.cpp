/*
 * Builds the text of a plot window's two read-out panels from plot data, cursors, gauge values and
 * severity readings. For the list panel, listPanel lets listedMode choose between a cursor table
 * and a gauge table; both fill the same ListPanel, which listPanelLines then lays out in columns.
 * The cursor value lines take a separate path: they go trace by trace and, for plots without
 * shared x values, look up the trend point under the cursor. Each function works from its
 * arguments alone, so nothing is kept between calls.
 */
#include "display/CursorPanels.h"

#include "display/PolarSeries.h"
#include "display/StripChartSeries.h"
#include "model/Format.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kColumnWidth = 12;
constexpr std::size_t kHeadingName = 8;

// Pads but does not cut: a text longer than the width is returned whole and pushes what follows it
// to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The switch has no default, so a compiler can warn when a new mode is added without a title.
// Normal leaves the switch and takes the title of the gauge table.
const char* modeTitle(CursorMode mode) {
    switch (mode) {
    case CursorMode::Harmonic:
        return "Harmonic Cursors";
    case CursorMode::SideBand:
        return "Side Band Cursors";
    case CursorMode::SpectralPeak:
        return "Spectral Peak Cursors";
    case CursorMode::Normal:
        break;
    }
    return "Gauge Values";
}

/// The first strip-chart band drawn for trace t (the band its cursor reads).
int stripBandOf(const PlotData& plot, int t) {
    for (const PlotCurve& c : plot.curves.curves)
        if (c.role == CurveRole::Trace && c.trace == t)
            return c.bin;
    // No curve was drawn for this trace; the caller then asks for the units of band 0.
    return 0;
}

} // namespace

// The divisor keeps its sign: y = 3 against y1 = 2 gives 50, while -1 against -2 gives -50. With
// y1 = 0 a division is avoided, and y = 0.5 gives 50.
double deltaYPercent(double y, double y1) {
    return y1 != 0.0 ? 100.0 * (y - y1) / y1 : 100.0 * (y - y1);
}

std::vector<int> listedCursors(CursorMode mode) {
    // The main cursor stands in the middle of the list, with five cursors above it (11 down to 7)
    // and five below (2 to 6).
    if (mode == CursorMode::SideBand)
        return {11, 10, 9, 8, 7, 1, 2, 3, 4, 5, 6};
    // Cursors are numbered from 1 but stored from index 0, hence the c - 1 below.
    std::vector<int> all(kCursorCount);
    for (int c = 1; c <= kCursorCount; ++c)
        all[static_cast<std::size_t>(c - 1)] = c;
    return all;
}

// Both conditions must hold. Harmonic mode on a spectrum with two traces, for example, becomes
// Normal, and the panel lists gauge values instead of cursors.
CursorMode listedMode(const PlotData& plot, CursorMode mode) {
    const bool frequency = plot.kind == PlotKind::Spectrum || plot.kind == PlotKind::Waterfall;
    return frequency && plot.traces.size() == 1 ? mode : CursorMode::Normal;
}

ListPanel cursorListPanel(const CursorModel& cursors, CursorMode mode) {
    ListPanel panel;
    panel.title = modeTitle(mode);
    panel.headings = {"Frequency", "Amplitude", "Delta X", "Delta Y%"};
    // Cursor 1 is the reference of both delta columns, so its own row shows zero differences. In
    // side band mode that row is the sixth, not the first.
    const Cursor& main = cursors.cursor(1);
    for (int c : listedCursors(mode)) {
        const Cursor& k = cursors.cursor(c);
        panel.rows.push_back({FormatValue(k.x), FormatValue(k.y), FormatValue(k.x - main.x),
                              FormatValue(deltaYPercent(k.y, main.y))});
    }
    return panel;
}

namespace {

// The pointer refers into the caller's vector and holds only while that vector is unchanged. A
// channel without a reading gives nullptr.
const ChannelSeverity* readingOf(const std::vector<ChannelSeverity>& severity, int channel) {
    for (const ChannelSeverity& r : severity)
        if (r.channel == channel)
            return &r;
    return nullptr;
}

/// The severity rows below the gauge values, when a listed trace has a reading.
void addSeverityRows(ListPanel& panel, const PlotData& plot, std::size_t columns,
                     const std::vector<ChannelSeverity>& severity) {
    // One entry per listed trace, in heading order. Null entries are kept, because dropping them
    // would shift later readings under the wrong trace.
    std::vector<const ChannelSeverity*> readings;
    for (std::size_t t = 0; t < columns; ++t)
        readings.push_back(readingOf(severity, plot.traces[t].channel));
    // This also covers an empty severity list and a plot without traces, since none_of is true for
    // an empty range.
    if (std::none_of(readings.begin(), readings.end(), [](const ChannelSeverity* r) { return r != nullptr; }))
        return;
    using Cell = std::string (*)(const ChannelSeverity&);
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function. A further severity row takes just one more entry here.
    const std::pair<const char*, Cell> rows[] = {
        {"Zone", [](const ChannelSeverity& r) { return std::string(1, zoneLetter(r.zone)); }},
        {"Velocity RMS",
         [](const ChannelSeverity& r) { return FormatValue(r.shownVelocity()) + " " + r.velocityUnit(); }},
        {"True RMS", [](const ChannelSeverity& r) { return FormatValue(r.indicators.trueRms); }},
        {"Crest Factor", [](const ChannelSeverity& r) { return FormatValue(r.indicators.crestFactor); }},
        {"Kurtosis", [](const ChannelSeverity& r) { return FormatValue(r.indicators.kurtosis); }},
    };
    for (const auto& [name, cell] : rows) {
        std::vector<std::string> row{name};
        // A trace without a reading gets an empty cell, which holds its column open.
        for (const ChannelSeverity* r : readings)
            row.push_back(r ? cell(*r) : std::string());
        panel.rows.push_back(std::move(row));
    }
}

} // namespace

ListPanel gaugeListPanel(const PlotData& plot, const GaugeValues& gauges, const BinNames& names,
                         const std::vector<ChannelSeverity>& severity) {
    ListPanel panel;
    panel.title = modeTitle(CursorMode::Normal);
    // The blank heading stands over the row names, so the trace headings line up with the values
    // from the second cell on.
    panel.headings.emplace_back();
    // The orbit lists its X and Y probes, not the tach waveform drawn beside them.
    const std::size_t columns =
        plot.kind == PlotKind::Orbit ? std::min<std::size_t>(2, plot.traces.size()) : plot.traces.size();
    // Eight characters fit the twelve-character column, so a long channel name cannot push the
    // later headings out of line.
    for (std::size_t t = 0; t < columns; ++t)
        panel.headings.push_back(plot.traces[t].name.substr(0, kHeadingName));
    // Bands count from 1 and index names directly, so element 0 of names is not read here.
    for (int b = 1; b <= kBins; ++b) {
        std::vector<std::string> row{names[static_cast<std::size_t>(b)]};
        for (std::size_t t = 0; t < columns; ++t)
            row.push_back(FormatValue(gauges.at(plot.traces[t].channel, b)));
        panel.rows.push_back(std::move(row));
    }
    addSeverityRows(panel, plot, columns, severity);
    return panel;
}

ListPanel listPanel(const PlotData& plot, CursorMode mode, const CursorModel& cursors,
                    const GaugeValues& gauges, const BinNames& names,
                    const std::vector<ChannelSeverity>& severity) {
    // The resolved mode, not the window's own, selects the table and its title, so a mode that
    // does not suit the plot cannot reach cursorListPanel.
    const CursorMode listed = listedMode(plot, mode);
    return listed == CursorMode::Normal ? gaugeListPanel(plot, gauges, names, severity)
                                        : cursorListPanel(cursors, listed);
}

std::vector<std::string> listPanelLines(const ListPanel& panel) {
    std::vector<std::string> lines{panel.title};
    const auto line = [](const std::vector<std::string>& cells) {
        std::string text;
        // Each cell but the last is padded to 12 characters and followed by two blanks, so the
        // second column starts at offset 14. "Velocity RMS" and "Crest Factor" fill the 12
        // exactly. The last cell stays unpadded to avoid trailing blanks.
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += i + 1 < cells.size() ? padded(cells[i], kColumnWidth) + "  " : cells[i];
        return text;
    };
    lines.push_back(line(panel.headings));
    for (const auto& row : panel.rows)
        lines.push_back(line(row));
    return lines;
}

std::vector<std::string> cursorValueLines(const PlotData& plot, const CursorModel& cursors,
                                          const PlotWindow& window, const ShownRecord& shown,
                                          const TrendView& trend) {
    std::vector<std::string> lines;
    // The trend order is needed only by plots that have no shared x. For the others it stays
    // empty, and their branches below do not use the point looked up from it.
    const std::vector<int32_t> order = plot.x.empty() ? trend.order() : std::vector<int32_t>{};
    // Trace t is read by cursor t + 1, so the loop also stops at the last cursor number.
    for (std::size_t t = 0; t < plot.traces.size() && t < static_cast<std::size_t>(kCursorCount); ++t) {
        const Cursor& cursor = cursors.cursor(static_cast<int>(t) + 1);
        // A hidden cursor produces no line, so a line's position is not its trace index: with
        // cursor 2 hidden, the third trace is on the second line.
        if (!cursor.shown)
            continue;
        const PlotTrace& trace = plot.traces[t];
        // The whole name: template channels share their first twelve characters ("Acceleration ...").
        std::string line = padded(trace.name, kNameWidth) + "  ";
        // cursor.point is a place in the trend order, not an index into the store, and has to be
        // translated before store.point can be called.
        const int32_t point = TrendView::pointAt(order, cursor.point);
        switch (plot.kind) {
        case PlotKind::Bode:
        case PlotKind::Polar: {
            const PhaseVector v =
                oneXOf(trend.store.point(point), trace.channel, window.runoutCompensation());
            // A run-up is read against speed: the point's speed follows its 1x vector.
            line += FormatValue(v.amplitude) + " " + trace.units + ",  " + formatNumber(v.phaseDeg, "##0.0") +
                    " Deg.,  " + FormatValue(trend.store.point(point).speed) + " RPM";
            break;
        }
        // This branch assigns the line instead of appending, because the pair's joint name
        // replaces the single name set above. The size test guards the access to the second trace.
        case PlotKind::Orbit:
            // The orbit's one cursor reads a point of the X / Y pair, horizontally and vertically.
            line =
                padded(trace.name + (plot.traces.size() > 1 ? " / " + plot.traces[1].name : ""), kNameWidth) +
                "  " + FormatValue(cursor.x) + ",  " + FormatValue(cursor.y) + " " + trace.units;
            break;
        case PlotKind::StripChart:
            // The units depend on the band, so they are taken from the trace's first drawn band,
            // the one its cursor reads.
            line += formatDate(trendTime(trend.store.point(point)), "dd-mmm hh:mm:ss") + ",  " +
                    FormatValue(cursor.y) + " " +
                    stripUnits(shown.view.config, trace.channel, stripBandOf(plot, static_cast<int>(t)));
            break;
        default:
            line += FormatValue(cursor.x) + ",  " + FormatValue(cursor.y) + " " + trace.units;
            break;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace varnek
