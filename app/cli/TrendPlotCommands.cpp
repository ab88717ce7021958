/*
 * Draws or lists the orbit of one stored record, or a trend plot over a range of records. Both
 * entry points hand parse(), prepare() and listText() to runPlotCommand(). parse() fills a
 * TrendRequest and checks the option combinations for the kind; prepare() relies on those checks
 * when it loads the data and sets up a plot window; listText() turns the prepared result into
 * text. Usage problems travel back as strings, where empty means none, while problems found in the
 * stored data are thrown as AnalysisError.
 */
#include "TrendPlotCommands.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "RangeArguments.h"
#include "analysis/AnalysisError.h"
#include "analysis/DamagedRecords.h"
#include "analysis/ExportSpan.h"
#include "analysis/HistoryPositions.h"
#include "analysis/RecordChunkReader.h"
#include "display/SlotLoader.h"
#include "display/TrendListFile.h"
#include "display/TrendPlots.h"
#include "display/TrendRebuild.h"
#include "model/Clock.h"
#include "model/RecordDamage.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

namespace varnek::cli {

namespace {

struct TrendRequest : CommonPlotOptions {
    // Kept beside `kind` because orbit and centreline both map to PlotKind::Orbit and differ by
    // the word alone.
    std::string kindWord;
    PlotKind kind = PlotKind::Orbit;
    bool centreline = false;
    std::optional<long> from;
    std::optional<long> to;
    std::vector<int> bins;
    bool runout = false;
    AxisOptions axes; // --scale of the Bode plot and the strip chart
};

std::optional<PlotKind> kindOf(const std::string& word) {
    if (word == "orbit" || word == "centreline")
        return PlotKind::Orbit;
    if (word == "polar")
        return PlotKind::Polar;
    if (word == "bode")
        return PlotKind::Bode;
    if (word == "strip")
        return PlotKind::StripChart;
    return std::nullopt;
}

/// One option with its value; returns a problem text.
std::string option(const std::string& a, const std::string& v, bool picture, TrendRequest& r) {
    // The shared parsers come first. A result from either one ends the option here, even an empty
    // text, which means the option was taken without a problem; no result means the name is not
    // theirs.
    if (const auto problem = commonPlotOption(a, v, picture, r))
        return *problem;
    if (const auto problem = axisOption(a, v, r.axes))
        return *problem;
    const auto n = wholeNumber(v);
    if (a == "--plot") {
        r.kindWord = v;
    } else if (a == "--from" || a == "--to") {
        if (tooLargeNumber(v))
            return a + " " + v + " is too large";
        if (!n || *n < 1)
            return "--from and --to must be record positions of 1 or more";
        (a == "--from" ? r.from : r.to) = *n;
    } else if (a == "--bin") {
        if (!n || *n < 1 || *n > kBins)
            return "--bin must be a gauge bin from 1 to 10";
        r.bins.push_back(static_cast<int>(*n));
    } else {
        return "unknown option " + a;
    }
    return {};
}

/// What the options must say for the kind; returns a problem text.
std::string checkKind(TrendRequest& r) {
    // The kind is settled first because the checks below depend on it. They also establish what
    // prepare() counts on: at least one channel, two for an orbit or centreline, and a record
    // position for the orbit alone.
    const auto kind = kindOf(r.kindWord);
    if (!kind)
        return "--plot must be orbit, centreline, polar, bode or strip";
    r.kind = *kind;
    r.centreline = r.kindWord == "centreline";
    const bool orbit = r.kindWord == "orbit";
    if (r.channels.empty())
        return "--channel C is needed";
    if ((orbit || r.centreline) && r.channels.size() != 2)
        return "the " + r.kindWord + " needs the two probes: --channel X --channel Y";
    // A strip chart is left out of both count rules, so it takes one channel or more.
    if ((r.kind == PlotKind::Polar || r.kind == PlotKind::Bode) && r.channels.size() != 1)
        return "a " + r.kindWord + " plot shows one channel";
    if (orbit && r.record == 0)
        return "--record N is needed";
    if (!orbit && r.record != 0)
        return "--record belongs to the orbit; the trend plots take --from S --to E";
    if (orbit && r.from)
        return "--from and --to belong to the trend plots";
    if (!orbit && (r.revolutions || r.filter > 0))
        return "--revs and --filter belong to the orbit";
    if (!r.bins.empty() && r.kind != PlotKind::Bode && r.kind != PlotKind::StripChart)
        return "--bin belongs to the Bode plot and the strip chart";
    if (r.axes.scale && r.kind != PlotKind::Bode && r.kind != PlotKind::StripChart)
        return "--scale belongs to the spectrum, time and Bode plots and the strip chart";
    if (r.axes.x.valid())
        return "--xrange belongs to the spectrum and time plots";
    if (r.from.has_value() != r.to.has_value())
        return "--from and --to go together";
    if (r.from && *r.from > *r.to)
        return "--from must not be after --to";
    return {};
}

std::string parse(const std::vector<std::string>& args, bool picture, TrendRequest& r) {
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positionals.push_back(a);
            continue;
        }
        // A switch without a value, so it has to be handled before the check for a following word;
        // otherwise --runout as the last word would be refused.
        if (a == "--runout") {
            r.runout = true;
            continue;
        }
        if (a == "--log")
            return "--log belongs to the spectrum plot";
        if (i + 1 >= args.size())
            return a + " needs a value";
        if (std::string problem = option(a, args[++i], picture, r); !problem.empty())
            return problem;
    }
    // Run after the loop because the options may come in any order: --bin can stand before the
    // --plot that decides whether it is allowed.
    if (std::string problem = checkKind(r); !problem.empty())
        return problem;
    return takeFiles(positionals, picture, r);
}

/// What a plot window showing the stored data would hold.
struct PreparedTrendPlot {
    PlotWindow window{1, 0.0};
    ShownRecord shown;
    TrendStore store;
    PlotData data;
    BinNames binNames;
    double now = 0.0;

    TrendView view() const { return {store, 1, now}; }
};

/// Leaves the records whose index or gauge values cannot be right out of the trend, and says so.
void dropDamagedRecordsSaying(const RecordRange& range, std::vector<HistoryIndex>& indexes,
                              std::vector<GaugeValues>& gauges) {
    // The vectors are shortened by this call, so emptiness has to be tested after it. Past that
    // test the caller can use front().
    const std::vector<std::string> skipped = dropDamagedRecords(range, indexes, gauges);
    if (indexes.empty())
        throw AnalysisError("no record of the range can be drawn; " + skippedRecordsText(skipped, "\n"));
    if (!skipped.empty())
        std::cerr << "varnek-cli: " << skippedRecordsText(skipped, "\n") << '\n';
}

/// The selection of the trend plots: the records of the range with the gauges of the tach, slot 1 shown.
void readSelection(const TrendRequest& r, Station& st, PreparedTrendPlot& p) {
    const HistoryFileReader files(st.gProjectBase);
    const long count = historyRecordCount(st);
    const ExportSpan span = exportSpan(st, files, r.from.value_or(1), r.to.value_or(count));
    std::vector<HistoryIndex> indexes(static_cast<std::size_t>(span.range.count()));
    std::vector<GaugeValues> gauges(indexes.size());
    RecordChunkReader reader(files, span.range, r.tach);
    // The loop body is empty because nextInto() does the work in the condition, until it returns
    // false.
    while (reader.nextInto(indexes, gauges)) {
    }
    dropDamagedRecordsSaying(span.range, indexes, gauges);
    SlotLoader loader(st.gProjectBase);
    // The first record that was kept becomes the shown one: if the range is 10 to 20 and record 10
    // was dropped, that is 11. Its configuration then serves the derived values of the whole
    // trend.
    loader.loadSlot(indexes.front(), gauges.front(), r.tach, p.shown);
    const ConfigSet& set = p.shown.view.config;
    rebuildTrend(p.store, indexes, gauges, r.tach, DerivedValuesPlan(set, set, p.shown.refTachChannel()));
}

/// Checks that the two channels are the probe pair of the shown configuration.
void checkProbePair(const TrendRequest& r, const ShownRecord& shown) {
    // The pair is looked up from the first channel and then compared in both orders, so --channel
    // 2 --channel 1 is as good as 1 and 2 if these form a pair.
    const ProbePairChannels pair = orbitProbes(shown.view.config.chan, r.channels[0]);
    const bool same = (pair.x == r.channels[0] && pair.y == r.channels[1]) ||
                      (pair.x == r.channels[1] && pair.y == r.channels[0]);
    if (!same)
        throw AnalysisError("channels " + std::to_string(r.channels[0]) + " and " +
                            std::to_string(r.channels[1]) +
                            " are not a probe pair in the configuration of the shown record");
}

PreparedTrendPlot prepare(const TrendRequest& r, Station& st) {
    // The max() lets tach 1 through even for a project with a tach count of 0.
    if (r.tach > std::max<int>(1, st.gTachCount))
        throw AnalysisError("the project has no tach reference " + std::to_string(r.tach));
    PreparedTrendPlot p;
    p.now = SystemClock().now().dateTime;
    // checkKind() lets a record through for the orbit alone, so this branch is the orbit and the
    // other one the trend plots.
    if (r.record > 0) {
        const long count = historyRecordCount(st);
        if (r.record > count)
            throw AnalysisError("record " + std::to_string(r.record) +
                                " is not in the history, which holds " + std::to_string(count) + " records");
        SlotLoader loader(st.gProjectBase);
        loader.loadRecord(recordAtPosition(st, r.record), r.tach, p.shown);
        const ConfigSet& set = p.shown.view.config;
        // The orbit gets a trend of a single point; points are numbered from 1.
        p.store.sizeForSelection(1);
        p.store.setPoint(1, storedTrendPoint(p.shown.view.index, p.shown.view.gauges.value, r.tach,
                                             DerivedValuesPlan(set, set, p.shown.refTachChannel())));
    } else {
        readSelection(r, st, p);
    }
    if (r.kind == PlotKind::Orbit)
        checkProbePair(r, p.shown);
    const double speed = p.shown.speedRpm();
    // The window is built here because it takes the speed of the loaded record. Kind and channels
    // are set before the options that adjust the chosen plot.
    p.window = PlotWindow(r.channels.front(), speed);
    p.window.chooseKind(r.kind);
    p.window.setChannels(r.channels, r.channels.front());
    applyAxisOptions(r.axes, p.window);
    if (r.runout)
        p.window.toggleRunout();
    if (r.centreline) {
        // Two steps from the orbit mode of a new window lead to the centreline, so a change in the
        // order or number of modes in PlotWindow has to be matched here.
        p.window.cycleOrbitMode();
        p.window.cycleOrbitMode();
    }
    // Null for the kinds that take no --bin. When --bin is absent the window's own choice stays;
    // otherwise it is cleared and the named bins alone are switched on, so --bin 2 --bin 5 selects
    // those two.
    if (auto* bands = r.kind == PlotKind::Bode         ? &p.window.bodeBands
                      : r.kind == PlotKind::StripChart ? &p.window.stripChartBands
                                                       : nullptr;
        bands && !r.bins.empty()) {
        bands->fill(false);
        for (int b : r.bins)
            (*bands)[static_cast<std::size_t>(b)] = true;
    }
    if (r.revolutions && !p.window.chooseRevolutionFilter(revolutionIndex(*r.revolutions), speed))
        throw AnalysisError("the reference tach of this record is not turning: only --revs full is possible");
    if (r.filter > 0 && !p.window.chooseBandPassFilter(r.filter, speed))
        throw AnalysisError("the reference tach of this record is not turning: no order filter is possible");
    TrendPlotPreparation preparation;
    p.data = preparation.prepare(p.window, p.shown, p.view(), st.limits.table);
    p.binNames = listBinNames(st.gBinName, st.limits.table, r.channels.front(), r.tach);
    return p;
}

/// The trend list, or for the orbit the point list of its waveforms.
std::string listText(const PreparedTrendPlot& p, const Station& st) {
    if (!p.data.note.empty())
        throw AnalysisError(p.data.note);
    return writesTrendList(p.window) ? trendListText(p.window, p.shown, p.view(), p.binNames, st.gProjectBase)
                                     : pointListText(p.data, p.shown, p.binNames, st.gProjectBase);
}

} // namespace

bool asksForTrendPlot(const std::vector<std::string>& args) {
    // Looks at the first --plot alone and checks that a word follows it, so a closing --plot gives
    // false instead of a read past the end.
    const auto it = std::find(args.begin(), args.end(), "--plot");
    return it != args.end() && it + 1 != args.end() && kindOf(*(it + 1)).has_value();
}

int runTrendPlotList(const std::vector<std::string>& args, std::ostream& out) {
    return runPlotCommand<TrendRequest>(args, false, out, parse, prepare, listText);
}

int runTrendPlotPicture(const std::vector<std::string>& args, std::ostream& out) {
    return runPlotCommand<TrendRequest>(args, true, out, parse, prepare, listText);
}

} // namespace varnek::cli
