// varnek-cli: project tools (create, inspect, list history records and alarms, export, report, copy).

#include "AnalysisCommands.h"
#include "BatchReportCommand.h"
#include "Commands.h"
#include "DevicesCommand.h"
#include "FleetCommand.h"
#include "OverlapCommand.h"
#include "PlotCommands.h"
#include "PlotSetCommands.h"
#include "RangeArguments.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: varnek-cli COMMAND ...

  new BASE                 create a project at BASE from the station's template
  info [BASE]              header, configuration in force, history and alarm-log state of a project
                           (without BASE: the station's boot project, the template when there is none)
  alarms BASE              the alarm log, newest first
  records BASE [FROM TO]   one line per history record, oldest first; FROM and TO count positions
                           from the oldest record (1 = oldest)
  export gauge|stats|alarms BASE [--from S --to E] [--tach T] OUT
                           write the gauge values, the statistical report or the alarm log as the
                           text file OUT (an existing OUT is not replaced)
  report config BASE       write the configuration report BASE.cfg (replacing an earlier one)
  report batch BASE --plot-set K --from S --to E [--rows R --columns C --landscape] OUT.xlsx
                           draw the windows of plot set K for each record S to E (one picture per
                           record) and lay them out R x C per page, one worksheet per page, in the
                           new workbook OUT (.xls is written as .xlsx; an existing OUT is not replaced)
  copy entire BASE DEST    copy every file of the project to the new project DEST
  copy partial BASE DEST [--from S --to E]
                           make a new project DEST from a range of history records with the alarms
                           inside it and the project's configuration
  stats BASE [--from S --to E] [--tach T]
                           minimum, average, maximum and deviation of every channel and bin over a
                           range of records, one tab-separated row each
  overlap BASE [--from S --to E] [--tach T] [--step RPM] OUT
                           write the overlap file OUT (.olp): consecutive stored records cut into
                           blocks every RPM of speed change (default: the storage speed step)
  list BASE --plot spectrum|time --record N --channel C [--channel C2 ...] [--tach T]
       [--unit hz|kcpm|order] [--revs full|1|2|5|10] [--filter K] [--baseline] OUT
                           write the plot list file a plot window showing record N would write
                           (N counts from the oldest record; K is an order filter 1 to 6;
                           --baseline: with the stored baseline shown, as its own block)
  list BASE --plot spectrum --record N --channel C --cursor harmonic|sideband|peaks [--at LINE]
       [--spacing X] OUT
                           the spectrum's list file followed by the cursor list panel of that
                           mode: main cursor on line LINE, side bands X apart (in the x unit)
  fleet --broker HOST[:PORT] [--group G] [--once]
                           every station of group G (default Varnek) on the plant broker: online or
                           offline, channels, last values and active alarms, refreshed until
                           interrupted; --once listens a few seconds, prints the table and exits
  plot BASE --plot spectrum|time --record N --channel C [...] --png OUT [--size WxH]
                           draw that plot window's plot as the picture OUT (default 1000x600)
  list BASE --plot waterfall [--from S --to E] --channel C [--tach T] [--unit hz|kcpm|order] OUT
  plot BASE --plot waterfall [--from S --to E] --channel C [...] --png OUT [--size WxH]
                           the waterfall of records S to E (one row each, record E as the current
                           spectrum): its list file, or its picture
  list BASE --plot orbit --record N --channel X --channel Y [--revs N] [--filter K] [--runout] OUT
                           the orbit of a probe pair in record N (the list holds its waveforms)
  list BASE --plot bode|polar|strip|centreline [--from S --to E] --channel C [--channel C2 ...]
       [--tach T] [--runout] [--bin B ...] OUT
                           the trend list of the records S to E, oldest first (B: the Bode or
                           strip-chart bins drawn; default 3 and 4, or 1)
  plot BASE --plot orbit|centreline|polar|bode|strip ... --png OUT [--size WxH]
                           draw those plots as the picture OUT
  devices                  the capture devices the sound system knows (name, description, channels,
                           rates and formats), for settings.ini [frontend] device
  plotsets BASE            the five saved plot sets: each window's kind, channels, unit, scale,
                           options and position and size in twips
  baseline BASE            the stored baseline record: time, speeds and configuration summary

BASE is a project's folder and base name without extension (files BASE.vnk1 ...), DEST likewise.
S and E count positions from the oldest record (1 = oldest), as the export dialog does; without them
the whole history is taken. T is the tach reference 1 to 3 (1 also for a project without a tach).
Inspecting, exporting and copying never change a project's files; an existing DEST is not replaced.
The station folder is $VARNEK_HOME, else $XDG_DATA_HOME/varnek, else ~/.local/share/varnek.
Exit status: 0 done, 2 missing or damaged project, bad arguments, a broker not reached, or nothing
done (OUT or DEST exists).
)";

int usageError(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << "\n\n" << kUsage;
    return varnek::cli::kExitFailure;
}

std::optional<long> parsePosition(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

varnek::cli::RecordSpan spanOf(const varnek::cli::RangeArguments& a) {
    return {a.from, a.to, a.tach};
}

/// export, report, copy and stats.
int runAnalysisCommand(const std::vector<std::string>& args) {
    using namespace varnek::cli;
    const std::string& command = args[0];
    const std::string kind = args.size() > 1 ? args[1] : std::string();
    const bool exportKind = kind == "gauge" || kind == "stats" || kind == "alarms";
    const std::vector<std::string> rest(
        args.begin() + (command == "stats" ? 1 : std::min<std::size_t>(2, args.size())), args.end());
    if (command == "report") {
        if (kind == "batch")
            return runBatchReport(rest, std::cout);
        if (kind != "config" || rest.size() != 1)
            return usageError(
                "report needs: config BASE, or batch BASE --plot-set K --from S --to E OUT.xlsx");
        return runConfigReport(rest[0], std::cout);
    }
    if ((command == "export" && !exportKind) || (command == "copy" && kind != "entire" && kind != "partial"))
        return usageError("unknown kind of " + command + ": " + kind);
    const bool tachAllowed = command == "export" || command == "stats";
    const RangeArguments a = parseRangeArguments(rest, tachAllowed);
    if (!a.problem.empty())
        return usageError(a.problem);
    const auto& p = a.positionals;
    if (command == "stats") {
        if (p.size() != 1)
            return usageError("stats needs: BASE");
        return runStats(p[0], spanOf(a), std::cout);
    }
    if (command == "export") {
        if (p.size() != 2)
            return usageError("export needs: " + kind + " BASE OUT");
        return runExport(kind, p[0], spanOf(a), p[1], std::cout);
    }
    if (p.size() != 2)
        return usageError("copy needs: " + kind + " BASE DEST");
    if (kind == "entire") {
        if (a.from)
            return usageError("copy entire takes no record range");
        return runCopyEntire(p[0], p[1], std::cout);
    }
    return runCopyPartial(p[0], p[1], spanOf(a), std::cout);
}

} // namespace

int main(int argc, char** argv) {
    using namespace varnek::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    if (command == "new" && args.size() == 2)
        return runNew(args[1], std::cout);
    if (command == "info" && args.size() <= 2)
        return runInfo(args.size() == 2 ? std::optional<std::filesystem::path>(args[1]) : std::nullopt,
                       std::cout);
    if (command == "alarms" && args.size() == 2)
        return runAlarms(args[1], std::cout);
    if (command == "devices" && args.size() == 1)
        return runDevices(std::cout);
    if (command == "plotsets" && args.size() == 2)
        return runPlotSets(args[1], std::cout);
    if (command == "baseline" && args.size() == 2)
        return runBaseline(args[1], std::cout);
    if (command == "records" && (args.size() == 2 || args.size() == 4)) {
        std::optional<long> from, to;
        if (args.size() == 4) {
            from = parsePosition(args[2]);
            to = parsePosition(args[3]);
            if (!from || !to)
                return usageError("FROM and TO must be record positions of 1 or more");
            if (*from > *to)
                return usageError("FROM must not be after TO");
        }
        return runRecords(args[1], from, to, std::cout);
    }
    if (command == "overlap")
        return runOverlap(std::vector<std::string>(args.begin() + 1, args.end()), std::cout);
    if (command == "list")
        return runPlotList({args.begin() + 1, args.end()}, std::cout);
    if (command == "fleet")
        return runFleet({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (command == "plot")
        return runPlotPicture({args.begin() + 1, args.end()}, std::cout);
    if (command == "export" || command == "copy" || command == "stats" || command == "report")
        return runAnalysisCommand(args);
    return usageError("unknown command or wrong arguments: " + command);
}
