#pragma once
// The export dialog ("BackUp / Save Varnek Project") without its window: which formats are offered, the
// panels each format shows, the record fields and their date fields, the disk-space label, the tach
// list, and the preset of "Save the Report".

#include "analysis/RecordRange.h"
#include "model/Station.h"
#include "storage/HistoryFifo.h"

#include <array>
#include <string>
#include <vector>

namespace varnek {

enum class BackupFormat { EntireProject = 0, PartialProject = 1, AsciiFile = 2 };
enum class AsciiType { Gauge = 0, Statistics = 1, AlarmLog = 2 };

inline constexpr const char* kExportDialogCaption = "BackUp / Save Varnek Project";
inline constexpr std::array<const char*, 3> kBackupFormatCaptions = {"Entire Project", "Partial Project",
                                                                     "ASCII File"};
inline constexpr std::array<const char*, 3> kAsciiTypeNames = {"Gauge", "Statistics", "Alarm Log"};

/// What the dialog shows when it opens.
struct ExportDialogOpening {
    std::array<bool, 3> formatEnabled{}; // by BackupFormat
    BackupFormat selected = BackupFormat::EntireProject;
    bool showRecordFields = false; // a network client shows none
    int32_t fromRecord = 0;
    int32_t toRecord = 0;
    std::string fromDate;
    std::string toDate;
};

/// Opening: with records in the history, "Partial Project" and "ASCII File" are enabled unless the
/// station is a network client; while acquisition is on "Entire Project" is disabled and (not as a
/// client) "Partial Project" selected; an empty history offers only "Entire Project". The record
/// fields run from 1 to the newest record.
ExportDialogOpening openExportDialog(const Station& st, const HistoryFifo& history);

/// The panels of a backup format (and ASCII type).
struct ExportPanels {
    bool rangeFrame = false;
    std::string rangeCaption;
    bool diskSpace = false;
    bool asciiList = false;
    bool tachList = false;
};
ExportPanels exportPanels(BackupFormat format, AsciiType type);

/// "Max Disk Space Req: " CR LF FormatValue(M) + " MB", M = (BlockSize x FifoRecords x 32 + FifoRecords x
/// 3484 + AlarmLogRecords x 64) / 1024 / 1024.
std::string diskSpaceText(const Station& st);

/// Tach list entries: "1. " + the tach channel's name for each tach, or "1. No Tach" without one.
/// Entry k (from 0) chooses gRefTach = k + 1.
std::vector<std::string> tachListEntries(const Station& st);

/// A new From Record #: above To it becomes To, below 1 it becomes 1.
int32_t fromRecordChanged(int32_t from, int32_t to);
/// A new To Record #: below From it becomes From, above the number of stored records that number.
int32_t toRecordChanged(int32_t to, int32_t from, int32_t recordCount);
/// Date field of the record at `position` (1 = oldest): "dd-mmm-yyyy hh:mm:ss . 000".
std::string recordDateField(const Station& st, const HistoryFifo& history, int32_t position);

/// "Save the Report" of the statistical report: ASCII file, type Statistics, the tach list at gRefTach
/// and the record fields of the report's range (record numbers first..last).
struct ExportPreset {
    BackupFormat format = BackupFormat::AsciiFile;
    AsciiType type = AsciiType::Statistics;
    int tachEntry = 0; // gRefTach - 1
    int32_t fromRecord = 0;
    int32_t toRecord = 0;
};
ExportPreset statisticsReportPreset(const Station& st, int32_t firstRecord, int32_t lastRecord);

} // namespace varnek
