/*
 * Writes the trend behind a plot as text: a head, the channels, a numbered column list and then
 * one row per trend point. trendListText switches on the plot kind twice, once for the column list
 * and once for the rows, and both switches must keep the same order, since nothing else ties a
 * value to its heading. ListText collects the finished lines and Row the values of one line. The
 * result is returned as a string; nothing is saved here.
 */
#include "display/TrendListFile.h"

#include "display/BodeSeries.h"
#include "display/OrbitSeries.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"

namespace varnek {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kValueGap = "   ";

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

class ListText {
public:
    // The head is taken as it is, without an added line end, so it has to bring its own.
    explicit ListText(std::string head) : text_(std::move(head)) {}
    void add(const std::string& line) {
        text_ += line;
        text_ += kCrLf;
    }
    // Moves the text out, so this has to be the last call on the object.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

std::string channelLine(const ConfigSet& set, int c, int unitsMode) {
    return set.chan.ChannelName[at(c)] + "  (" + FormatValue(set.chan.RangeMin[at(c)]) + "  -  " +
           FormatValue(set.chan.RangeMax[at(c)]) + "  " + IntegratedUnits(set, c, unitsMode, set) + ")";
}

std::string phaseText(double degrees) {
    return formatNumber(degrees, "##0.0");
}

/// A trend row: the point's time, three blanks, then every value followed by three blanks.
class Row {
public:
    explicit Row(const TrendPoint& p)
        : text_(dateTimeText(p.stamp) + " ." + formatNumber(p.msec, "000") + kValueGap) {}
    // Each call returns the row itself, so values can be chained; the order of the calls is the
    // order of the columns.
    Row& value(double v) { return text(FormatValue(v)); }
    Row& phase(double v) { return text(phaseText(v)); }
    Row& text(const std::string& s) {
        text_ += s;
        text_ += kValueGap;
        return *this;
    }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

void bandLines(ListText& out, const std::array<bool, kBins + 1>& bands, const BinNames& names) {
    // This blank line is written even when no band is chosen.
    out.add("");
    for (int b = 1; b <= kBins; ++b)
        if (bands[at(b)])
            out.add("   -   " + names[at(b)]);
}

} // namespace

bool writesTrendList(const PlotWindow& window) {
    switch (window.kind()) {
    case PlotKind::Bode:
    case PlotKind::Polar:
    case PlotKind::StripChart:
        return true;
    case PlotKind::Orbit:
        // An orbit has a trend list only in mode 2; in its other modes it falls to the point list.
        return window.orbitMode() == 2;
    default:
        return false;
    }
}

std::string trendListText(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                          const BinNames& binNames, const std::filesystem::path& projectBase) {
    const ConfigSet& set = shown.view.config;
    const PlotKind kind = window.kind();
    const std::vector<int>& traces = window.traces();
    // Needs at least one trace. Polar lists this channel alone and an orbit the probe pair found
    // from it, while Bode and strip chart go through all traces.
    const int c = traces.front();
    const ProbePairChannels pair = orbitProbes(set.chan, c);
    const bool runout = window.runoutCompensation();

    ListText out(listFileHead(projectBase));
    out.add("---List Data from Plot " + dateTimeText(trend.now));
    out.add("");
    out.add("Trend Values");
    out.add("");
    if (kind == PlotKind::Polar)
        out.add(channelLine(set, c, 0));
    // Without a valid probe pair the channel lines are left out, but the column list below is
    // still written.
    if (kind == PlotKind::Orbit && pair.valid()) {
        out.add(channelLine(set, pair.x, 3));
        out.add(channelLine(set, pair.y, 3));
    }
    out.add("");
    out.add("Column");
    out.add("  1.   Date and Time");
    // Traces count from 1: column 1 is the date, 2 the speed where there is one.
    switch (kind) {
    case PlotKind::Orbit:
        for (const char* line :
             {"  2.   Speed", "  3.   Gap X", "  4.   Gap Y", "  5.   Eccentricity", "  6.   Attitude Angle"})
            out.add(line);
        break;
    case PlotKind::Bode:
        out.add("  2.   Speed");
        // The date and the speed take columns 1 and 2, so the first trace (t = 0) is numbered 3.
        // The strip chart has no speed column and starts at 2.
        for (std::size_t t = 0; t < traces.size(); ++t)
            out.add(formatNumber(static_cast<double>(t + 3), "  ##") + ".   " +
                    channelLine(set, traces[t], 0));
        bandLines(out, window.bodeBands, binNames);
        break;
    case PlotKind::Polar:
        for (const char* line :
             {"  2.   Shaft Speed (RPM)", "  3.   Overall", "  4.   1x Amplitude", "  5.   1x Phase"})
            out.add(line);
        // The same flag adds the two values to each polar row further down; the two places must
        // change together.
        if (runout) {
            out.add("  6.   1x Amp Comp");
            out.add("  7.   1x Phs Comp");
        }
        break;
    // Meant for the strip chart, but it takes every other kind too: writesTrendList is not asked
    // here, so the caller has to ask it first.
    default:
        for (std::size_t t = 0; t < traces.size(); ++t)
            out.add(formatNumber(static_cast<double>(t + 2), "  ##") + ".   " +
                    channelLine(set, traces[t], 0));
        bandLines(out, window.stripChartBands, binNames);
        break;
    }
    out.add("");
    for (int32_t k : trend.order()) {
        const TrendPoint& p = trend.store.point(k);
        Row row(p);
        switch (kind) {
        case PlotKind::Orbit:
            // An orbit without a valid pair gets rows that hold only the time, since the pair's
            // channels are used as array indexes. Eccentricity and attitude are read from the X
            // probe's entry.
            if (pair.valid())
                row.value(p.speed)
                    .value(p.gap[at(pair.x)])
                    .value(p.gap[at(pair.y)])
                    .value(p.ecc[at(pair.x)])
                    .value(p.attitude[at(pair.x)]);
            break;
        case PlotKind::Bode:
            row.value(p.speed);
            // Values run trace by trace with the bands inside: traces 2 and 5 with bands 1 and 4
            // give the speed, then 2/1, 2/4, 5/1, 5/4.
            for (int t : traces)
                for (int b = 1; b <= kBins; ++b)
                    if (window.bodeBands[at(b)]) {
                        const double v = bandValue(p, t, b, runout);
                        // Band 4 is the phase and is written with one decimal; the other bands use
                        // the general value format.
                        b == 4 ? row.phase(v) : row.value(v);
                    }
            break;
        case PlotKind::Polar:
            // Bands 1, 3 and 4 are the overall, 1x amplitude and 1x phase, in the order of columns
            // 3 to 5.
            row.value(p.speed).value(p.gauges.at(c, 1)).value(p.gauges.at(c, 3)).phase(p.gauges.at(c, 4));
            if (runout)
                row.value(p.ampComp[at(c)]).phase(p.phaseComp[at(c)]);
            break;
        default:
            // The same trace and band order as for Bode, but without a speed in front and with
            // every band in the general value format.
            for (int t : traces)
                for (int b = 1; b <= kBins; ++b)
                    if (window.stripChartBands[at(b)])
                        row.value(p.gauges.at(t, b));
            break;
        }
        out.add(row.str());
    }
    // The list closes with a line holding one blank, not an empty line.
    out.add(" ");
    return out.take();
}

} // namespace varnek
