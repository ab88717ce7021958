/*
 * Writes the gauge values of a record range to a text file in steps, so that the caller can show
 * progress and cancel in between. The constructor settles the range, the tach and the heading
 * configuration, then appends the header. Each step() pulls one chunk from the reader and turns
 * every record in it into one line. The lines gather in the buffer of the output object, which is
 * committed once the reader runs out and discarded on a cancel or an exception.
 */
#include "analysis/GaugeExport.h"

#include "analysis/AnalysisError.h"
#include "analysis/ExportText.h"
#include "analysis/RecordConfig.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "model/TextHelpers.h"
#include "model/TextReport.h"

#include <span>

namespace varnek {

namespace {

/// The configuration set stored with a record, to head the export with.
ConfigSet recordConfig(const Station& st, const HistoryFileReader& files, int32_t record) {
    HistoryIndex index;
    files.readIndexes(record, std::span(&index, 1));
    return recordConfigSet(st.gProjectBase, index.ConfigSlot, record);
}

} // namespace

// Members are initialised in the order the class declares them, and that order matters: span_
// reads through files_, set_ needs the range, and reader_ needs both range and tach. out_ comes
// last, so a bad range, tach or configuration throws before the output object exists.
ExportGaugeData::ExportGaugeData(Station& st, int64_t from, int64_t to, const std::filesystem::path& file)
    : st_(st), files_(st.gProjectBase), span_(exportSpan(st, files_, from, to)), tach_(exportTach(st)),
      set_(recordConfig(st, files_, span_.range.run1.last)), reader_(files_, span_.range, tach_), out_(file) {
    // A flag left set by an earlier cancel would end this export at its first step.
    st_.gSelCancelled = false;
    writeHeader();
}

void ExportGaugeData::writeHeader() {
    const AcqConfig& acq = set_.acq;
    std::string tachName = "No Tach Found";
    // Without a tach, tach_ is 1 but stands for no channel, so the name lookup must be skipped.
    if (st_.gTachCount > 0)
        tachName =
            set_.chan
                .ChannelName[static_cast<std::size_t>(st_.gTachChannel[static_cast<std::size_t>(tach_)])];

    TextReport r;
    r.line("---" + versionText());
    r.line("---Gauge Data From " + span_.fromDate + " To " + span_.toDate);
    r.line("---Tach Reference: " + tachName);
    r.line("---Project Path: " + st_.gProjectBase.string());
    r.line("---Machine Name: " + fixedWidth(st_.displayPrefs.MachineName, DisplayPrefs::kMachineNameLength));
    r.line("---Blocksize = " + formatNumber(acq.BlockSize, "######"));
    r.line("---Analysis Frequency = " + formatNumber(acq.AnalysisFreq, "####0.") + " Hz");
    r.line(" ");
    r.line("Chnl     Instrument            (EU Range)");
    for (int c = 1; c <= kChannels; ++c) {
        // Unused channels are left out of both header lists, yet they keep their cells in the
        // record lines.
        if (set_.chan.type(c) == 'U')
            continue;
        const auto ci = static_cast<std::size_t>(c);
        r.tab(1).text(formatNumber(c, "##"));
        r.tab(10).text(set_.chan.ChannelName[ci]);
        r.tab(32).text("(" + FormatValue(set_.chan.RangeMin[ci]) + "  -  " +
                       FormatValue(set_.chan.RangeMax[ci]) + "  " + IntegratedUnits(set_, c, 0, st_.gConfig) +
                       ")");
        r.endLine();
    }
    r.line(" ");
    r.line(" ");
    r.line("Chnl#    Spectral Band Names");
    for (int c = 1; c <= kChannels; ++c) {
        if (set_.chan.type(c) == 'U')
            continue;
        r.tab(1).text(formatNumber(c, "#0"));
        r.tab(10);
        for (int b = 1; b <= kBins; ++b)
            r.text(shownBandName(st_, c, b, tach_) + "  ");
        r.endLine();
    }
    r.line(" ");
    out_.append(r.str());
}

void ExportGaugeData::appendRecordLine(int32_t record, const HistoryIndex& index, const GaugeValues& values) {
    // Built in the output buffer itself: a long export copies each line once, to the disk.
    std::string& line = out_.buffer();
    // Damage is tested before any text of the record enters the buffer, so a bad record leaves one
    // complete line and the export goes on.
    if (const auto why = recordDamage(index, values)) {
        line += damagedRecordLine("history record", record, *why) + "\r\n";
        out_.appended();
        return;
    }
    line += formatDate(index.TimeStamp, "dd-mmm-yyyy hh:mm:ss");
    line += "   ";
    line += trimRight(index.SerialNumber);
    line += "   ";
    for (int c = 1; c <= kChannels; ++c) {
        const bool unused = set_.chan.type(c) == 'U';
        // A channel fills kBins cells even when unused, which keeps the columns of the later
        // channels in place.
        for (int b = 1; b <= kBins; ++b) {
            if (unused)
                line += "  N/A    ";
            else
                appendPadValue(line, values.at(c, b));
            line += "    ";
        }
    }
    line += "\r\n";
    out_.appended();
}

SteppedOperation::State ExportGaugeData::step() {
    // The flag is looked at once per step, so a cancel takes effect between chunks.
    if (st_.gSelCancelled) {
        out_.discard();
        return State::Cancelled;
    }
    try {
        // commit() is inside the try block as well, so a failure there also discards the output.
        if (!reader_.next(chunk_)) {
            out_.commit();
            return State::Done;
        }
        for (int32_t i = 0; i < chunk_.size(); ++i)
            appendRecordLine(chunk_.record(i), chunk_.indexes[static_cast<std::size_t>(i)],
                             chunk_.gauges[static_cast<std::size_t>(i)]);
    } catch (...) {
        out_.discard();
        throw;
    }
    return State::Running;
}

int ExportGaugeData::percent() const {
    return percentOf(reader_.done(), reader_.total());
}

} // namespace varnek
