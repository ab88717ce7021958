#pragma once
// Warnings shown before a change that may spoil data already recorded; they never block the change.

namespace varnek {

inline constexpr const char* kBlockSizeReductionWarning = "            WARNING!!!            \r\n"
                                                          "Reducing the blocksize may CORRUPT \r\n"
                                                          "previously recorded data.  You may \r\n"
                                                          "want to export your current VARNEK \r\n"
                                                          "Project before reducing the Blocksize";

/// Fewer history records: the records above the new number drop out of the history, and recording
/// carries on from record 1 when it had got past the new number.
inline constexpr const char* kHistoryReductionWarning = "            WARNING!!!            \r\n"
                                                        "Reducing the number of records stored \r\n"
                                                        "removes the records above the new number \r\n"
                                                        "from the history; new records are then \r\n"
                                                        "stored from record 1 on. \r\n"
                                                        "You may want to export your current   \r\n"
                                                        "Varnek Project before changing this value.";

/// Fewer alarm-log records.
inline constexpr const char* kRecordReductionWarning = "            WARNING!!!            \r\n"
                                                       "Reducing the number of records stored \r\n"
                                                       "may corrupt previously recorded data. \r\n"
                                                       "You may want to export your current   \r\n"
                                                       "Varnek Project before changing this value.";

} // namespace varnek
