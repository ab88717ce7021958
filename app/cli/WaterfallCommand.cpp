/*
 * Lists or draws a waterfall of one channel over a range of stored records. Both entry points go
 * through run(), which parses, checks the output, opens the project, calls prepare() and hands the
 * result to the lambda that writes the list or the picture. prepare() loads the last record of the
 * range as the shown one and gives the plot a callback that reads the rows from the history.
 */
#include "WaterfallCommand.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "ProjectInspection.h"
#include "RangeArguments.h"
#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "display/PointListFile.h"
#include "display/SlotLoader.h"
#include "display/WaterfallPlot.h"
#include "model/ConsoleMessages.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <tuple>

namespace varnek::cli {

namespace {

/// More rows than a stored waterfall is drawn with from the command line (about 40 MB of spectra at
/// the largest block).
constexpr long kMostRows = 5000;

struct WaterfallRequest {
    std::filesystem::path base;
    std::optional<long> from;
    std::optional<long> to;
    // 0 stands for not given; parse() uses it to refuse a second --channel and to ask for a
    // missing one.
    int channel = 0;
    int tach = 1;
    XUnit unit = XUnit::Hz;
    std::filesystem::path out;
    int width = 1000;
    int height = 600;
};

/// Takes out the waterfall's own options; the range options and positionals are left to the range
/// parser.
std::string parse(const std::vector<std::string>& args, bool picture, WaterfallRequest& r) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool own = a == "--plot" || a == "--channel" || a == "--unit" || a == "--png" || a == "--size";
        if (!own) {
            // Words pass on in their order, so the value of --from still follows it in `rest`.
            // Unknown options go the same way and are refused by parseRangeArguments().
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--channel") {
            const auto n = wholeNumber(v);
            if (!n || *n < 1 || *n > kChannels)
                return "--channel must be a channel from 1 to 8";
            if (r.channel != 0)
                return "a waterfall shows one channel";
            r.channel = static_cast<int>(*n);
        } else if (a == "--unit") {
            const auto unit = xUnitOption(v);
            if (!unit)
                return kUnitProblem;
            r.unit = *unit;
        } else if (!picture && (a == "--png" || a == "--size")) {
            return "unknown option " + a;
        } else if (a == "--png") {
            if (std::string problem = pngNameProblem(v); !problem.empty())
                return problem;
            r.out = v;
        } else if (a == "--size") {
            const auto size = pictureSize(v);
            if (!size)
                return "--size must be WxH, from 200x150 to 8000x8000";
            std::tie(r.width, r.height) = *size;
        }
    }
    const RangeArguments range = parseRangeArguments(rest, true);
    if (!range.problem.empty())
        return range.problem;
    r.from = range.from;
    r.to = range.to;
    r.tach = range.tach.value_or(1);
    if (r.channel == 0)
        return "--channel C is needed";
    // A picture names its output with --png, a list as its second positional.
    const std::size_t wanted = picture ? 1 : 2;
    if (range.positionals.size() != wanted)
        return picture ? "plot needs: BASE and --png OUT" : "list needs: BASE OUT";
    if (picture && r.out.empty())
        return "--png OUT is needed";
    r.base = range.positionals[0];
    if (!picture)
        r.out = range.positionals[1];
    return {};
}

/// What a waterfall window showing the range as a history selection would hold.
struct PreparedWaterfall {
    PlotWindow window{1, 0.0};
    ShownRecord shown;
    WaterfallPlot plot;
    PlotData data;
    BinNames binNames;
};

void prepare(const WaterfallRequest& r, Station& st, PreparedWaterfall& p) {
    const long count = historyRecordCount(st);
    if (count < 1)
        throw AnalysisError("the history holds no records");
    // The ends are given together or not at all, and parse() has checked their order, so testing
    // `to` against the count covers `from` as well.
    const long from = r.from.value_or(1);
    const long to = r.to.value_or(count);
    if (to > count)
        throw AnalysisError("record " + std::to_string(to) + " is not in the history, which holds " +
                            std::to_string(count) + " records");
    // Counts both ends: 1 to 5000 is 5000 rows and passes, 1 to 5001 throws. The limit also holds
    // for the default range, so a history of 6000 records needs --from and --to.
    if (to - from + 1 > kMostRows)
        throw AnalysisError("a waterfall of the command line shows at most " + std::to_string(kMostRows) +
                            " records; choose a shorter range");
    if (r.tach > std::max<int>(1, st.gTachCount))
        throw AnalysisError("the project has no tach reference " + std::to_string(r.tach));
    SlotLoader loader(st.gProjectBase);
    loader.loadRecord(recordAtPosition(st, to), r.tach, p.shown);
    p.window = PlotWindow(r.channel, p.shown.speedRpm());
    p.window.chooseKind(PlotKind::Waterfall);
    p.window.setChannels({r.channel}, r.channel);
    p.window.setXUnit(r.unit);
    WaterfallSource source;
    source.source = kDataSourceHistory;
    // After the limit above, the count fits easily in 32 bits.
    source.slotCount = static_cast<int32_t>(to - from + 1);
    source.shownSlot = source.slotCount;
    // Captures locals of prepare() by reference, so the callback is usable only until prepare()
    // returns; refresh() is called below while they still exist.
    source.readSlot = [&](int32_t slot, int channel, ShownRecord& into) {
        // Slots count from 1: for records 11 to 20, slot 1 reads position 11 and slot 10 position
        // 20.
        loader.loadRecordChannel(recordAtPosition(st, from + slot - 1), r.tach, channel, into);
    };
    p.binNames = listBinNames(st.gBinName, st.limits.table, r.channel, r.tach);
    p.data = p.plot.refresh(p.window, p.shown, source, st.limits.table, st.displayPrefs, p.binNames);
    // A problem with a row is a warning: the command goes on and can still return success.
    if (!p.plot.problem().empty())
        std::cerr << "varnek-cli: " << p.plot.problem() << " (that record's row is left empty)\n";
}

template <typename Body> int run(const std::vector<std::string>& args, bool picture, Body body) {
    WaterfallRequest r;
    if (const std::string problem = parse(args, picture, r); !problem.empty())
        return plotUsage(problem);
    // Done before the project is opened, so an unusable output name ends the command without
    // reading records. The check for pictures is skipped for lists.
    if (refuseExisting(r.out) || (picture && !picturesAvailable()))
        return kExitFailure;
    return onInspectedProject(r.base, [&](Station& st) {
        // Prepared in place: the plot data points into the waterfall it was drawn from.
        PreparedWaterfall p;
        prepare(r, st, p);
        return body(r, st, p);
    });
}

} // namespace

bool asksForWaterfall(const std::vector<std::string>& args) {
    // Stopping one short of the end keeps args[i + 1] in range; with no words, 1 < 0 is false at
    // once.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--plot" && args[i + 1] == "waterfall")
            return true;
    return false;
}

int runWaterfallList(const std::vector<std::string>& args, std::ostream& out) {
    return run(args, false, [&](const WaterfallRequest& r, Station& st, const PreparedWaterfall& p) {
        writePointList(r.out, pointListText(p.data, p.shown, p.binNames, st.gProjectBase));
        out << "Wrote " << r.out.string() << '\n';
        return kExitOk;
    });
}

int runWaterfallPicture(const std::vector<std::string>& args, std::ostream& out) {
    return run(args, true, [&](const WaterfallRequest& r, Station& st, const PreparedWaterfall& p) {
        // The size is the request's, 1000 by 600 unless --size was given.
        return savePicture(p.data, p.window, st.displayPrefs, r.out, r.width, r.height, out);
    });
}

} // namespace varnek::cli
