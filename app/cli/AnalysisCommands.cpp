#include "AnalysisCommands.h"

#include "Commands.h"
#include "ProjectInspection.h"
#include "analysis/AnalysisError.h"
#include "analysis/ConfigReport.h"
#include "analysis/EntireProjectCopy.h"
#include "analysis/ExportSpan.h"
#include "analysis/HistoryPositions.h"
#include "analysis/PartialProjectCopy.h"
#include "analysis/ProjectDestination.h"
#include "analysis/Statistics.h"
#include "analysis/StatisticsGrid.h"
#include "analysis/TextExport.h"
#include "model/Clock.h"
#include "model/ConsoleMessages.h"
#include "model/RecordDamage.h"
#include "model/TextViewer.h"
#include "storage/ProjectSnapshot.h"

#include <iostream>
#include <ostream>

namespace varnek::cli {

namespace {

/// Why a command stopped without doing its work; the message has been printed.
struct Refused {};

/// Runs a command on a project read without changing it; every failure is reported with status 2.
template <typename Body> int withProject(const std::filesystem::path& base, Body body) {
    ConsoleMessages messages(std::cerr);
    try {
        ProjectInspection project(base, messages);
        body(project.station(), messages);
        return kExitOk;
    } catch (const Refused&) {
    } catch (const std::exception&) {
        return reportFailure();
    }
    return kExitFailure;
}

/// The record positions asked for, or the whole history.
std::pair<long, long> positions(const Station& st, const RecordSpan& span) {
    if (span.from)
        return {*span.from, *span.to};
    return {1, historyRecordCount(st)};
}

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
    AsciiType type = AsciiType::Gauge;
    if (kind == "stats")
        type = AsciiType::Statistics;
    else if (kind == "alarms")
        type = AsciiType::AlarmLog;
    return withProject(projectBase, [&](Station& st, UserMessages& messages) {
        chooseTach(st, span);
        if (type != AsciiType::AlarmLog)
            exportTach(st);
        const auto [from, to] = positions(st, span);
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            std::cerr << "varnek-cli: " << file.string()
                      << " is a folder; give the name of the file to write\n";
            throw Refused{};
        }
        SystemClock clock;
        auto op = startTextExport(st, type, from, to, file, clock, messages);
        if (!op) {
            std::cerr << "varnek-cli: " << file.string() << " exists; nothing was written\n";
            throw Refused{};
        }
        runQuietly(*op);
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
        out << "Copied " << op.recordsCopied() << " records and " << op.alarmsCopied() << " alarm entries to "
            << target->string() << '\n';
    });
}

int runStats(const std::filesystem::path& projectBase, const RecordSpan& span, std::ostream& out) {
    return withProject(projectBase, [&](Station& st, UserMessages&) {
        chooseTach(st, span);
        exportTach(st);
        const auto [from, to] = positions(st, span);
        const HistoryFileReader files(st.gProjectBase);
        const ExportSpan chosen = exportSpan(st, files, from, to);
        const RecordRange& range = chosen.range;
        int32_t first = indexPosition(range.run1.first);
        int32_t last = indexPosition(range.run2.count() > 0 ? range.run2.last : range.run1.last);
        std::vector<std::string> skipped;
        const StatisticsGrid grid = BuildStatisticsGrid(st, computeStatistics(st, first, last, &skipped));
        for (const auto& row : grid.cells) {
            for (std::size_t col = 0; col < row.size(); ++col)
                out << (col ? "\t" : "") << row[col];
            out << '\n';
        }
        if (!skipped.empty())
            std::cerr << "varnek-cli: " << skippedRecordsText(skipped, "\n") << '\n';
    });
}

} // namespace varnek::cli
