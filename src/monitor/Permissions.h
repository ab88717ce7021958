#pragma once
// Which menus, buttons and functions each security level may use. This table is the one place that
// decides it: the main window applies it to its controls when the level changes, the acquisition
// switch and the display tick use it for the storage buttons, and the dialogs and pop-up menus ask it
// before offering an entry. Items that are not listed (Print, View, Help, the level buttons) are
// available at every level; they are listed anyway so a window can treat all its controls alike.
//
// Snapshot storage below the manager level: the snapshot button is available at every level while
// acquisition runs. Switching acquisition on and every display tick enable it without looking at the
// level, so a level-3-only rule would hold only until the next tick; one block more in the history is
// harmless, and the operator at the machine is the one who sees the moment worth keeping. Continuous
// storage, which fills the history, stays with the manager.

#include <array>
#include <cstdint>
#include <string_view>

namespace varnek {

enum class SecuredItem {
    // every level
    AcquisitionSwitch, // cwbACQ
    LimitCheckSwitch,  // cwbLC
    RelaysSwitch,      // cwbRelays
    FileExit,          // "E&xit"
    FilePrint,         // "&Print"
    ViewMenu,          // "&View"
    HelpMenu,          // "&Help"
    LevelButtons,      // optLevel(0..3)
    SnapshotStore,     // cmdStore, while acquisition runs (see above)
    // level 1 and up
    PeakHoldButtons, // cmdPeakHold(0), cmdPeakHold(1)
    SlideGauges,     // cwsGauge shown and moved; below level 1 only the value labels show
    // level 2 and up
    FileOpenProject,    // "&Open Project..."
    FileSaveAs,         // "&Save As..."
    FileOverlapData,    // "O&verLap Data..."
    FileRecentProjects, // the five recent-project entries
    PlotsMenu,          // "&Plots..."
    ReportsMenu,        // "&Reports"
    ReportsStatistical, // the statistical report entry of "&Reports"
    ReportsAlarmLog,    // "&Alarm Log..." of "&Reports"
    SaveAlarmLog,       // "Save Alarm Log" in the alarm-log viewer's pop-up menu
    // level 3
    FileNewProject,       // "&New Project..."
    FileEraseHistory,     // "Erase History File..."
    EditMenu,             // the whole "&Edit" menu
    SecurityMenu,         // "&Security" ("Change &PassWord")
    ContinuousStore,      // cmdSaveALL, while acquisition runs
    LimitPointers,        // limit pointers 3 to 6 of the slide gauges movable (shown at every level)
    SaveStatisticsReport, // "Save the Report" (and the S key) in the statistical report
    GenerateLimits,       // "Generate Limits" in the statistical report
    ManualOutputPulse,    // a digital output pulsed from its main-window button
    ConnectToServer,      // selecting a row of the network node grid
};

/// What an item needs from the acquisition switch besides the level.
enum class AcquisitionNeed { Any, On, Off };

struct PermissionRow {
    SecuredItem item;
    int16_t minimumLevel;        // allowed at this level and above
    AcquisitionNeed acquisition; // the project commands wait until acquisition is off
    bool offForNetworkClient;    // a client works on its server's project: no project commands
    std::string_view name;       // control name or menu caption, for lists and messages
};

inline constexpr int16_t kLowestSecurityLevel = 0;
inline constexpr int16_t kManagerLevel = 3;

inline constexpr std::array kPermissionTable{
    PermissionRow{SecuredItem::AcquisitionSwitch, 0, AcquisitionNeed::Any, false, "cwbACQ"},
    PermissionRow{SecuredItem::LimitCheckSwitch, 0, AcquisitionNeed::Any, false, "cwbLC"},
    PermissionRow{SecuredItem::RelaysSwitch, 0, AcquisitionNeed::Any, false, "cwbRelays"},
    PermissionRow{SecuredItem::FileExit, 0, AcquisitionNeed::Any, false, "E&xit"},
    PermissionRow{SecuredItem::FilePrint, 0, AcquisitionNeed::Any, false, "&Print"},
    PermissionRow{SecuredItem::ViewMenu, 0, AcquisitionNeed::Any, false, "&View"},
    PermissionRow{SecuredItem::HelpMenu, 0, AcquisitionNeed::Any, false, "&Help"},
    PermissionRow{SecuredItem::LevelButtons, 0, AcquisitionNeed::Any, false, "optLevel"},
    PermissionRow{SecuredItem::SnapshotStore, 0, AcquisitionNeed::On, false, "cmdStore"},
    PermissionRow{SecuredItem::PeakHoldButtons, 1, AcquisitionNeed::Any, false, "cmdPeakHold"},
    PermissionRow{SecuredItem::SlideGauges, 1, AcquisitionNeed::Any, false, "cwsGauge"},
    PermissionRow{SecuredItem::FileOpenProject, 2, AcquisitionNeed::Off, true, "&Open Project..."},
    PermissionRow{SecuredItem::FileSaveAs, 2, AcquisitionNeed::Any, true, "&Save As..."},
    PermissionRow{SecuredItem::FileOverlapData, 2, AcquisitionNeed::Any, true, "O&verLap Data..."},
    PermissionRow{SecuredItem::FileRecentProjects, 2, AcquisitionNeed::Off, false, "recent projects"},
    PermissionRow{SecuredItem::PlotsMenu, 2, AcquisitionNeed::Any, false, "&Plots..."},
    PermissionRow{SecuredItem::ReportsMenu, 2, AcquisitionNeed::Any, false, "&Reports"},
    PermissionRow{SecuredItem::ReportsStatistical, 2, AcquisitionNeed::Any, true, "statistical report"},
    PermissionRow{SecuredItem::ReportsAlarmLog, 2, AcquisitionNeed::Any, true, "&Alarm Log..."},
    PermissionRow{SecuredItem::SaveAlarmLog, 2, AcquisitionNeed::Any, false, "Save Alarm Log"},
    PermissionRow{SecuredItem::FileNewProject, 3, AcquisitionNeed::Off, true, "&New Project..."},
    PermissionRow{SecuredItem::FileEraseHistory, 3, AcquisitionNeed::Off, false, "Erase History File..."},
    PermissionRow{SecuredItem::EditMenu, 3, AcquisitionNeed::Any, false, "&Edit"},
    PermissionRow{SecuredItem::SecurityMenu, 3, AcquisitionNeed::Any, true, "&Security"},
    PermissionRow{SecuredItem::ContinuousStore, 3, AcquisitionNeed::On, false, "cmdSaveALL"},
    PermissionRow{SecuredItem::LimitPointers, 3, AcquisitionNeed::Any, false, "limit pointers"},
    PermissionRow{SecuredItem::SaveStatisticsReport, 3, AcquisitionNeed::Any, false, "Save the Report"},
    PermissionRow{SecuredItem::GenerateLimits, 3, AcquisitionNeed::Any, false, "Generate Limits"},
    PermissionRow{SecuredItem::ManualOutputPulse, 3, AcquisitionNeed::Any, false, "DIO buttons"},
    PermissionRow{SecuredItem::ConnectToServer, 3, AcquisitionNeed::Any, false, "NetNodes"},
};

/// The row of `item`.
const PermissionRow& permissionRow(SecuredItem item);

/// Whether `level` may use `item`, by level alone. Levels outside 0..3 allow nothing.
bool allowed(SecuredItem item, int level);

/// The rest of the station's condition that decides whether a control is enabled.
struct PermissionContext {
    int level = 0;
    bool acquisitionOn = false;
    bool networkClient = false;
};

/// Whether the control for `item` is enabled: the level allows it, acquisition is on or off as the item
/// needs, and a network client does not lose it.
bool enabled(SecuredItem item, const PermissionContext& context);

} // namespace varnek
