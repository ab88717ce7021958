#pragma once
// Warnings shown before a change that may spoil data already recorded; they never block the change.

namespace varnek {

inline constexpr const char* kBlockSizeReductionWarning = "            WARNING!!!            \r\n"
                                                          "Reducing the blocksize may CORRUPT \r\n"
                                                          "previously recorded data.  You may \r\n"
                                                          "want to export your current VARNEK \r\n"
                                                          "Project before reducing the Blocksize";

/// Shared by the history record count and the alarm-log record count.
inline constexpr const char* kRecordReductionWarning = "            WARNING!!!            \r\n"
                                                       "Reducing the number of records stored \r\n"
                                                       "may corrupt previously recorded data. \r\n"
                                                       "You may want to export your current   \r\n"
                                                       "Varnek Project before changing this value.";

} // namespace varnek
