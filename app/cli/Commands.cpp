/*
 * Implements the basic project subcommands on two frames. withInspection opens an existing project
 * for reading and serves the info, alarm and record listings; withStationProject opens a full
 * Project in the station's folder and serves creation and the summary of the boot project. Both
 * print failures to standard error and return the exit status, and printSummary gives the two the
 * same output. The repair command uses neither frame, because it works on the project's files
 * through repairFifoPointer and has its own handler.
 */
#include "Commands.h"

#include "ProjectInspection.h"
#include "ProjectSummary.h"
#include "analysis/AnalysisError.h"
#include "analysis/ExportRange.h"
#include "model/ConsoleMessages.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "storage/FifoPointerRepair.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "storage/ProjectSnapshot.h"
#include "storage/StationFolder.h"

#include <iomanip>
#include <iostream>
#include <ostream>

namespace varnek::cli {

namespace {

/// Runs a command on an inspected project; a missing or damaged project is reported with status 2.
template <typename Body> int withInspection(const std::filesystem::path& base, Body body) {
    ConsoleMessages messages(std::cerr);
    // Just the four types caught below become status 2; another exception leaves this function.
    // DecodeError gets the words "damaged project" added, while the other three are printed as
    // they are.
    try {
        ProjectInspection project(base, messages);
        body(project);
        return kExitOk;
    } catch (const DamagedProjectError& e) {
        std::cerr << "varnek-cli: " << e.what() << '\n';
    } catch (const StorageError& e) {
        std::cerr << "varnek-cli: " << e.what() << '\n';
    } catch (const DecodeError& e) {
        std::cerr << "varnek-cli: damaged project: " << e.what() << '\n';
    } catch (const AnalysisError& e) {
        std::cerr << "varnek-cli: " << e.what() << '\n';
    }
    return kExitFailure;
}

void printSummary(Station& st, std::ostream& out) {
    printHeader(st, out);
    printConfiguration(st, out);
    printHistoryState(st, out);
    printAlarmLogState(st, out);
}

/// Opens a project of the station (creating it where the station would) and prints its summary.
template <typename Open> int withStationProject(UserMessages& messages, std::ostream& out, Open open) {
    try {
        // The Station comes first because the project works on it and must be destroyed before it.
        Station st;
        Project project(st, StationFolder::fromEnvironment(), messages);
        // A false result ends the command without a summary. Nothing is printed here in that case,
        // so the reason has to come through the messages object.
        if (!open(project))
            return kExitFailure;
        printSummary(st, out);
        // Closing happens inside the try and before success is returned, so an exception from it
        // gives status 2 even though the summary is already printed.
        project.close();
        return kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "varnek-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}

// A damaged index is recognised first and its line gives the position, the record number and the
// reason, so its doubtful fields are not formatted.
std::string recordLine(long position, int32_t number, const HistoryIndex& index, int tachs) {
    if (const auto why = recordDamage(index))
        return formatNumber(static_cast<double>(position), "#####0") + "  " +
               damagedRecordLine("history record", number, *why);
    std::string line = formatNumber(static_cast<double>(position), "#####0") + "  #" +
                       formatNumber(number, "######0") + "  " + dateTimeText(index.TimeStamp) + " . " +
                       formatNumber(index.Milliseconds, "000") + "  rpm";
    // At least one speed is shown, even for a station without tachs: a count of 0 or 1 prints
    // Speed[0], a count of 2 prints Speed[0] and Speed[1]. The count must not exceed the size of
    // that array.
    for (int t = 0; t < std::max(tachs, 1); ++t)
        line += " " + formatNumber(index.Speed[static_cast<std::size_t>(t)], "####0.0");
    line += "  block " + std::to_string(index.BlockNumber) + "  config " + std::to_string(index.ConfigSlot);
    return line;
}

} // namespace

int runNew(const std::filesystem::path& projectBase, std::ostream& out) {
    ConsoleMessages messages(std::cerr);
    const std::string name = projectBase.filename().string();
    // The name is empty for a path that ends in a separator, so "plant/" is refused, as is
    // "plant/..".
    if (name.empty() || name == "." || name == "..") {
        std::cerr << "varnek-cli: \"" << projectBase.string()
                  << "\" names no project: give a folder and a project name, e.g. plant/pump\n";
        return kExitFailure;
    }
    // The header file alone decides whether a project exists; other files with the same base name
    // do not count.
    if (std::filesystem::exists(projectFile(projectBase, kHeaderFile))) {
        std::cerr << "varnek-cli: a project already exists at " << projectBase.string() << '\n';
        return kExitFailure;
    }
    // A bare name such as "pump" has no parent path and is accepted, which places the project in
    // the current folder.
    if (!projectBase.parent_path().empty() && !std::filesystem::is_directory(projectBase.parent_path())) {
        std::cerr << "varnek-cli: no such folder: " << projectBase.parent_path().string() << '\n';
        return kExitFailure;
    }
    // The checks above stand outside this call, so a refused name leaves no Station or Project
    // behind.
    return withStationProject(messages, out, [&](Project& p) { return p.OpenProject(projectBase, true); });
}

int runInfo(const std::optional<std::filesystem::path>& projectBase, std::ostream& out) {
    // A named project is only inspected, while the boot project is really opened, which can create
    // it.
    if (projectBase)
        return withInspection(*projectBase, [&](ProjectInspection& p) { printSummary(p.station(), out); });
    ConsoleMessages messages(std::cerr);
    return withStationProject(messages, out, [](Project& p) { return p.StartStation(); });
}

int runAlarms(const std::filesystem::path& projectBase, std::ostream& out) {
    return withInspection(projectBase, [&](ProjectInspection& p) {
        const auto rows = p.alarmLog().ListAlarms();
        if (rows.empty()) {
            out << "**** No Alarm Records exist in Alarm Log File. ****\n";
            return;
        }
        out << "Time\tChnl\tTach\tInstrument Name\tSpectral Band\tAlarm\tValue\n";
        // For a damaged row the time column carries the text to show, so it is printed alone,
        // without tabs.
        for (const AlarmRow& r : rows)
            if (r.damaged)
                out << r.time << '\n';
            else
                out << r.time << '\t' << r.channel << '\t' << r.tach << '\t' << r.instrument << '\t' << r.band
                    << '\t' << r.alarm << '\t' << r.value << '\n';
    });
}

int runRecords(const std::filesystem::path& projectBase, std::optional<long> from, std::optional<long> to,
               std::ostream& out) {
    return withInspection(projectBase, [&](ProjectInspection& p) {
        // The list holds record numbers sorted by age, so position 1, the oldest record, is at
        // index 0.
        const auto order = p.history().recordsInAgeOrder();
        const long count = static_cast<long>(order.size());
        if (from && to)
            ExportRange(p.station(), *from, *to); // positions outside the history are refused as export's
        // With one end given, the other is filled in and the given one is held inside the history:
        // for 100 records, a `to` of 250 becomes 100 and a `from` of 0 becomes 1. A `from` beyond
        // the end prints no lines.
        const long first = std::max(1L, from.value_or(1));
        const long last = std::min(count, to.value_or(count));
        for (long pos = first; pos <= last; ++pos) {
            const int32_t n = order[static_cast<std::size_t>(pos - 1)];
            out << recordLine(pos, n, p.history().ReadIndex(n), p.station().gTachCount) << '\n';
        }
        if (count == 0)
            out << "The history holds no records.\n";
    });
}

int runRepair(const std::filesystem::path& projectBase, std::ostream& out) {
    try {
        const FifoPointerRepair r = repairFifoPointer(projectBase);
        // An empty path for the kept header is the sign that the pointer already agreed, since a
        // copy is made only when the header is rewritten.
        if (r.keptHeader.empty()) {
            out << "FifoPointer " << r.before << " of " << r.header.string()
                << " agrees with the records' time stamps; nothing was changed.\n";
            return kExitOk;
        }
        // A history without records ends with pointer 0, shown for example as "3 -> 0 (no
        // record)".
        out << "FifoPointer of " << r.header.string()
            << " rebuilt from the records' time stamps: " << r.before << " -> " << r.after
            << (r.after == 0 ? " (no record)" : "") << "\nThe old header is kept as " << r.keptHeader.string()
            << ".\n";
        return kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "varnek-cli: " << e.what() << "\nNothing was changed.\n";
        return kExitFailure;
    }
}

} // namespace varnek::cli
