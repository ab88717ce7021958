/*
 * Answers the severity command: parses the words into a request, loads one stored record and
 * prints two lines of text for a channel that has a reading. The machine class comes from the
 * project's machine file, and --group and --support replace its parts for this run. Usage problems
 * go to the error stream before the project is opened; a record beyond the history is thrown as an
 * AnalysisError from inside onInspectedProject().
 */
#include "SeverityCommand.h"

#include "Commands.h"
#include "PlotOutput.h"
#include "RangeArguments.h"
#include "acquisition/BlockSeverity.h"
#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "display/SlotLoader.h"
#include "model/TextHelpers.h"
#include "storage/MachineFile.h"

#include <iostream>
#include <optional>

namespace varnek::cli {

namespace {

struct SeverityRequest {
    std::string base;
    // 0 stands for not given, which works because parse() accepts positions from 1 up.
    long record = 0;
    // Left empty, the value from the machine file holds.
    std::optional<MachineGroup> group;
    std::optional<MachineSupport> support;
};

constexpr const char* kSeverityUsage =
    "severity needs: BASE --record N [--group 1|2] [--support rigid|flexible]";

int severityUsage(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << "\n" << kSeverityUsage << '\n';
    return kExitFailure;
}

/// A problem text, empty when the arguments are usable.
std::string parse(const std::vector<std::string>& args, SeverityRequest& r) {
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word with a single dash, such as -5, counts as a positional.
        if (a.rfind("--", 0) != 0) {
            positionals.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--record") {
            const auto n = wholeNumber(v);
            if (r.record != 0)
                return "--record is given twice";
            if (!n || *n < 1)
                return "--record must be a record position of 1 or more";
            r.record = *n;
        } else if (a == "--group") {
            if (r.group)
                return "--group is given twice";
            if (v != "1" && v != "2")
                return "--group must be 1 or 2";
            r.group = v == "1" ? MachineGroup::Large : MachineGroup::Medium;
        } else if (a == "--support") {
            if (r.support)
                return "--support is given twice";
            if (v != "rigid" && v != "flexible")
                return "--support must be rigid or flexible";
            r.support = v == "rigid" ? MachineSupport::Rigid : MachineSupport::Flexible;
        } else {
            return "unknown option " + a;
        }
    }
    if (positionals.size() != 1)
        return positionals.empty() ? "BASE is needed" : "only one BASE is taken";
    if (r.record == 0)
        return "--record N is needed";
    r.base = positionals.front();
    return {};
}

} // namespace

int runSeverity(const std::vector<std::string>& args, std::ostream& out) {
    SeverityRequest r;
    if (const std::string problem = parse(args, r); !problem.empty())
        return severityUsage(problem);
    return onInspectedProject(r.base, [&](Station& st) {
        // Loaded first and then overridden field by field, so giving --group alone keeps the
        // stored support. The change stays in this local copy.
        MachineClass machine = MachineFile(st.gProjectBase).load();
        if (r.group)
            machine.group = *r.group;
        if (r.support)
            machine.support = *r.support;
        const long count = historyRecordCount(st);
        // Checked before recordAtPosition() so that the message can name the count; with 12
        // records, --record 12 passes and 13 throws.
        if (r.record > count)
            throw AnalysisError("record " + std::to_string(r.record) +
                                " is not in the history, which holds " + std::to_string(count) + " records");
        ShownRecord shown;
        // The severity command has no --tach option, so the record is loaded for tach 1.
        SlotLoader(st.gProjectBase).loadRecord(recordAtPosition(st, r.record), 1, shown);
        BlockSeverity severity;
        const auto readings = severity.read(shown.view.config, shown.time, shown.speedRpm(), machine);
        // A record without readings is a normal answer, and the exit code stays kExitOk.
        if (readings.empty())
            out << "record " << r.record << " has no bearing-housing vibration channel\n";
        for (const ChannelSeverity& reading : readings) {
            out << severityLine(reading, machine) << '\n';
            const auto units =
                trimRight(shown.view.config.chan.Units[static_cast<std::size_t>(reading.channel)]);
            out << indicatorLine(reading, units) << '\n';
        }
        return kExitOk;
    });
}

} // namespace varnek::cli
