#pragma once
// The open project: creating, opening, loading and storing its files, erasing its history, and the
// station start that picks the boot project.
//
// Damaged files. Opening reads and checks the stored records first (ProjectSnapshot) and writes
// nothing until they prove usable. A damaged .vnk1 (texts past the end, negative counts, a file cut
// short, impossible pointers, a malformed password digest), a damaged configuration slot (.vnk2/.vnk3:
// slot never written or cut short, block size not offered, a value outside the ranges of the
// configuration dialogs (model/ConfigRanges.h), a history whose time file would pass 2.1e9 bytes ...),
// history or alarm pointers beyond the configured sizes, or a damaged or impossible .vnk4
// makes OpenProject show a message naming the file and return a failure: no file is written, and the
// project that was open stays open. At start a damaged boot project falls back to the template like a
// missing one. Damaged display preferences (.vnk18) or plot sets (.vnk17) do not stop the load: the
// defaults are used in memory, the operator is told, and the damaged file is not written during the
// load (an explicit save later replaces it).
//
// The open project is locked (ProjectLock.h) for as long as it is open: opening a project another
// program holds is refused with a message naming that program, and the project that was open stays open.
//
// Passwords read from a project are held as digests (PasswordDigest.h); an older project's clear text
// is converted in memory at load and reaches the disk with the header writes of the load.

#include "model/Numbering.h"
#include "model/PlotSet.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/AlarmLog.h"
#include "storage/HeaderFile.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectLock.h"
#include "storage/ProjectSnapshot.h"
#include "storage/ProjectView.h"
#include "storage/StationFiles.h"
#include "storage/StationFolder.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace varnek {

/// Outcome of opening a project. A failure has already been shown to the operator.
struct OpenResult {
    bool opened = false;
    std::string problem;
    explicit operator bool() const { return opened; }
};

/// Whether the main window may close, and the message to show when it may not (empty: refuse silently).
struct ExitDecision {
    bool mayClose = true;
    std::string message;
};

/// A network client must disconnect first; a negative security level refuses silently.
ExitDecision exitDecision(bool networkClient, int16_t securityLevel);

enum class ProjectChange { Create, Open };

/// New Project / Open Project: refused with a message while another analysis or editing window is open
/// or while acquisition runs; the message names the command ("... Before Creating A Project." or
/// "... Before Opening A Project.").
bool mayChangeProject(bool otherWindowsOpen, bool acquisitionOn, UserMessages& messages,
                      ProjectChange change = ProjectChange::Create);

/// The project base for a name chosen in the project dialog: the name without ".vnk1" (compared in
/// lower case), or nothing after the message "Project Name must have '.vnk1' extension.".
std::optional<std::filesystem::path> projectBaseFromChosenName(const std::string& name,
                                                               UserMessages& messages);

/// Main window caption: "Varnek v.4.5.0      " followed by the project path when one is given.
std::string captionText(const std::filesystem::path& projectBase = {});

/// The machine picture named by the header's PictureFile: only characters above code 40 and spaces are
/// kept and trailing spaces cut; returned when that file exists and ends in ".jpg" or ".bmp".
std::optional<std::filesystem::path> machinePicture(const std::string& pictureFile);

/// Copies the configuration files .vnk2 to .vnk5 that exist. Copying a project onto itself does nothing.
/// Throws StorageError.
void CopyConfigFiles(const std::filesystem::path& fromBase, const std::filesystem::path& toBase);
/// Copies the data files .vnk6 to .vnk20 that exist. Throws StorageError.
void CopyDataFiles(const std::filesystem::path& fromBase, const std::filesystem::path& toBase);

class Project {
public:
    /// `view` receives the window steps of a load; without one they are skipped.
    Project(Station& station, StationFolder folder, UserMessages& messages, ProjectView& view);
    Project(Station& station, StationFolder folder, UserMessages& messages);
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    /// Start of the station: creates the station folder, reads varnek.ini, opens the newest recent
    /// project when its .vnk1 exists (else "Boot Project <path> Not Found." CR LF "Using template.") or
    /// the template project (created when missing), then reads varnekfkeys.ini.
    OpenResult StartStation();

    /// Creates (newProject) or opens the project at `projectBase`, takes its lock, loads it and puts it
    /// at the front of the recent projects. On failure (another program holds the project, damaged
    /// files, a disk error) the previously open project stays open.
    OpenResult OpenProject(const std::filesystem::path& projectBase, bool newProject);

    /// A function key's or recent item's project: opened when its .vnk1 exists, else the message
    /// "Could not open specified file." CR LF + the .vnk1 path.
    OpenResult OpenExistingProject(const std::filesystem::path& projectBase);

    /// Writes gConfig, stamped with the running version, into the next configuration slot (after the
    /// last one, slot 1), then the header and the limits. The caller re-derives the tach list and
    /// triggers. Throws StorageError, or std::length_error when the channel texts do not fit; then
    /// CurrentConfig is unchanged.
    void StoreConfigSet();
    /// Writes the ProjectHeader at offset 0 of .vnk1. Throws StorageError.
    void SaveHeader();

    /// Re-reads .vnk4 with the load's rules (default bands, relay repair) and writes it back. A damaged
    /// file is reported and left alone, and the limits in memory stay; returns false then.
    bool LoadLimits();
    /// Writes the limits, stamping the relay settings with the running version. Throws StorageError.
    void SaveLimits();
    /// Re-reads .vnk18 with the load's rules. Returns false when the defaults had to be used.
    bool LoadDisplayPrefs();
    /// Writes the display preferences, stamped with the running version. Throws StorageError.
    void SaveDisplayPrefs();
    /// Re-reads the five plot sets of .vnk17 with the load's rules. Returns false when one was damaged.
    bool LoadPlotSets();
    /// Writes plot set `number` (1..5) and keeps it. Throws StorageError.
    void SavePlotSet(int number, const PlotSet& set);
    /// Writes the StationIni to varnek.ini. Throws StorageError.
    void SaveStationIni();

    /// Empties the history and the alarm log: pointers 0, every alarm slot zeroed, .vnk6 to .vnk20
    /// deleted (history, baseline, plot sets, display preferences) and the history files reopened empty.
    /// The caller asks for confirmation first (and a network client sends the request to its server).
    void EraseHistory();

    /// Closes .vnk1 and the data files (exit, or before another project opens).
    void close();

    bool isOpen() const { return open_; }
    Station& station() { return st_; }
    const StationFolder& stationFolder() const { return folder_; }
    HeaderFile& headerFile() { return header_; }
    HistoryFifo& history() { return history_; }
    AlarmLog& alarmLog() { return alarms_; }
    const FunctionKeyTable& functionKeys() const { return functionKeys_; }
    const std::array<PlotSet, kPlotSets>& plotSets() const { return plotSets_; }

private:
    OpenResult fail(const std::string& problem);
    void writeNewProjectHeader(const std::filesystem::path& projectBase);
    void LoadProject(const std::filesystem::path& projectBase, ProjectSnapshot& snapshot, ProjectLock lock);
    void loadHeader(const ProjectSnapshot& snapshot);
    void loadConfig(ProjectSnapshot& snapshot);
    void applyDisplayPrefs(const DisplayPrefsLoad& load);
    void applyLimits(const LimitsLoad& load);
    bool applyPlotSets(const PlotSetsLoad& load);
    void initSecurity();
    void restoreSwitches();
    void rememberRecentProject();
    std::filesystem::path file(int number) const;

    Station& st_;
    StationFolder folder_;
    UserMessages& messages_;
    ProjectView noView_;
    ProjectView& view_;
    HeaderFile header_;
    HistoryFifo history_;
    AlarmLog alarms_;
    FunctionKeyTable functionKeys_{};
    std::array<PlotSet, kPlotSets> plotSets_{};
    std::optional<ProjectLock> lock_;
    bool open_ = false;
};

} // namespace varnek
