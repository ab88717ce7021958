#pragma once
// Rules of the data-storage tab of the configuration dialog: speed range, continuous storage, change
// triggers, the history record count with its size limit, and the disk space shown.

#include "config/FieldResult.h"
#include "model/AcqConfig.h"
#include "model/ConfigRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

/// List position = RpmRangeApplies.
inline constexpr std::array<std::string_view, 4> kRpmRangeAppliesChoices = {"Not Enabled", "Data Only",
                                                                            "Alarms Only", "Data & Alarms"};
/// List position = DeltaTimeUnits.
inline constexpr std::array<std::string_view, 5> kTimeChangeUnitChoices = {"sec", "min", "hrs", "days",
                                                                           "none"};
/// List position = DeltaSpeedUnits.
inline constexpr std::array<std::string_view, 4> kSpeedChangeUnitChoices = {"rpm", "Hz", "Kcpm", "none"};
/// Overall-change grid, "Enabled" column: position 0 off, 1 on.
inline constexpr std::array<std::string_view, 2> kOverallChangeEnabledChoices = {"False", "True"};

/// The time file must stay within this many bytes; a larger one is cut back to kTimeFileTarget.
inline constexpr double kTimeFileLimit = 2.1e9;
inline constexpr double kTimeFileTarget = 2.0e9;
/// Bytes a history record takes besides its time data (index and gauge values).
inline constexpr double kRecordOverheadBytes = 3484.0;
inline constexpr double kAlarmRecordBytes = 64.0;
inline constexpr double kTimeFileBytesPerSample = 32.0;

/// Lower or upper end of the RPM range: any number >= 0.
FieldResult<float> checkSpeedRangeValue(std::string_view text);
/// Seconds of continuous storage: a whole number 0..3600 (the text is rounded first).
FieldResult<int32_t> checkContinuousStorage(std::string_view text);
/// Time-change or speed-change value: a number greater than 0.
FieldResult<float> checkTriggerChange(std::string_view text);
/// "% of FS" of the overall-change grid: any number (not range-checked).
FieldResult<float> checkOverallChangePct(std::string_view text);

/// The history record count after the time-file limit: unchanged while BlockSize x records x 32 bytes
/// stay within 2.1e9; otherwise 2e9 / (BlockSize x 32) rounded, with the message that says so.
struct TimeFileLimit {
    int32_t records = 0;
    std::optional<std::string> message;
};
TimeFileLimit limitTimeFile(int32_t blockSize, double records);

/// Applies the time-file limit to the edit copy (after a block size or record count change);
/// returns the message to show when the record count was cut.
std::optional<std::string> applyTimeFileLimit(AcqConfig& edit);

/// A record count typed into "No. of Records:". The reduction warning (when below the current count)
/// comes first; then the count must be a whole number >= 10; an accepted count is already cut by the
/// time-file limit, whose message (if any) is shown after acceptance.
struct RecordCountEntry {
    std::optional<std::string> warning;
    FieldResult<int32_t> records;
    std::optional<std::string> sizeCorrection;
};
RecordCountEntry enterHistoryRecords(std::string_view text, int32_t currentRecords, int32_t blockSize);

/// Megabytes the project's history files take: time data, per-record overhead and the alarm log.
double diskSpaceMegabytes(int32_t blockSize, int32_t records, int32_t alarmLogRecords);
/// "Disk Space: " CR LF megabytes " MB".
std::string diskSpaceText(int32_t blockSize, int32_t records, int32_t alarmLogRecords);

} // namespace varnek
