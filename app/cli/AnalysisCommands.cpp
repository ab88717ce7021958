/*
 * Runs the analysis subcommands through one shared frame, withProject, which opens the project for
 * inspection, hands its Station to a lambda and turns the way that lambda ends into an exit
 * status. A lambda that refuses prints its reason and throws Refused; other standard exceptions go
 * to reportFailure. The commands that depend on a tach store its number in the Station first,
 * because later steps take it from there. Span positions are turned into record ranges by
 * positions and chosenRange, which the statistics and limit commands share. Results go to the
 * caller's stream, while refusals and notes about skipped records go to standard error.
 */
#include "AnalysisCommands.h"

#include "Commands.h"
#include "ProjectInspection.h"
#include "analysis/AnalysisError.h"
#include "analysis/ConfigReport.h"
#include "analysis/EntireProjectCopy.h"
#include "analysis/ExportSpan.h"
#include "analysis/HistoryPositions.h"
#include "analysis/LimitChangeSummary.h"
#include "analysis/LimitGeneration.h"
#include "analysis/LimitGenerationChoices.h"
#include "analysis/PartialProjectCopy.h"
#include "analysis/ProjectDestination.h"
#include "analysis/SeverityStatistics.h"
#include "analysis/Statistics.h"
#include "analysis/StatisticsGrid.h"
#include "analysis/TextExport.h"
#include "model/Clock.h"
#include "model/ConfigDerivation.h"
#include "model/ConsoleMessages.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "model/TextViewer.h"
#include "storage/ProjectSnapshot.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <ostream>

namespace varnek::cli {

namespace {

/// Why a command stopped without doing its work; the message has been printed.
struct Refused {};

/// Runs a command on a project read without changing it; every failure is reported with status 2.
template <typename Body> int withProject(const std::filesystem::path& base, Body body) {
    // Declared ahead of the project so that it outlives it, and outside the try so that it still
    // exists while a handler runs.
    ConsoleMessages messages(std::cerr);
    try {
        ProjectInspection project(base, messages);
        body(project.station(), messages);
        // Whatever the body returns is ignored: returning normally means success, so a body has to
        // throw to get status 2.
        return kExitOk;
    } catch (const Refused&) {
    } catch (const std::exception&) {
        // The call receives no exception object, so it must stay inside the handler, where the
        // exception is still the current one.
        return reportFailure();
    }
    return kExitFailure;
}

/// The record positions asked for, or the whole history.
std::pair<long, long> positions(const Station& st, const RecordSpan& span) {
    // Testing `from` alone is enough because a span has both ends or neither. With neither given
    // and 250 records in the history the result is {1, 250}.
    if (span.from)
        return {*span.from, *span.to};
    return {1, historyRecordCount(st)};
}

// Tach 1 stands in when the span names none. This has to run before exportTach and before gRefTach
// is read for severities or limits.
void chooseTach(Station& st, const RecordSpan& span) {
    st.gRefTach = static_cast<int16_t>(span.tach.value_or(1));
}

bool runQuietly(SteppedOperation& op) {
    ProgressReport none;
    return runToEnd(op, none);
}

} // namespace

int runExport(const std::string& kind, const std::filesystem::path& projectBase, const RecordSpan& span,
              const std::filesystem::path& file, std::ostream& out) {
    // Gauge is also what an unknown word becomes, so a caller that wants to refuse one must do so
    // before this point.
    AsciiType type = AsciiType::Gauge;
    if (kind == "stats")
        type = AsciiType::Statistics;
    else if (kind == "alarms")
        type = AsciiType::AlarmLog;
    return withProject(projectBase, [&](Station& st, UserMessages& messages) {
        chooseTach(st, span);
        // The alarm log export goes ahead without this step; gauge and statistics exports need it
        // before the operation is started.
        if (type != AsciiType::AlarmLog)
            exportTach(st);
        const auto [from, to] = positions(st, span);
        // With an error code, is_directory answers false for a path that does not exist or cannot
        // be examined instead of throwing, so such a path goes on to startTextExport.
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            std::cerr << "varnek-cli: " << file.string()
                      << " is a folder; give the name of the file to write\n";
            throw Refused{};
        }
        SystemClock clock;
        // The operation comes back empty when the file exists and was not to be replaced. The
        // clock is declared before it and so is destroyed after it.
        auto op = startTextExport(st, type, from, to, file, clock, messages);
        if (!op) {
            std::cerr << "varnek-cli: " << file.string() << " exists; nothing was written\n";
            throw Refused{};
        }
        runQuietly(*op);
        // The null viewer lets the export's closing step run as usual although there is no window
        // to show the text in.
        NullTextViewer viewer;
        showTextExport(file, viewer, messages);
        out << "Wrote " << file.string() << '\n';
    });
}

int runConfigReport(const std::filesystem::path& projectBase, std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages&) {
        SystemClock clock;
        NullTextViewer viewer;
        const auto file = ConfigReport(st, clock, viewer); // written first: no line for a failed report
        out << "Wrote " << file.string() << '\n';
    });
}

int runCopyEntire(const std::filesystem::path& projectBase, const std::filesystem::path& destination,
                  std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages& messages) {
        // An empty result means the destination was turned down. From here on the returned base is
        // used, not the argument, so the message names the place really written to.
        const auto target = ConfirmProjectDestination(st, destination, messages);
        if (!target) {
            std::cerr << "varnek-cli: nothing was copied\n";
            throw Refused{};
        }
        SaveEntireFiles op(st, *target);
        runQuietly(op);
        out << "Copied " << projectBase.string() << " to " << target->string() << '\n';
    });
}

int runCopyPartial(const std::filesystem::path& projectBase, const std::filesystem::path& destination,
                   const RecordSpan& span, std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages& messages) {
        const auto [from, to] = positions(st, span);
        const auto target = ConfirmProjectDestination(st, destination, messages);
        if (!target) {
            std::cerr << "varnek-cli: nothing was copied\n";
            throw Refused{};
        }
        SavePartialProject op(st, from, to, *target);
        runQuietly(op);
        // The counts are read from the operation after it has run; before that they could not
        // describe the finished copy.
        out << "Copied " << op.recordsCopied() << " records and " << op.alarmsCopied() << " alarm entries to "
            << target->string() << '\n';
    });
}

namespace {

/// The records of the span as the export dialog chooses them.
RecordRange chosenRange(const Station& st, const RecordSpan& span) {
    // Positions count by age, while the returned range holds records in up to two runs, run1
    // followed by run2.
    const auto [from, to] = positions(st, span);
    const HistoryFileReader files(st.gProjectBase);
    return exportSpan(st, files, from, to).range;
}

/// The statistics of the span, as the report window counts them; the damaged records left out are added
/// to `skipped` when given.
BinStatistics rangeStatistics(Station& st, const RecordSpan& span,
                              std::vector<std::string>* skipped = nullptr) {
    // The last record comes from run2 when that run holds anything, otherwise from run1. With run1
    // from 90 to 100 and run2 from 1 to 20 the statistics go from record 90 to record 20; with
    // run2 empty they end at 100.
    const RecordRange range = chosenRange(st, span);
    int32_t first = indexPosition(range.run1.first);
    int32_t last = indexPosition(range.run2.count() > 0 ? range.run2.last : range.run1.last);
    return computeStatistics(st, first, last, skipped);
}

} // namespace

int runStats(const std::filesystem::path& projectBase, const RecordSpan& span, std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages&) {
        chooseTach(st, span);
        exportTach(st);
        std::vector<std::string> skipped;
        const StatisticsGrid grid = BuildStatisticsGrid(st, rangeStatistics(st, span, &skipped));
        // Generic because the bin grid and the severity rows are printed by the same code. The tab
        // goes before each cell but the first, so a row has no trailing tab.
        auto print = [&out](const auto& rows) {
            for (const auto& row : rows) {
                for (std::size_t col = 0; col < row.size(); ++col)
                    out << (col ? "\t" : "") << row[col];
                out << '\n';
            }
        };
        print(grid.cells);
        // The severity group follows the bin rows, after an empty line, so the rows stay where they were.
        std::vector<std::string> damaged; // the same records the counts skipped, or fewer
        // Works on the same span and tach as the bin counts above, so both groups describe the
        // same records.
        const SeverityRangeResult severity = severityStatistics(
            st.gProjectBase, chosenRange(st, span), st.gRefTach, projectMachineClass(st), &damaged);
        // Without severity rows neither the empty line nor the title is printed, and the output
        // ends with the bins.
        if (const auto rows = severityRows(severity, st.gConfig.chan); !rows.empty()) {
            out << '\n' << severityTitle(severity.machine) << '\n';
            print(rows);
        }
        // Whole lines are compared, so a record both passes report in the same words is listed
        // once: {A, B} joined with {B, C} gives A, B, C.
        for (const std::string& line : damaged)
            if (std::find(skipped.begin(), skipped.end(), line) == skipped.end())
                skipped.push_back(line);
        if (!skipped.empty())
            std::cerr << "varnek-cli: " << skippedRecordsText(skipped, "\n") << '\n';
    });
}

int runLimits(const std::filesystem::path& projectBase, const RecordSpan& span, const LimitChoices& choices,
              std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages& messages) {
        chooseTach(st, span);
        exportTach(st);
        const BinStatistics stats = rangeStatistics(st, span);
        // The dialog's rules, as the window applies them before GenerateLimits.
        LimitGenerationChoices dialog(st);
        // An empty list keeps the ticks the dialog starts with. Otherwise the bins are cleared
        // first, so that a list of 2 and 5 leaves exactly those two ticked.
        if (!choices.bins.empty()) {
            for (int b = 1; b <= kBins; ++b)
                dialog.setBinChecked(b, false);
            for (int b : choices.bins)
                dialog.setBinChecked(b, true);
        }
        // Both numbers go through the dialog's setters, which may correct them, so GenerateLimits
        // works from what accept returns and not from the raw choices.
        dialog.setDanger(choices.danger, messages);
        dialog.setWarning(choices.alert, messages);
        const GeneratedLimits generated = GenerateLimits(st, stats, dialog.accept());
        std::string summary = limitChangeSummary(st, generated);
        // The summary's line ends lose their carriage returns here, leaving plain newlines for the
        // console.
        std::erase(summary, '\r');
        out << summary << "\nNothing is stored: the statistical report's Generate Limits stores them.\n";
        out << "Chnl\tBand\tLO-LO\tLO\tHI\tHI-HI\n";
        const int t = st.gRefTach;
        for (const TickedBin& b : generated.ticked) {
            out << b.channel << '\t' << shownBandName(st, b.channel, b.bin, t);
            // A bin without new limits gets its reason in the third column and no level columns;
            // the continue keeps its limits from being read.
            if (b.outcome != BinOutcome::NewLimits) {
                out << "\t" << outcomeReason(b.outcome) << '\n';
                continue;
            }
            // The order matches the header row: LO-LO, LO, HI, HI-HI. The four are formatted in
            // one call so that they can share a number format.
            const std::array<double, kLevels> values{generated.limits.limit(b.channel, b.bin, LoLo, t),
                                                     generated.limits.limit(b.channel, b.bin, Lo, t),
                                                     generated.limits.limit(b.channel, b.bin, Hi, t),
                                                     generated.limits.limit(b.channel, b.bin, HiHi, t)};
            for (const std::string& v : FormatValuesAlike(values))
                out << '\t' << v;
            out << '\n';
        }
    });
}

} // namespace varnek::cli
