/*
 * Holds the decisions of the export dialog as plain functions, so that the window only has to show
 * their results. openExportDialog() fills the initial state, exportPanels() picks the visible
 * panels, and the remaining functions supply texts, range limits and the statistics preset.
 * Station and history are only read.
 */
#include "analysis/ExportDialog.h"

#include "analysis/ExportRange.h"
#include "analysis/ExportText.h"
#include "analysis/HistoryPositions.h"
#include "model/Format.h"
#include "model/UserMessages.h"

#include <algorithm>

namespace varnek {

ExportDialogOpening openExportDialog(const Station& st, const HistoryFifo& history) {
    ExportDialogOpening d;
    const bool client = st.clientConnected;
    const bool hasRecords = st.header.FifoPointer >= 1;
    d.formatEnabled[0] = true;
    if (hasRecords) {
        d.formatEnabled[1] = !client;
        d.formatEnabled[2] = !client;
        if (st.gAcqOn) {
            d.formatEnabled[0] = false;
            if (!client)
                d.selected = BackupFormat::PartialProject;
        }
    }
    // A client leaves here with the record fields hidden and still 0, and the history is not read.
    if (client)
        return d;
    d.showRecordFields = true;
    d.fromRecord = 1;
    d.toRecord = historyRecordCount(st);
    // Without records there is no index to read, so the dates stay empty.
    if (hasRecords) {
        d.fromDate = recordDateField(st, history, d.fromRecord);
        d.toDate = recordDateField(st, history, d.toRecord);
    }
    return d;
}

ExportPanels exportPanels(BackupFormat format, AsciiType type) {
    switch (format) {
    case BackupFormat::EntireProject:
        return {false, {}, true, false, false};
    case BackupFormat::PartialProject:
        return {true, "Partial Project Backup", true, false, false};
    case BackupFormat::AsciiFile:
        break;
    }
    if (type == AsciiType::AlarmLog)
        return {false, {}, false, true, false};
    return {true, "ASCII Data Export", false, true, true};
}

std::string diskSpaceText(const Station& st) {
    const AcqConfig& a = st.gConfig.acq;
    // Computed in double, so large settings cannot overflow an integer: 1024 samples, 1000 records
    // and 500 alarm records give 36,284,000 bytes, about 34.6 MB.
    const double bytes = double(a.BlockSize) * a.FifoRecords * 32.0 + double(a.FifoRecords) * 3484.0 +
                         double(a.AlarmLogRecords) * 64.0;
    return std::string("Max Disk Space Req: ") + kNewLine + FormatValue(bytes / 1024.0 / 1024.0) + " MB";
}

std::vector<std::string> tachListEntries(const Station& st) {
    if (st.gTachCount == 0)
        return {"1. No Tach"};
    std::vector<std::string> entries;
    for (int t = 1; t <= st.gTachCount; ++t) {
        const auto channel = static_cast<std::size_t>(st.gTachChannel[static_cast<std::size_t>(t)]);
        entries.push_back(formatNumber(t, "0. ") + st.gConfig.chan.ChannelName[channel]);
    }
    return entries;
}

int32_t fromRecordChanged(int32_t from, int32_t to) {
    // The lower bound is applied last and wins: with To at 0, a From of 5 becomes 1.
    return std::max(std::min(from, to), 1);
}

int32_t toRecordChanged(int32_t to, int32_t from, int32_t recordCount) {
    // From wins over the record count: with 20 records and From at 30, a To of 50 becomes 30.
    return std::max(std::min(to, recordCount), from);
}

std::string recordDateField(const Station& st, const HistoryFifo& history, int32_t position) {
    const HistoryIndex index = history.ReadIndex(recordAtPosition(st, position));
    return timeStampText(index.TimeStamp, index.Milliseconds);
}

ExportPreset statisticsReportPreset(const Station& st, int32_t firstRecord, int32_t lastRecord) {
    const RecordFields fields = reportRecordFields(st, firstRecord, lastRecord);
    ExportPreset preset;
    // The list counts from 0 and gRefTach from 1, so tach 3 selects entry 2; a gRefTach of 0
    // selects the first entry.
    preset.tachEntry = std::max(st.gRefTach - 1, 0);
    preset.fromRecord = fields.from;
    preset.toRecord = fields.to;
    return preset;
}

} // namespace varnek
