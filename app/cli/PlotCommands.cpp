/*
 * Prints a stored record's spectrum or time plot as a point list, or makes a picture of it. The
 * two entry points first hand waterfall and trend requests to their own commands and give the rest
 * to runPlotCommand together with parse, preparePlot and pointList. parse fills a PlotRequest and
 * checks which options go together; preparePlot loads the record, sets up a PlotWindow and
 * computes the data; pointList turns that into text. parse returns a problem as text, while
 * preparePlot, which judges against the project, throws AnalysisError.
 */
#include "PlotCommands.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "ProjectInspection.h"
#include "RangeArguments.h"
#include "TrendPlotCommands.h"
#include "WaterfallCommand.h"
#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "display/BaselineOverlay.h"
#include "display/PlotPreparation.h"
#include "display/PointListFile.h"
#include "display/SlotLoader.h"
#include "display/WindowCursors.h"
#include "model/ConsoleMessages.h"
#include "storage/ProjectSnapshot.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

namespace varnek::cli {

namespace {

struct PlotRequest : CommonPlotOptions {
    PlotKind kind = PlotKind::Spectrum;
    XUnit unit = XUnit::Hz;
    bool baseline = false;
    CursorMode cursor = CursorMode::Normal;
    std::optional<long> at;        // line of the main cursor
    std::optional<double> spacing; // side-band spacing in the x unit
    AxisOptions axes;
};

/// --cursor harmonic|sideband|peaks, --at LINE, --spacing X; nothing when `option` is none of them.
std::optional<std::string> cursorOption(const std::string& option, const std::string& value, PlotRequest& r) {
    // There are three outcomes, which parse relies on: nothing means the option belongs to another
    // group, empty text means it was taken, and other text is the problem to show.
    if (option == "--cursor") {
        if (value == "harmonic")
            r.cursor = CursorMode::Harmonic;
        else if (value == "sideband")
            r.cursor = CursorMode::SideBand;
        else if (value == "peaks")
            r.cursor = CursorMode::SpectralPeak;
        else
            return "--cursor must be harmonic, sideband or peaks";
    } else if (option == "--at") {
        const auto n = wholeNumber(value);
        if (!n || *n < 0)
            return "--at must be a spectral line of 0 or more";
        r.at = *n;
    } else if (option == "--spacing") {
        const auto x = decimalNumber(value);
        if (!x || !(*x > 0.0))
            return "--spacing must be a distance above 0 in the x unit";
        r.spacing = *x;
    } else {
        return std::nullopt;
    }
    return std::string();
}

/// The cursor options fit the plot: a spectrum of one channel, --spacing only with side bands.
std::string checkCursor(const PlotRequest& r, bool picture) {
    // Without --cursor the other two would have no effect, so they are refused and not silently
    // dropped.
    if (r.cursor == CursorMode::Normal)
        return r.at || r.spacing ? "--at and --spacing belong to --cursor" : "";
    if (picture)
        return "--cursor belongs to the list command";
    if (r.kind != PlotKind::Spectrum || r.channels.size() != 1)
        return "--cursor needs a spectrum of one channel";
    if (r.spacing && r.cursor != CursorMode::SideBand)
        return "--spacing belongs to --cursor sideband";
    return {};
}

/// Parses the arguments; `picture` selects the plot command's --png and --size. Returns a problem text.
std::string parse(const std::vector<std::string>& args, bool picture, PlotRequest& r) {
    std::vector<std::string> positionals;
    // A request starts out as a spectrum, so its kind alone cannot show whether --plot was given.
    bool kindGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positionals.push_back(a);
            continue;
        }
        // The options without a value must be handled before the next word is fetched as one.
        if (a == "--baseline") {
            if (picture)
                return "--baseline belongs to the list";
            r.baseline = true;
            continue;
        }
        if (a == "--log") {
            r.axes.log = true;
            continue;
        }
        // The value is fetched before the name is known to be valid: a lone --bogus at the end is
        // reported as needing a value, --bogus 3 as an unknown option.
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        // The helpers are asked in turn, and the first that returns any text, even empty, owns the
        // option.
        if (const auto problem = commonPlotOption(a, v, picture, r)) {
            if (!problem->empty())
                return *problem;
        } else if (const auto cursorProblem = cursorOption(a, v, r)) {
            if (!cursorProblem->empty())
                return *cursorProblem;
        } else if (const auto axisProblem = axisOption(a, v, r.axes)) {
            if (!axisProblem->empty())
                return *axisProblem;
        } else if (a == "--plot") {
            // Only these two are handled by this parser; runPlotList and runPlotPicture offer the
            // arguments to the waterfall and trend commands beforehand.
            if (v != "spectrum" && v != "time")
                return "--plot must be spectrum, time, waterfall, orbit, centreline, polar, bode or strip";
            r.kind = v == "spectrum" ? PlotKind::Spectrum : PlotKind::Time;
            kindGiven = true;
        } else if (a == "--unit") {
            const auto unit = xUnitOption(v);
            if (!unit)
                return kUnitProblem;
            r.unit = *unit;
        } else {
            return "unknown option " + a;
        }
    }
    if (!kindGiven)
        return "--plot spectrum or --plot time is needed";
    // 0 stands for not given, so record positions start at 1.
    if (r.record == 0)
        return "--record N is needed";
    if (r.channels.empty())
        return "--channel C is needed";
    if (r.kind == PlotKind::Time && r.axes.log)
        return "--log belongs to the spectrum plot";
    if (r.kind == PlotKind::Spectrum && (r.revolutions || r.filter > 0))
        return "--revs and --filter belong to the time plot";
    // Hz is the default unit, so a time plot is refused once another unit was chosen.
    if (r.kind == PlotKind::Time && r.unit != XUnit::Hz)
        return "--unit belongs to the spectrum plot";
    if (const std::string problem = checkCursor(r, picture); !problem.empty())
        return problem;
    return takeFiles(positionals, picture, r);
}

/// What a plot window showing the stored record would hold.
struct PreparedPlot {
    // The starting window only makes the struct constructible; preparePlot replaces it once the
    // record's speed is known.
    PlotWindow window{1, 0.0};
    ShownRecord shown;
    PlotData data;
    BinNames binNames;
    std::string baselineBlock;      // the list's baseline block, when asked for
    std::vector<std::string> panel; // the list panel of the cursor mode asked for
};

/// The cursors a window in `r.cursor` mode shows after drawing, with the main cursor on line --at.
std::vector<std::string> cursorPanel(const PlotRequest& r, PreparedPlot& p) {
    // The mode is reached by stepping, so the loop ends only if the value of r.cursor is among the
    // numbers the window cycles through.
    while (p.window.cursorMode() != static_cast<int>(r.cursor))
        p.window.cycleCursorMode();
    WindowCursors cursors;
    // The cursors must see the prepared data first; --at and --spacing then adjust what afterDraw
    // set up.
    cursors.afterDraw(p.data, p.window);
    if (r.at) {
        // Lines count from 0: with 400 points, 399 is the last and 400 is refused.
        if (*r.at >= static_cast<long>(p.data.x.size()))
            throw AnalysisError("--at " + std::to_string(*r.at) +
                                " is beyond the spectrum, whose last line is " +
                                std::to_string(static_cast<long>(p.data.x.size()) - 1));
        cursors.move(1, p.data.x[static_cast<std::size_t>(*r.at)], p.data, p.window);
    }
    if (r.spacing)
        cursors.setSideBandSpacing(*r.spacing, p.data);
    return listPanelLines(cursors.listPanel(p.data, p.window, p.shown.view.gauges.value, p.binNames));
}

PreparedPlot preparePlot(const PlotRequest& r, Station& st) {
    const long count = historyRecordCount(st);
    if (r.record > count)
        throw AnalysisError("record " + std::to_string(r.record) + " is not in the history, which holds " +
                            std::to_string(count) + " records");
    // Tach 1 is accepted even if the project has no tachs: a count of 0 gives a limit of 1, so
    // only 2 and above are refused.
    if (r.tach > std::max<int>(1, st.gTachCount))
        throw AnalysisError("the project has no tach reference " + std::to_string(r.tach));
    PreparedPlot p;
    SlotLoader loader(st.gProjectBase);
    // The record goes into p.shown first, since the speed read from it on the next line feeds the
    // window and both filters.
    loader.loadRecord(recordAtPosition(st, r.record), r.tach, p.shown);
    const double speed = p.shown.speedRpm();
    p.window = PlotWindow(r.channels.front(), speed);
    p.window.chooseKind(r.kind);
    p.window.setChannels(r.channels, r.channels.front());
    p.window.setXUnit(r.unit);
    applyAxisOptions(r.axes, p.window);
    // A false return means the filter cannot be had at this speed. Both choices must be made
    // before prepare(), which is handed the window with its settings.
    if (r.revolutions && !p.window.chooseRevolutionFilter(revolutionIndex(*r.revolutions), speed))
        throw AnalysisError("the reference tach of this record is not turning: only --revs full is possible");
    if (r.filter > 0 && !p.window.chooseBandPassFilter(r.filter, speed))
        throw AnalysisError("the reference tach of this record is not turning: no order filter is possible");
    PlotPreparation preparation;
    p.data = preparation.prepare(p.window, p.shown, st.limits.table);
    p.binNames = listBinNames(st.gBinName, st.limits.table, r.channels.front(), r.tach);
    if (r.baseline) {
        BaselineOverlay baseline;
        if (!baseline.load(st.gProjectBase, r.tach))
            throw AnalysisError(kNoBaselineMessage);
        p.baselineBlock = baselineListBlock(baseline.curve(p.window), baseline.record());
    }
    // This comes last because the panel needs the data, the bin names and the finished window.
    if (r.cursor != CursorMode::Normal)
        p.panel = cursorPanel(r, p);
    return p;
}

/// The points of `data` inside the x band `band`: a list of a zoomed plot holds the rows it shows.
PlotData pointsShown(const PlotData& data, const AxisRange& band) {
    if (!band.valid())
        return data;
    PlotData shown = data;
    // Copying and then emptying the points keeps whatever else the traces carry.
    shown.x.clear();
    for (PlotTrace& t : shown.traces)
        t.y.clear();
    for (std::size_t i = 0; i < data.x.size(); ++i) {
        // Both ends belong to the band: with 10 to 20, points at 5, 10, 15, 20 and 25 leave 10, 15
        // and 20. Every trace must hold as many y values as there are x values, as one index
        // serves both.
        if (data.x[i] < band.min || data.x[i] > band.max)
            continue;
        shown.x.push_back(data.x[i]);
        for (std::size_t t = 0; t < data.traces.size(); ++t)
            shown.traces[t].y.push_back(data.traces[t].y[i]);
    }
    return shown;
}

} // namespace

/// The point list of the prepared plot, then the lines of the list panel when cursors were asked for.
std::string pointList(const PreparedPlot& p, const Station& st) {
    std::string text =
        pointListText(pointsShown(p.data, p.window.xZoom()), p.shown, p.binNames, st.gProjectBase);
    if (!p.baselineBlock.empty())
        text = withBaselineBlock(text, p.baselineBlock);
    // The panel lines are appended after the baseline block has been worked in, so they stay at
    // the end of the text.
    for (const std::string& line : p.panel)
        text += line + "\r\n";
    return text;
}

int runPlotList(const std::vector<std::string>& args, std::ostream& out) {
    // parse refuses the --plot values of these other commands, so both checks have to come before
    // it.
    if (asksForWaterfall(args))
        return runWaterfallList(args, out);
    if (asksForTrendPlot(args))
        return runTrendPlotList(args, out);
    return runPlotCommand<PlotRequest>(args, false, out, parse, preparePlot, pointList);
}

int runPlotPicture(const std::vector<std::string>& args, std::ostream& out) {
    if (asksForWaterfall(args))
        return runWaterfallPicture(args, out);
    if (asksForTrendPlot(args))
        return runTrendPlotPicture(args, out);
    return runPlotCommand<PlotRequest>(args, true, out, parse, preparePlot, pointList);
}

} // namespace varnek::cli
