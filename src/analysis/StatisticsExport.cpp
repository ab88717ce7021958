/*
 * Produces a text report of bin statistics and severity for a range of history records, in steps.
 * The constructor resolves the range and prepares two passes over the same records. Stepping runs
 * the counts to their end, then the severity, and only then formats both results and commits them
 * as one file. Cancellation or an exception discards the output instead. The station is shared
 * throughout: it supplies the configuration and the cancel flag.
 */
#include "analysis/StatisticsExport.h"

#include "analysis/ExportText.h"
#include "analysis/HistoryPositions.h"
#include "analysis/StatisticsGrid.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/TextReport.h"

namespace varnek {

namespace {

// Runs in the constructor's initializer list, so a bad tach reference or range throws before
// either pass or the output file exists.
ExportSpan checkedSpan(const Station& st, int64_t from, int64_t to) {
    exportTach(st);
    const HistoryFileReader files(st.gProjectBase);
    return exportSpan(st, files, from, to);
}

} // namespace

std::string statisticsReportText(const Station& st, const ExportSpan& span, const BinStatistics& stats,
                                 double now) {
    const int tach = st.gRefTach;
    std::string tachName = "No Tach Found";
    // The tach number leads through gTachChannel to a channel, whose name is shown; without tachs
    // the placeholder stays and neither table is indexed.
    if (st.gTachCount > 0)
        tachName =
            st.gConfig.chan
                .ChannelName[static_cast<std::size_t>(st.gTachChannel[static_cast<std::size_t>(tach)])];

    TextReport r;
    r.line(versionText());
    r.line("Statistical Report generated " + formatDate(now, "dd-mmm-yyyy hh:mm:ss"));
    r.line("Project Path: " + st.gProjectBase.string());
    r.line();
    r.line("Start Date:   " + span.fromDate);
    r.line("End Date:     " + span.toDate);
    r.line();
    r.line("Tach Reference: " + tachName);
    r.line();
    r.tab(1).text("Ch").tab(5).text("Name").tab(25).text("Units").tab(33).text("Description");
    r.tab(57).text("Min").tab(68).text("Avg").tab(79).text("Max").tab(90).text("Dev").endLine();
    const std::string gap(5, ' ');
    for (int c = 1; c <= kChannels; ++c) {
        // Type U channels get no rows here, while the grid keeps their number and name.
        if (st.gConfig.chan.type(c) == 'U')
            continue;
        for (int b = 1; b <= kBins; ++b) {
            r.tab(1).text(formatNumber(c, "0"));
            r.tab(5).text(st.gConfig.chan.ChannelName[static_cast<std::size_t>(c)]);
            r.tab(25).text(binUnitText(st, c, b));
            r.tab(33).text(shownBandName(st, c, b, tach));
            // The values form one text with five blanks between them, so only the first is placed
            // by a tab. The headings stand 11 columns apart, which matches values six characters
            // wide.
            r.tab(57).text(FormatValue(stats.minimum(c, b)) + gap + FormatValue(stats.average(c, b)) + gap +
                           FormatValue(stats.maximum(c, b)) + gap + FormatValue(stats.deviation(c, b)));
            r.endLine();
        }
    }
    r.line();
    r.line();
    return r.str();
}

ExportStatistics::ExportStatistics(Station& st, int64_t from, int64_t to, const std::filesystem::path& file,
                                   const Clock& clock)
    : st_(st), clock_(clock), span_(checkedSpan(st, from, to)) {
    const RecordRange& range = span_.range;
    firstPosition_ = indexPosition(range.run1.first);
    // A range that wraps past the end of the history has a second run, and its last record ends
    // the range; otherwise the first run does.
    lastPosition_ = indexPosition(range.run2.count() > 0 ? range.run2.last : range.run1.last);
    // Both positions are passed by reference and hold record numbers once this returns.
    computation_ = std::make_unique<ComputeStatistics>(st_, firstPosition_, lastPosition_);
    severity_ = std::make_unique<ComputeSeverityStatistics>(st_.gProjectBase, range, st_.gRefTach,
                                                            projectMachineClass(st_));
    out_ = std::make_unique<TextFileOutput>(file);
}

SteppedOperation::State ExportStatistics::step() {
    try {
        if (st_.gSelCancelled) {
            out_->discard();
            return State::Cancelled;
        }
        if (!countsDone_) {
            const State state = computation_->step();
            if (state == State::Cancelled)
                out_->discard();
            if (state != State::Done)
                return state;
            countsDone_ = true;
            // Returning here lets the caller report progress and take a cancel before the severity
            // pass begins.
            return State::Running;
        }
        if (severity_->step() != State::Done)
            return State::Running;
        // The clock is read when the report is written, so its time is that of completion, not of
        // the start.
        out_->append(statisticsReportText(st_, span_, computation_->result(), clock_.now().dateTime) +
                     severityReportText(severity_->result(), st_.gConfig.chan));
        out_->commit();
        return State::Done;
    } catch (...) {
        out_->discard();
        throw;
    }
}

// Counts fill 0 to 20 and severity 20 to 100: half the counts give 10, half the severity gives 60.
int ExportStatistics::percent() const {
    // The counts read the gauge values; the severity reads every waveform and takes longer.
    return countsDone_ ? 20 + severity_->percent() * 80 / 100 : computation_->percent() * 20 / 100;
}

} // namespace varnek
