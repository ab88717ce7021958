// The export dialog's rules: formats offered, panels, record fields, disk space and tach list.

#include "analysis/ExportDialog.h"

#include "AnalysisTestProject.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::TempDir;

// Checks the decisions behind the export dialog through plain functions, without showing a window.
// The first test opens the dialog state on one project whose condition changes step by step: empty
// history, wrapped history, acquisition running, client connected. These changes add up, so the
// order of the steps matters. The other two check the panels per format and the arithmetic of
// record fields, disk space, tach list and report preset.
TEST(ExportDialog, FormatsOfferedByHistoryAcquisitionAndClientState) {
    TempDir dir;
    AnalysisProject p(dir);
    HistoryFifo& fifo = p.project->history();
    using Enabled = std::array<bool, 3>;

    ExportDialogOpening empty = openExportDialog(p.st, fifo);
    EXPECT_EQ(empty.formatEnabled, (Enabled{true, false, false}));
    EXPECT_EQ(empty.selected, BackupFormat::EntireProject);

    p.appendNumbered(7); // wrapped: positions 1..5 hold seconds 3..7
    ExportDialogOpening d = openExportDialog(p.st, fifo);
    EXPECT_EQ(d.formatEnabled, (Enabled{true, true, true}));
    EXPECT_TRUE(d.showRecordFields);
    EXPECT_EQ(d.fromRecord, 1);
    EXPECT_EQ(d.toRecord, 5);
    EXPECT_EQ(d.fromDate, "15-Dec-2026 10:00:03 . 000");
    EXPECT_EQ(d.toDate, "15-Dec-2026 10:00:07 . 000");
    // Positions count from the oldest record kept, which is second 3, so position 2 is second 4.
    EXPECT_EQ(recordDateField(p.st, fifo, 2), "15-Dec-2026 10:00:04 . 000");

    p.st.gAcqOn = true;
    d = openExportDialog(p.st, fifo);
    EXPECT_EQ(d.formatEnabled, (Enabled{false, true, true}));
    EXPECT_EQ(d.selected, BackupFormat::PartialProject);

    // Acquisition is still on here, yet the connected client disables all three formats. The
    // selection then falls back to EntireProject although that format is disabled too.
    p.st.clientConnected = true;
    d = openExportDialog(p.st, fifo);
    EXPECT_EQ(d.formatEnabled, (Enabled{false, false, false}));
    EXPECT_EQ(d.selected, BackupFormat::EntireProject);
    EXPECT_FALSE(d.showRecordFields);
}

TEST(ExportDialog, PanelsByFormatAndType) {
    struct Case {
        BackupFormat format;
        AsciiType type;
        bool range;
        std::string caption;
        bool disk, ascii, tach;
    };
    // The type matters only for the ASCII format, where the alarm log has neither a record range
    // nor a tach to choose.
    const std::vector<Case> cases{
        {BackupFormat::EntireProject, AsciiType::Gauge, false, "", true, false, false},
        {BackupFormat::PartialProject, AsciiType::Gauge, true, "Partial Project Backup", true, false, false},
        {BackupFormat::AsciiFile, AsciiType::Gauge, true, "ASCII Data Export", false, true, true},
        {BackupFormat::AsciiFile, AsciiType::Statistics, true, "ASCII Data Export", false, true, true},
        {BackupFormat::AsciiFile, AsciiType::AlarmLog, false, "", false, true, false},
    };
    for (const auto& c : cases) {
        const ExportPanels p = exportPanels(c.format, c.type);
        EXPECT_EQ(p.rangeFrame, c.range);
        EXPECT_EQ(p.rangeCaption, c.caption);
        EXPECT_EQ(p.diskSpace, c.disk);
        EXPECT_EQ(p.asciiList, c.ascii);
        EXPECT_EQ(p.tachList, c.tach);
    }
}

TEST(ExportDialog, RecordFieldsDiskSpaceTachListAndReportPreset) {
    // The first record is held between 1 and the last one, the last between the first and the
    // record count.
    EXPECT_EQ(fromRecordChanged(5, 3), 3);
    EXPECT_EQ(fromRecordChanged(0, 3), 1);
    EXPECT_EQ(fromRecordChanged(2, 3), 2);
    EXPECT_EQ(toRecordChanged(2, 3, 10), 3);
    EXPECT_EQ(toRecordChanged(12, 3, 10), 10);

    Station st;
    st.gConfig.acq.BlockSize = 2048;
    st.gConfig.acq.FifoRecords = 100;
    st.gConfig.acq.AlarmLogRecords = 100;
    // (2048 x 100 x 32 + 100 x 3484 + 100 x 64) / 1024 / 1024 = 6.588 MB
    EXPECT_EQ(diskSpaceText(st), "Max Disk Space Req: \r\n6.588 MB");

    EXPECT_EQ(tachListEntries(st), (std::vector<std::string>{"1. No Tach"}));
    st.gTachCount = 2;
    // Entry 0 is unused: tach 1 is on channel 3 and tach 2 on channel 4.
    st.gTachChannel = {0, 3, 4, 0};
    st.gConfig.chan.ChannelName[3] = "Shaft";
    st.gConfig.chan.ChannelName[4] = "Gearbox";
    EXPECT_EQ(tachListEntries(st), (std::vector<std::string>{"1. Shaft", "2. Gearbox"}));

    st.header.FifoPointer = 30;
    st.gFifoWrapped = true;
    st.gRefTach = 2;
    // Record numbers become positions counted from the oldest record. With the pointer at 30 in a
    // wrapped FIFO of 100, record 90 is position 90 - 30 = 60 and record 5 is 5 + 100 - 30 = 75,
    // so the range ascends although 90 is above 5. The tach entry counts from 0, hence 1 for
    // reference tach 2.
    const ExportPreset preset = statisticsReportPreset(st, 90, 5);
    EXPECT_EQ(preset.format, BackupFormat::AsciiFile);
    EXPECT_EQ(preset.type, AsciiType::Statistics);
    EXPECT_EQ(preset.tachEntry, 1);
    EXPECT_EQ(preset.fromRecord, 60);
    EXPECT_EQ(preset.toRecord, 75);
}

} // namespace
} // namespace varnek
