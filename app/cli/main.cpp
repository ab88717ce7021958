// varnek-cli: project tools (create, inspect, list history records and alarms, export, report, copy).

#include "AnalysisCommands.h"
#include "BatchReportCommand.h"
#include "Commands.h"
#include "ConfigCommands.h"
#include "DevicesCommand.h"
#include "FleetCommand.h"
#include "OverlapCommand.h"
#include "PlotCommands.h"
#include "PlotSetCommands.h"
#include "RangeArguments.h"
#include "RepeatedOptions.h"
#include "SeverityCommand.h"
#include "model/Numbering.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed on standard output by help and, after the problem, on standard error by usageError().
// The literal ends at the first closing parenthesis directly followed by a double quote, so the
// text itself must not hold that pair. Defaults and ranges quoted here are plain text: a change to
// them in the code has to be repeated by hand.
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
                           record, waterfalls over S to E) and lay them out R x C per A4 page, a
                           caption under each, one worksheet per page, in the new workbook OUT
                           (.xls is written as .xlsx; an existing OUT is not replaced)
  copy entire BASE DEST    copy every file of the project to the new project DEST
  copy partial BASE DEST [--from S --to E]
                           make a new project DEST from a range of history records with the alarms
                           inside it and the project's configuration
  stats BASE [--from S --to E] [--tach T]
                           minimum, average, maximum and deviation of every channel and bin over a
                           range of records, one tab-separated row each
  limits BASE [--from S --to E] [--tach T] [--bin B ...] [--alert W] [--danger D]
                           the limits the statistical report's Generate Limits would give over the
                           range, never stored: bins B ticked (default 1, Overall), alert and danger
                           limits at W and D deviations (default 2 and 4); what would change, then per
                           ticked bin LO-LO, LO, HI, HI-HI or why it would have none
  overlap BASE [--from S --to E] [--tach T] [--step RPM] OUT
                           write the overlap file OUT (.olp): consecutive stored records cut into
                           blocks every RPM of speed change (default: the storage speed step)
  list BASE --plot spectrum|time --record N --channel C [--channel C2 ...] [--tach T]
       [--unit hz|kcpm|order] [--revs full|1|2|5|10] [--filter K] [--baseline]
       [--scale instrument|auto|MIN:MAX] [--log] [--xrange LO:HI] OUT
                           write the plot list file a plot window showing record N would write
                           (N counts from the oldest record; up to eight channels; K is an order
                           filter 1 to 6; --baseline: with the stored baseline shown, as its own
                           block; --xrange: only the rows from LO to HI in the x unit, degrees
                           with --revs; --scale and --log shape the picture's y axis, as the
                           window's scale and log buttons do: --log on spectra only)
  list BASE --plot spectrum --record N --channel C --cursor harmonic|sideband|peaks [--at LINE]
       [--spacing X] OUT
                           the spectrum's list file followed by the cursor list panel of that
                           mode: main cursor on line LINE, side bands X apart (in the x unit)
  fleet --broker HOST[:PORT] [--group G] [--once]
                           every station of group G (default Varnek) on the plant broker: online or
                           offline, channels, last values and active alarms, refreshed until
                           interrupted; --once listens a few seconds, prints the table and exits
  plot BASE --plot spectrum|time --record N --channel C [...] --png OUT [--size WxH]
       [--scale instrument|auto|MIN:MAX] [--log] [--xrange LO:HI]
                           draw that plot window's plot as the picture OUT (default 1000x600);
                           the auto scale fits the values inside the x range shown
  list BASE --plot waterfall [--from S --to E] --channel C [--tach T] [--unit hz|kcpm|order] OUT
  plot BASE --plot waterfall [--from S --to E] --channel C [...] --png OUT [--size WxH]
                           the waterfall of records S to E (one row each, record E as the current
                           spectrum): its list file, or its picture
  list BASE --plot orbit --record N --channel X --channel Y [--revs N] [--filter K] [--runout] OUT
                           the orbit of a probe pair in record N (the list holds its waveforms)
  list BASE --plot bode|polar|strip|centreline [--from S --to E] --channel C [--channel C2 ...]
       [--tach T] [--runout] [--bin B ...] [--scale instrument|auto|MIN:MAX] OUT
                           the trend list of the records S to E, oldest first (B: the Bode or
                           strip-chart bins drawn; default 3 and 4, or 1; --scale: the Bode
                           plot's and the strip chart's y axis, as in the window)
  plot BASE --plot orbit|centreline|polar|bode|strip ... --png OUT [--size WxH]
                           draw those plots as the picture OUT
  config export BASE OUT.ini
                           the project's configuration as INI text (an existing OUT is not replaced)
  config show BASE         the same text on standard output
  config get BASE SECTION.KEY ...
                           single values, one a line ("channel 3.EuPerVolt")
  config import BASE IN.ini [--ignore-unknown] [--yes]
                           apply a configuration text with the configuration dialogs' rules: every
                           refused value is listed and nothing changes, else the configuration is
                           stored in a new slot; keys left out keep their values; an unknown key is
                           refused unless --ignore-unknown; --yes allows removing every tach from a
                           project with history. Refused while another program has the project open
  config set BASE 'SECTION.KEY=VALUE' ... [--yes]
                           the same for a few values
  config keys              every section and key with what it accepts and means
  devices                  the capture devices the sound system knows (name, description, channels,
                           rates and formats), for settings.ini [frontend] device
  plotsets BASE            the five saved plot sets: each window's kind, channels, unit, scale,
                           options and position and size in twips
  baseline BASE            the stored baseline record: time, speeds and configuration summary
  severity BASE --record N [--group 1|2] [--support rigid|flexible]
                           velocity RMS (10-1000 Hz, 2-1000 Hz below 600 RPM) and its zone A to D
                           for the machine class, and the condition indicators (true RMS, peak,
                           crest factor, kurtosis), of each bearing-housing channel of record N;
                           --group and --support override the project's machine class
  repair BASE              rebuild the history pointer (FifoPointer) of BASE.vnk1 from the records'
                           time stamps, when a damaged project's pointer disagrees with its records;
                           the old header is kept beside it as BASE.vnk1.before-repair

BASE is a project's folder and base name without extension (files BASE.vnk1 ...), DEST likewise.
S and E count positions from the oldest record (1 = oldest), as the export dialog does; without them
the whole history is taken. T is the tach reference 1 to 3 (1 also for a project without a tach).
Inspecting, exporting and copying never change a project's files; an existing DEST is not replaced.
An option is given once; --channel and --bin may come again, each time with another value.
The station folder is $VARNEK_HOME, else $XDG_DATA_HOME/varnek, else ~/.local/share/varnek.
Exit status: 0 done, 2 missing or damaged project, bad arguments, a broker not reached, refused
configuration values, a project another program has open, or nothing done (OUT or DEST exists).
)";

// Returns the exit status instead of ending the process, so a caller can refuse its arguments with
// a single return statement. Everything goes to standard error, which keeps standard output free
// for a command's own result when it is piped.
int usageError(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << "\n\n" << kUsage;
    return varnek::cli::kExitFailure;
}

// Empty for text that is no whole number and for values below 1, since the oldest record has
// position 1: "7" gives 7, "0" gives nothing. The caller cannot tell the two refusals apart.
std::optional<long> parsePosition(const std::string& text) {
    const auto value = varnek::cli::wholeNumber(text);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

// Fills the span by position, so the order from, to, tach has to match the members of RecordSpan.
// Callers test the parser's problem text first.
varnek::cli::RecordSpan spanOf(const varnek::cli::RangeArguments& a) {
    return {a.from, a.to, a.tach};
}

/// limits: the limit-generation options taken out, the rest parsed as a range.
int runLimitsCommand(const std::vector<std::string>& args) {
    using namespace varnek::cli;
    LimitChoices choices;
    std::vector<std::string> rest;
    // Starts at 1 because args[0] is the command name. The loop splits one list in two: with
    // "limits P --from 3 --bin 2 --to 9" the bin goes to choices and rest becomes "P --from 3 --to
    // 9", in the order given.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--bin" && a != "--alert" && a != "--danger") {
            rest.push_back(a);
            continue;
        }
        // The size test comes before the increment, so an option at the end of the line gets no
        // value and is refused below instead of reading past the end. Advancing i also keeps the
        // value from reaching rest as a positional. The reference a still names the option, as it
        // is bound to the element and not to i.
        const auto value = i + 1 < args.size() ? wholeNumber(args[++i]) : std::nullopt;
        if (a == "--bin") {
            // A missing value and a bin outside the range end in the same message. Its 10 is
            // written out and does not follow kBins by itself.
            if (!value || *value < 1 || *value > varnek::kBins)
                return usageError("--bin must be a bin 1 to 10");
            choices.bins.push_back(static_cast<int>(*value));
        } else if (!value || *value < 1 || *value > 99) {
            // Serves --alert and --danger alike, so the option's own name goes into the text. 99
            // still passes, 100 does not.
            return usageError(a + " must be a number of deviations 1 to 99");
        } else {
            (a == "--alert" ? choices.alert : choices.danger) = static_cast<int>(*value);
        }
    }
    // Parsed after the loop, when rest is free of the three limit options. The second argument
    // permits --tach, as tachAllowed does in runAnalysisCommand().
    const RangeArguments a = parseRangeArguments(rest, true);
    if (!a.problem.empty())
        return usageError(a.problem);
    if (a.positionals.size() != 1)
        return usageError("limits needs: BASE");
    return runLimits(a.positionals[0], spanOf(a), choices, std::cout);
}

/// export, report, copy and stats.
int runAnalysisCommand(const std::vector<std::string>& args) {
    using namespace varnek::cli;
    const std::string& command = args[0];
    // For stats this holds the project's base; the tests on kind below decide about the other
    // commands.
    const std::string kind = args.size() > 1 ? args[1] : std::string();
    const bool exportKind = kind == "gauge" || kind == "stats" || kind == "alarms";
    // Drops the command and, except for stats, the kind as well. The minimum keeps the start
    // inside the list: a bare "export" has size 1, so min(2, 1) skips one element and leaves rest
    // empty, while "export gauge P OUT" leaves "P OUT".
    const std::vector<std::string> rest(
        args.begin() + (command == "stats" ? 1 : std::min<std::size_t>(2, args.size())), args.end());
    // Handled before the range is parsed: a batch report has options of its own, such as
    // --plot-set and --rows, and runBatchReport() receives them untouched.
    if (command == "report") {
        if (kind == "batch")
            return runBatchReport(rest, std::cout);
        if (kind != "config" || rest.size() != 1)
            return usageError(
                "report needs: config BASE, or batch BASE --plot-set K --from S --to E OUT.xlsx");
        return runConfigReport(rest[0], std::cout);
    }
    // Tested before the range options, so that a mistyped kind is named first, whatever follows
    // it. With no kind at all the text after the colon is empty.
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
    // Report, stats and export have returned by now, so what is left is a copy, entire or partial
    // as checked above.
    if (p.size() != 2)
        return usageError("copy needs: " + kind + " BASE DEST");
    if (kind == "entire") {
        // An entire copy has no span to pass on, so a start position is refused instead of being
        // dropped without a word.
        if (a.from)
            return usageError("copy entire takes no record range");
        return runCopyEntire(p[0], p[1], std::cout);
    }
    return runCopyPartial(p[0], p[1], spanOf(a), std::cout);
}

} // namespace

int main(int argc, char** argv) {
    using namespace varnek::cli;
    // Leaves out the program's name, so args[0] is the command and everything from index 1 belongs
    // to it.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Has to come first: the lines below read args[0] and take args.begin() + 1, which need at
    // least one element.
    if (args.empty())
        return usageError("no command given");
    const std::string& command = args[0];
    // Help that was asked for is a result, so it goes to standard output with kExitOk; the same
    // text after a mistake goes to standard error with kExitFailure.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    // One check in front of the commands, so that none of them has to deal with a doubled option
    // such as two --from. The command name is left out of the list and put before the message
    // instead.
    if (const std::string problem = repeatedOptionProblem({args.begin() + 1, args.end()}); !problem.empty())
        return usageError(command + ": " + problem);
    // A command with a fixed argument count is matched by name and count together. On a wrong
    // count no later test matches either, and control falls to the last line: "new" without a base
    // ends there.
    if (command == "new" && args.size() == 2)
        return runNew(args[1], std::cout);
    // The optional type is spelled out because a string and std::nullopt have no common type for
    // the conditional operator.
    if (command == "info" && args.size() <= 2)
        return runInfo(args.size() == 2 ? std::optional<std::filesystem::path>(args[1]) : std::nullopt,
                       std::cout);
    if (command == "alarms" && args.size() == 2)
        return runAlarms(args[1], std::cout);
    // Takes any number of arguments here, because the subcommands differ in how many they need;
    // runConfig() sorts them out.
    if (command == "config")
        return runConfig({args.begin() + 1, args.end()}, std::cout);
    if (command == "devices" && args.size() == 1)
        return runDevices(std::cout);
    if (command == "plotsets" && args.size() == 2)
        return runPlotSets(args[1], std::cout);
    if (command == "baseline" && args.size() == 2)
        return runBaseline(args[1], std::cout);
    if (command == "repair" && args.size() == 2)
        return runRepair(args[1], std::cout);
    // Both positions or neither: with FROM alone there are three arguments, which do not match and
    // end in the message of the last line.
    if (command == "records" && (args.size() == 2 || args.size() == 4)) {
        std::optional<long> from, to;
        if (args.size() == 4) {
            from = parsePosition(args[2]);
            to = parsePosition(args[3]);
            // Runs before the test for empty values, so a position that is too large is called
            // that rather than being told to be 1 or more. The texts are examined again because
            // parsePosition() gives no reason for a refusal.
            for (const std::string& position : {args[2], args[3]})
                if (tooLargeNumber(position))
                    return usageError("the record position " + position + " is too large");
            if (!from || !to)
                return usageError("FROM and TO must be record positions of 1 or more");
            // Both values are known to be present here. Equal positions pass: "records P 5 5" asks
            // for one record.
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
    if (command == "severity")
        return runSeverity({args.begin() + 1, args.end()}, std::cout);
    if (command == "plot")
        return runPlotPicture({args.begin() + 1, args.end()}, std::cout);
    // These four share a function that tells them apart by args[0], so the whole list is handed
    // over, command included.
    if (command == "export" || command == "copy" || command == "stats" || command == "report")
        return runAnalysisCommand(args);
    if (command == "limits")
        return runLimitsCommand(args);
    // Reached for an unknown name and for a known one with the wrong number of arguments, hence
    // the double wording.
    return usageError("unknown command or wrong arguments: " + command);
}
