#pragma once
// The files of a project: the base path plus ".vnk" and a file number. This is the one table of the
// numbers; every reader, writer, copier and cleaner of project files takes them from here.

#include <filesystem>
#include <string>

namespace varnek {

/// Text between a project's base path and its file number.
inline constexpr char kProjectFilePrefix[] = ".vnk";
/// Extension of the main file, the one a user picks to name a project.
inline constexpr char kProjectExtension[] = ".vnk1";

inline constexpr int kHeaderFile = 1;        // ProjectHeader at offset 0
inline constexpr int kAcqConfigFile = 2;     // AcqConfig per configuration slot
inline constexpr int kChannelConfigFile = 3; // ChannelConfig per configuration slot
inline constexpr int kLimitsFile = 4;        // LimitTable, then DioConfig
inline constexpr int kNodeTableFile = 5;     // NodeTable
inline constexpr int kIndexFile = 6;         // HistoryIndex per history record
inline constexpr int kTimeFile = 7;          // time data of the history records
inline constexpr int kOldAlarmFile = 8;      // alarm log of earlier versions, removed once empty
inline constexpr int kBaselineFile = 9;      // one DataSet saved as the reference measurement
inline constexpr int kFirstGaugeFile = 11;   // GaugeValues per history record, tach 1 (12, 13: tach 2, 3)
inline constexpr int kPlotSetFile = 17;      // five PlotSets
inline constexpr int kDisplayPrefsFile = 18; // DisplayPrefs
inline constexpr int kAlarmFile = 19;        // the alarm log
inline constexpr int kMachineFile = 21;      // machine description (class for severity), versioned text
/// Files of earlier versions, deleted when a project opens.
inline constexpr int kFirstObsoleteFile = 30;
inline constexpr int kLastObsoleteFile = 60;

/// The configuration files (copied and deleted as a group).
inline constexpr int kFirstConfigFile = kAcqConfigFile;
inline constexpr int kLastConfigFile = kNodeTableFile;
/// The data files (history, alarm log, side files).
inline constexpr int kFirstDataFile = kIndexFile;
inline constexpr int kLastDataFile = 20;
/// The highest file number a project has.
inline constexpr int kLastProjectFile = kMachineFile;

/// File of a project: the base path plus ".vnk" and the file number (1 -> "BASE.vnk1").
inline std::filesystem::path projectFile(const std::filesystem::path& base, int number) {
    return std::filesystem::path(base.string() + kProjectFilePrefix + std::to_string(number));
}

} // namespace varnek
