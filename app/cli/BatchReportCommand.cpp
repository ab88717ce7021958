#include "BatchReportCommand.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "RangeArguments.h"
#include "analysis/AnalysisError.h"
#include "analysis/BatchReport.h"
#include "analysis/HistoryPositions.h"
#include "display/PlotPreparation.h"
#include "display/PlotSetCapture.h"
#include "display/PlotSetRecall.h"
#include "display/SlotLoader.h"
#include "display/TrendPlots.h"
#include "display/TrendRebuild.h"
#include "model/Clock.h"
#include "model/RecordDamage.h"
#include "storage/ProjectPaths.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <iostream>

#ifdef VARNEK_CLI_PLOT
#include "ui/plots/PlotCanvas.h"
#endif

namespace varnek::cli {

namespace {

/// The screen the pictures are laid out for: a common desktop at the usual resolution.
constexpr ScreenMetrics kReportScreen{1920, 1080, 96.0, 96.0};
constexpr double kPictureDpi = 96.0;

struct BatchRequest {
    std::filesystem::path base;
    int plotSet = 0;
    long from = 0;
    long to = 0;
    int rows = 1;
    int columns = 1;
    bool landscape = false;
    std::filesystem::path out; // the workbook as written (".xlsx")
};

std::string takeCount(const std::string& option, const std::string& value, int& count) {
    const auto n = wholeNumber(value);
    if (!n || *n < 1 || *n > 3)
        return option + " must be 1, 2 or 3";
    count = static_cast<int>(*n);
    return {};
}

std::string parse(const std::vector<std::string>& args, BatchRequest& r) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--landscape") {
            r.landscape = true;
            continue;
        }
        if (a != "--plot-set" && a != "--rows" && a != "--columns") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        std::string problem;
        if (a == "--plot-set") {
            const auto n = wholeNumber(v);
            if (!n || *n < 1 || *n > kPlotSets)
                return "--plot-set must be a plot set from 1 to " + std::to_string(kPlotSets);
            r.plotSet = static_cast<int>(*n);
        } else {
            problem = takeCount(a, v, a == "--rows" ? r.rows : r.columns);
        }
        if (!problem.empty())
            return problem;
    }
    const RangeArguments range = parseRangeArguments(rest, false);
    if (!range.problem.empty())
        return range.problem;
    if (range.positionals.size() != 2)
        return "report batch needs: BASE --plot-set K --from S --to E OUT.xlsx";
    if (r.plotSet == 0)
        return "--plot-set K is needed";
    if (!range.from)
        return "--from S --to E are needed";
    r.base = range.positionals[0];
    r.from = *range.from;
    r.to = *range.to;
    const auto name = workbookFileName(range.positionals[1]);
    if (!name)
        return "OUT must end in .xlsx (or .xls, written as .xlsx)";
    r.out = *name;
    return {};
}

BatchReportSettings settingsOf(const BatchRequest& r) {
    BatchReportSettings s;
    s.FileName = r.out.string();
    s.PlotRows = static_cast<int16_t>(r.rows);
    s.PlotColumns = static_cast<int16_t>(r.columns);
    s.Orientation = static_cast<int16_t>(r.landscape ? 2 : 1);
    for (std::size_t i = 0; i < 3; ++i) {
        s.Header[i] = fixedHeaderText("");
        s.Footer[i] = fixedHeaderText("");
    }
    s.Header[1] = fixedHeaderText(r.base.filename().string());
    s.Footer[1] = fixedHeaderText("Records " + std::to_string(r.from) + " to " + std::to_string(r.to));
    s.SheetName = r.base.filename().string();
    return s;
}

#ifdef VARNEK_CLI_PLOT
/// The windows of `set` showing `shown`, each at its stored place, as one picture.
QImage recordPicture(const PlotSet& set, const Station& st, const ShownRecord& shown) {
    const ConfigSet& config = shown.view.config;
    TrendStore store;
    store.sizeForSelection(1);
    store.setPoint(1, storedTrendPoint(shown.view.index, shown.view.gauges.value, shown.refTach,
                                       DerivedValuesPlan(config, config, shown.refTachChannel())));
    const TrendView view{store, 1, SystemClock().now().dateTime};
    const int channel = std::max<int>(1, st.gFirstVibChannel);
    std::vector<std::pair<QRect, QPixmap>> windows;
    QRect bounds;
    for (int w = 1; w <= std::min<int>(set.WindowCount, kPlotWindows); ++w) {
        const AppliedPlotSetWindow applied = applyPlotSetWindow(set, w, channel, shown.speedRpm());
        const PlotData data = rotorOrTrendKind(applied.plot.kind())
                                  ? TrendPlotPreparation().prepare(applied.plot, shown, view, st.limits.table)
                                  : PlotPreparation().prepare(applied.plot, shown, st.limits.table);
        QRect place = twipsToPixels(applied.geometry, kPictureDpi, kPictureDpi);
        place.setSize(place.size().expandedTo({200, 150}));
        windows.emplace_back(place,
                             plotPicture(data, applied.plot, st.displayPrefs, place.width(), place.height()));
        bounds |= place;
    }
    QImage picture(bounds.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const auto& [place, pixmap] : windows)
        painter.drawPixmap(place.topLeft() - bounds.topLeft(), pixmap);
    return picture;
}

QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// `n` and the noun, in the plural unless `n` is 1.
std::string counted(long n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

int writeReport(const BatchRequest& r, Station& st, std::ostream& out) {
    const long count = historyRecordCount(st);
    if (r.to > count)
        throw AnalysisError("record " + std::to_string(r.to) + " is not in the history, which holds " +
                            std::to_string(count) + " records");
    // The same reading as a recall: a set never saved (or no file) is the default, a damaged one is
    // refused, window places are clamped, and nothing is written.
    const PlotSetForRecall recalled =
        readPlotSetForRecall(projectFile(st.gProjectBase, kPlotSetFile), r.plotSet, 1);
    if (!recalled.problem.empty())
        throw AnalysisError(recalled.problem);
    const PlotSet& set = recalled.set;
    BatchReportState state;
    BatchReport report(state);
    report.confirm(settingsOf(r));
    report.start();
    SlotLoader loader(st.gProjectBase);
    std::vector<std::string> skipped;
    for (long position = r.from; position <= r.to; ++position) {
        ShownRecord shown;
        try {
            loader.loadRecord(recordAtPosition(st, position), 1, shown);
        } catch (const DamagedRecordError& e) {
            skipped.push_back(e.what());
            continue;
        }
        const QImage picture = recordPicture(set, st, shown);
        report.addPicture(pngOf(picture), picture.width(), picture.height(), kReportScreen);
    }
    const long drawn = r.to - r.from + 1 - static_cast<long>(skipped.size());
    if (drawn == 0)
        throw AnalysisError("no record of the range can be drawn; " + skippedRecordsText(skipped, "\n"));
    const int pages = static_cast<int>(report.workbook().pages().size());
    if (const auto problem = report.close())
        throw AnalysisError(*problem);
    out << "Wrote " << r.out.string() << ": " << counted(drawn, "picture") << " on "
        << counted(pages, "sheet") << "\n";
    if (!skipped.empty())
        std::cerr << "varnek-cli: " << skippedRecordsText(skipped, "\n") << '\n';
    return kExitOk;
}
#endif

} // namespace

int runBatchReport(const std::vector<std::string>& args, std::ostream& out) {
    BatchRequest r;
    if (const std::string problem = parse(args, r); !problem.empty())
        return plotUsage(problem);
    if (refuseExisting(r.out) || !picturesAvailable())
        return kExitFailure;
#ifdef VARNEK_CLI_PLOT
    return onInspectedProject(
        r.base, [&](Station& st) { return withOffscreenWindows([&] { return writeReport(r, st, out); }); });
#else
    (void)out;
    return kExitFailure;
#endif
}

} // namespace varnek::cli
