/*
 * Turns the words of a batch report command into a BatchRequest, then draws one picture per record
 * of the range and lays the pictures out in a workbook. The words and the output name are checked
 * before the project is opened, so a mistyped command fails early. writeReport then walks the
 * positions from oldest to newest: a SlotLoader reads the record, RecordPictures paints the plot
 * set's windows into one image, and BatchReport receives it as PNG with a caption. A damaged
 * record is skipped and reported at the end, and the report fails if no record could be drawn. The
 * drawing part is compiled only with VARNEK_CLI_PLOT; without it the command ends with the failure
 * status once the checks are done.
 */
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
#include "display/PointListFile.h"
#include "display/SlotLoader.h"
#include "display/TrendPlots.h"
#include "display/TrendRebuild.h"
#include "display/WaterfallPlot.h"
#include "model/Clock.h"
#include "model/RecordDamage.h"
#include "storage/ProjectPaths.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#ifdef VARNEK_CLI_PLOT
#include "ui/plots/PlotCanvas.h"
#endif

namespace varnek::cli {

namespace {

/// The screen the pictures are laid out for: a common desktop at the usual resolution.
constexpr ScreenMetrics kReportScreen{1920, 1080, 96.0, 96.0};
// Stored window places are in twips, 1440 to the inch, so at this resolution a window 1440 twips
// wide becomes 96 pixels wide.
constexpr double kPictureDpi = 96.0;
constexpr QSize kSmallestWindow{200, 150};

// The defaults matter to parse: plot set 0 means none was given, since accepted sets start at 1,
// while rows and columns may be left out and stay at 1. `from` and `to` are positions counted from
// the oldest record, both included.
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

// Returns the problem as text, or an empty text on success. `count` is changed only on success, so
// "--rows 4" leaves it as it was.
std::string takeCount(const std::string& option, const std::string& value, int& count) {
    const auto n = wholeNumber(value);
    if (!n || *n < 1 || *n > 3)
        return option + " must be 1, 2 or 3";
    count = static_cast<int>(*n);
    return {};
}

// Picks out the options it knows and leaves the other words, in their order, to
// parseRangeArguments, so the options may stand anywhere among them. An empty result means `r` is
// complete; after a problem it may be partly filled. An option given twice takes its last value.
std::string parse(const std::vector<std::string>& args, BatchRequest& r) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--landscape") {
            r.landscape = true;
            continue;
        }
        if (a != "--plot-set" && a != "--rows" && a != "--columns") {
            // Misspelt options land here too, next to --from and --to, and are left for the range
            // parser to judge.
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        // Moving the index on consumes the value, so the loop does not meet it again as a word of
        // its own.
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
    // Testing `from` covers `to` as well: the range parser is relied on to give both ends or
    // neither.
    if (!range.from)
        return "--from S --to E are needed";
    r.base = range.positionals[0];
    r.from = *range.from;
    r.to = *range.to;
    // The returned name can differ from the word typed, as .xls becomes .xlsx. Keeping the changed
    // name means the later check for an existing file looks at the file that will be written.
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
    // The three parts are filled first and part 1 of each is then replaced: the header shows the
    // project's name, the footer a text such as "Records 5 to 24".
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
/// The windows of a plot set drawn for one record after another of the report's range, as the display
/// shows them while the range is its history selection: a waterfall holds one row per record of the
/// range (read once) with the record drawn as its current spectrum.
class RecordPictures {
public:
    RecordPictures(const PlotSet& set, const Station& st, const BatchRequest& r, SlotLoader& loader)
        : set_(set), st_(st), r_(r), loader_(loader) {}

    /// The windows showing the record at `position` as one picture of `size`: the windows keep their
    /// stored places relative to each other, stretched to fill the picture. A window is drawn at least
    /// 200 x 150 pixels; the picture is then larger than asked.
    QImage draw(long position, const ShownRecord& shown, QSize size) {
        const TrendView view = trendViewOf(shown);
        // A station whose first vibration channel is 0 falls back to channel 1, so the windows are
        // given a valid channel number.
        const int channel = std::max<int>(1, st_.gFirstVibChannel);
        std::vector<AppliedPlotSetWindow> applied;
        std::vector<QRectF> stored;
        QRectF bounds;
        for (int w = 1; w <= std::min<int>(set_.WindowCount, kPlotWindows); ++w) {
            applied.push_back(applyPlotSetWindow(set_, w, channel, shown.speedRpm()));
            QRect place = twipsToPixels(applied.back().geometry, kPictureDpi, kPictureDpi);
            // A window stored without width or height is widened to one pixel, because the scaling
            // below divides by these sizes.
            place.setSize(place.size().expandedTo({1, 1}));
            stored.emplace_back(place);
            bounds |= stored.back();
        }
        // The two directions are scaled separately, which is what stretches the windows: bounds of
        // 800 x 600 in a picture of 400 x 450 give 0.5 across and 0.75 down.
        double sx = size.width() / bounds.width();
        double sy = size.height() / bounds.height();
        for (const QRectF& r : stored) {
            // Both scales grow by the same factor, and since it is at least 1 a later window
            // cannot make an earlier one too small again. At 0.5 both ways a window of 100 x 300
            // would be 50 x 150; the factor is 200 / 50 = 4, the scales become 2 and the window
            // 200 x 600.
            const double grow = std::max({1.0, kSmallestWindow.width() / (r.width() * sx),
                                          kSmallestWindow.height() / (r.height() * sy)});
            sx *= grow;
            sy *= grow;
        }
        QImage picture(QSize(static_cast<int>(bounds.width() * sx), static_cast<int>(bounds.height() * sy)),
                       QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the gaps between windows are not painted over
        // later.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (std::size_t i = 0; i < applied.size(); ++i) {
            const QRectF& r = stored[i];
            // Places are taken relative to the corner of the common bounds, so the picture starts
            // at its own edge even if the stored windows sat far from the screen's corner.
            const QRect place(QPoint(static_cast<int>((r.left() - bounds.left()) * sx),
                                     static_cast<int>((r.top() - bounds.top()) * sy)),
                              QSize(static_cast<int>(r.width() * sx), static_cast<int>(r.height() * sy)));
            PlotWindow& plot = applied[i].plot;
            // The window number must be the same for each record, since it is the key under which
            // a waterfall's rows are kept. The plot is passed by reference and may be adjusted
            // here, so it is drawn afterwards.
            const PlotData data = prepare(static_cast<int>(i) + 1, plot, position, shown, view);
            painter.drawPixmap(place.topLeft(),
                               plotPicture(data, plot, st_.displayPrefs, place.width(), place.height()));
        }
        return picture;
    }

private:
    /// The one-point trend the trend and rotor kinds draw of the shown record.
    TrendView trendViewOf(const ShownRecord& shown) {
        const ConfigSet& config = shown.view.config;
        // The store is sized for one point before that point is set, and refilled for each record
        // drawn.
        store_.sizeForSelection(1);
        store_.setPoint(1, storedTrendPoint(shown.view.index, shown.view.gauges.value, shown.refTach,
                                            DerivedValuesPlan(config, config, shown.refTachChannel())));
        return TrendView{store_, 1, SystemClock().now().dateTime};
    }

    PlotData prepare(int w, PlotWindow& plot, long position, const ShownRecord& shown,
                     const TrendView& view) {
        // The waterfall needs the window number and the position because it draws from the whole
        // range; the other kinds get by with the shown record and its one-point trend.
        if (plot.kind() == PlotKind::Waterfall)
            return waterfall(w, plot, position, shown);
        if (rotorOrTrendKind(plot.kind()))
            return TrendPlotPreparation().prepare(plot, shown, view, st_.limits.table);
        return PlotPreparation().prepare(plot, shown, st_.limits.table);
    }

    /// Window w's waterfall over the range; its rows are read at the first record and kept.
    PlotData waterfall(int w, PlotWindow& plot, long position, const ShownRecord& shown) {
        // Slots number the range from 1. For records 5 to 24 there are 20 slots and position 7 is
        // slot 3; readSlot goes the other way, 5 + 3 - 1 = 7, before looking up the record.
        WaterfallSource source;
        source.source = kDataSourceHistory;
        source.slotCount = static_cast<int32_t>(r_.to - r_.from + 1);
        source.shownSlot = static_cast<int32_t>(position - r_.from + 1);
        source.readSlot = [this](int32_t slot, int channel, ShownRecord& into) {
            loader_.loadRecordChannel(recordAtPosition(st_, r_.from + slot - 1), 1, channel, into);
        };
        // The band names follow the first trace, so a waterfall window must have at least one.
        const BinNames names =
            listBinNames(st_.gBinName, st_.limits.table, plot.traces().front(), shown.refTach);
        // The first record creates the window's entry and later records find the same one again,
        // which is how rows already read are kept.
        WaterfallPlot& rows = waterfalls_[w];
        PlotData data = rows.refresh(plot, shown, source, st_.limits.table, st_.displayPrefs, names);
        // insert succeeds once per window, so a problem that stays for the whole range is printed
        // once and not again for each record.
        if (!rows.problem().empty() && reported_.insert(w).second)
            std::cerr << "varnek-cli: " << rows.problem() << " (that record's row is left empty)\n";
        return data;
    }

    const PlotSet& set_;
    const Station& st_;
    const BatchRequest& r_;
    SlotLoader& loader_;
    TrendStore store_;
    std::map<int, WaterfallPlot> waterfalls_; // by window number
    std::set<int> reported_;
};

// Takes the image by value, so setting its resolution leaves the caller's picture as it was.
QByteArray pngOf(QImage image) {
    // 96 to the inch: the workbook shows each pixel as one.
    constexpr int kDotsPerMetre = 3780;
    // 96 dots per inch over 0.0254 metres per inch is 3779.5, rounded up to 3780.
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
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
    // Refused as a whole before anything is drawn; the range is not cut down to the records that
    // exist.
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
    // The order counts: the settings are confirmed, the report is started, and then it is asked
    // for the places that give the picture size.
    report.confirm(settingsOf(r));
    report.start();
    // Two loaders, because waterfall rows are read in the middle of drawing: the second one does
    // that, so the loader behind the shown record is not disturbed.
    SlotLoader loader(st.gProjectBase);
    SlotLoader rowLoader(st.gProjectBase);
    RecordPictures pictures(set, st, r, rowLoader);
    const PagePlaces places = report.places();
    std::vector<std::string> skipped;
    for (long position = r.from; position <= r.to; ++position) {
        // Made anew for each position, so nothing of an earlier record, or of one that failed
        // halfway, can show up in the next picture.
        ShownRecord shown;
        try {
            loader.loadRecord(recordAtPosition(st, position), 1, shown);
        } catch (const DamagedRecordError& e) {
            // Only damage to the record itself is tolerated; other exceptions end the report.
            // Captions keep the true positions, so with record 6 damaged "Record 5" is followed by
            // "Record 7".
            skipped.push_back(e.what());
            continue;
        }
        const QImage picture = pictures.draw(position, shown, {places.pictureWidth, places.pictureHeight});
        // Without a tach there is no speed to state, and the caption is made without one.
        const auto speed = st.gTachCount > 0 ? std::optional<double>(shown.speedRpm()) : std::nullopt;
        const std::string caption = pictureCaption(shown.view.index.TimeStamp, shown.view.index.Milliseconds,
                                                   speed, "Record " + std::to_string(position));
        // The size passed is the picture's own, which can be larger than the place asked for.
        report.addPicture(pngOf(picture), picture.width(), picture.height(), kReportScreen, caption);
    }
    // Records 5 to 24 with two skipped give 24 - 5 + 1 - 2 = 18 pictures.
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
    // Both checks come before the project is opened, and an existing output file is looked for
    // first.
    if (refuseExisting(r.out) || !picturesAvailable())
        return kExitFailure;
#ifdef VARNEK_CLI_PLOT
    // The offscreen windows live inside the project's scope, so the drawing is over before the
    // project is let go.
    return onInspectedProject(
        r.base, [&](Station& st) { return withOffscreenWindows([&] { return writeReport(r, st, out); }); });
#else
    (void)out;
    return kExitFailure;
#endif
}

} // namespace varnek::cli
