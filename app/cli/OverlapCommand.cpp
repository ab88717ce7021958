/*
 * Makes an overlap file from a span of history records and sums it up in one line.
 * parseOverlapArguments takes --step for itself and leaves the rest to the shared range parser.
 * chooseOverlap then writes range, tach and step into the Station, which is all that
 * OverlapProcessing is given, so it must run before the processing is built. A problem with the
 * arguments, the step or the pairing returns before save() is called.
 */
#include "OverlapCommand.h"

#include "Commands.h"
#include "ProjectInspection.h"
#include "RangeArguments.h"
#include "analysis/ExportRange.h"
#include "analysis/HistoryPositions.h"
#include "analysis/OverlapProcessing.h"
#include "analysis/OverlapStepRule.h"
#include "model/ConsoleMessages.h"
#include "model/Format.h"
#include "model/RecordDamage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <ostream>

namespace varnek::cli {

namespace {

struct OverlapArguments {
    RangeArguments range;
    std::optional<float> step;
};

/// Takes --step RPM out of the words; the rest are range arguments.
OverlapArguments parseOverlapArguments(const std::vector<std::string>& args) {
    OverlapArguments a;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--step") {
            rest.push_back(args[i]);
            continue;
        }
        float value = 0.0f;
        const std::string text = i + 1 < args.size() ? args[++i] : std::string();
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole word must be a number: 1.5x parses as 1.5 but leaves end at the x and is
        // refused. from_chars also accepts inf and nan, which isfinite rejects, and a --step in
        // last place arrives here as empty text.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            value < 0.0f) {
            a.range.problem = "--step must be a speed step of 0 RPM or more";
            return a;
        }
        a.step = value;
    }
    a.range = parseRangeArguments(rest, true);
    // An earlier problem is kept; the count of plain words is judged only when the range parser
    // found none.
    if (a.range.problem.empty() && a.range.positionals.size() != 2)
        a.range.problem = "overlap needs: BASE OUT";
    return a;
}

int failed(const std::string& message) {
    std::cerr << "varnek-cli: " << message << '\n';
    return kExitFailure;
}

/// The reference tach's speeds of the records of `range` (damaged records left out).
std::vector<double> rangeSpeeds(ProjectInspection& project, const RecordRange& range, int tach) {
    std::vector<double> speeds;
    // Positions in the range count from 1, and so do tachs, hence the minus one below. The tach
    // must lie in 1 to kMaxTachs, which chooseOverlap ensures by clamping.
    for (int64_t k = 1; k <= range.count(); ++k) {
        const HistoryIndex index = project.history().ReadIndex(range.record(k));
        if (!recordDamage(index))
            speeds.push_back(index.Speed[static_cast<std::size_t>(tach - 1)]);
    }
    return speeds;
}

/// Chooses the range, the tach and the speed step on the station as the history dialog does. Returns
/// the problem with the step ("" when it may be used).
std::string chooseOverlap(ProjectInspection& project, const OverlapArguments& a) {
    Station& st = project.station();
    const long from = a.range.from.value_or(1);
    const long to = a.range.to.value_or(historyRecordCount(st));
    const RecordRange range = ExportRange(st, from, to);
    st.gSelStartPos = indexPosition(range.record(1));
    st.gSelEndPos = indexPosition(range.record(range.count()));
    st.gRefTach = static_cast<int16_t>(a.range.tach.value_or(1));
    // The dialog offers the storage speed step in whole RPM.
    st.gBoxcarRPM = a.step.value_or(std::round(st.gDeltaSpeedRpm));
    const int tach = std::clamp<int>(st.gRefTach, 1, kMaxTachs);
    // The limit depends on the speeds the chosen records hold for this tach, so range and tach
    // must be settled first.
    const double smallest = smallestOverlapStep(st.gConfig.acq, rangeSpeeds(project, range, tach));
    if (overlapStepAllowed(st.gBoxcarRPM, smallest))
        return {};
    return "--step is finer than any spectrum shows: give 0 or at least " + FormatValue(smallest) +
           " RPM (one spectral line, or a thousandth of the speeds these records span)";
}

} // namespace

int runOverlap(const std::vector<std::string>& args, std::ostream& out) {
    const OverlapArguments a = parseOverlapArguments(args);
    if (!a.range.problem.empty())
        return failed(a.range.problem);
    const std::filesystem::path base = a.range.positionals[0];
    const std::filesystem::path file = a.range.positionals[1];
    // Checked before the project is opened, so a refused name costs no processing.
    if (std::filesystem::exists(file))
        return failed(file.string() + " exists; nothing was written");
    ConsoleMessages messages(std::cerr);
    try {
        ProjectInspection project(base, messages);
        Station& st = project.station();
        if (const std::string problem = chooseOverlap(project, a); !problem.empty())
            return failed(problem);
        OverlapProcessing overlap(st);
        ProgressReport quiet;
        runToEnd(overlap, quiet);
        // Whether a pair exists is asked after the run; returning here skips save().
        if (!overlap.pairFound())
            return failed(OverlapProcessing::kNoPairMessage);
        overlap.save(file);
        const OverlapPlan& plan = overlap.plan();
        out << "Wrote " << file.string() << ": " << plan.records << " records, " << plan.pairs
            << " usable pairs, " << plan.steps.size() << " steps\n";
        // Skipped records do not fail the command; they are named on standard error, apart from
        // the summary line.
        if (!plan.skipped.empty())
            std::cerr << "varnek-cli: " << skippedRecordsText(plan.skipped, "\n") << '\n';
        return kExitOk;
    } catch (const DecodeError& e) {
        return failed(std::string("damaged project: ") + e.what());
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}

} // namespace varnek::cli
