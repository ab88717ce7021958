#include "PlotCommands.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "ProjectInspection.h"
#include "TrendPlotCommands.h"
#include "WaterfallCommand.h"
#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "display/BaselineOverlay.h"
#include "display/PlotPreparation.h"
#include "display/PointListFile.h"
#include "display/SlotLoader.h"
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
};

/// Parses the arguments; `picture` selects the plot command's --png and --size. Returns a problem text.
std::string parse(const std::vector<std::string>& args, bool picture, PlotRequest& r) {
    std::vector<std::string> positionals;
    bool kindGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positionals.push_back(a);
            continue;
        }
        if (a == "--baseline") {
            if (picture)
                return "--baseline belongs to the list";
            r.baseline = true;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        if (const auto problem = commonPlotOption(a, v, picture, r)) {
            if (!problem->empty())
                return *problem;
        } else if (a == "--plot") {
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
    if (r.record == 0)
        return "--record N is needed";
    if (r.channels.empty())
        return "--channel C is needed";
    if (r.kind == PlotKind::Time && r.channels.size() > 1)
        return "a time plot shows one channel";
    if (r.kind == PlotKind::Spectrum && (r.revolutions || r.filter > 0))
        return "--revs and --filter belong to the time plot";
    if (r.kind == PlotKind::Time && r.unit != XUnit::Hz)
        return "--unit belongs to the spectrum plot";
    return takeFiles(positionals, picture, r);
}

/// What a plot window showing the stored record would hold.
struct PreparedPlot {
    PlotWindow window{1, 0.0};
    ShownRecord shown;
    PlotData data;
    BinNames binNames;
    std::string baselineBlock; // the list's baseline block, when asked for
};

PreparedPlot preparePlot(const PlotRequest& r, Station& st) {
    const long count = historyRecordCount(st);
    if (r.record > count)
        throw AnalysisError("record " + std::to_string(r.record) + " is not in the history, which holds " +
                            std::to_string(count) + " records");
    if (r.tach > std::max<int>(1, st.gTachCount))
        throw AnalysisError("the project has no tach reference " + std::to_string(r.tach));
    PreparedPlot p;
    SlotLoader loader(st.gProjectBase);
    loader.loadRecord(recordAtPosition(st, r.record), r.tach, p.shown);
    const double speed = p.shown.speedRpm();
    p.window = PlotWindow(r.channels.front(), speed);
    p.window.chooseKind(r.kind);
    p.window.setChannels(r.channels, r.channels.front());
    p.window.setXUnit(r.unit);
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
    return p;
}

} // namespace

/// The point list of the prepared plot.
std::string pointList(const PreparedPlot& p, const Station& st) {
    const std::string text = pointListText(p.data, p.shown, p.binNames, st.gProjectBase);
    return p.baselineBlock.empty() ? text : withBaselineBlock(text, p.baselineBlock);
}

int runPlotList(const std::vector<std::string>& args, std::ostream& out) {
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
