/*
 * Runs the life of a project: choosing one at start-up, opening or creating it, saving its parts,
 * erasing its history and closing it. OpenProject takes the lock and reads a snapshot before
 * LoadProject closes the previous project, so a project that cannot be read leaves the open one
 * loaded. LoadProject then fills the shared Station in a fixed order, because later steps use what
 * earlier ones put there. The history and alarm objects work on the same Station and header file,
 * and the view is told about each stage.
 */
#include "storage/Project.h"

#include "model/ConfigDerivation.h"
#include "model/TextHelpers.h"
#include "model/Version.h"
#include "storage/ConfigSlots.h"
#include "storage/PasswordDigest.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace varnek {

namespace {

// Copies the numbered files first to last, both included. A file missing at the source is skipped,
// and a target of that number stays as it is. The first failed copy throws, and files copied
// before it remain.
void copyFiles(const std::filesystem::path& fromBase, const std::filesystem::path& toBase, int first,
               int last) {
    for (int k = first; k <= last; ++k) {
        const auto from = projectFile(fromBase, k);
        const auto to = projectFile(toBase, k);
        std::error_code ec;
        if (!std::filesystem::exists(from, ec))
            continue;
        // When both bases name the same project the copy would be of a file onto itself, which
        // copy_file reports as an error.
        if (std::filesystem::exists(to, ec) && std::filesystem::equivalent(from, to, ec))
            continue;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            throw StorageError("Cannot copy " + from.string() + " to " + to.string() + ": " + ec.message(),
                               to, ec.value());
    }
}

/// The project files a new project's creation writes: those that did not exist before it began.
class NewProjectFiles {
public:
    // Must be built before the first write, since it records which files are there at that moment.
    // For an existing project neither loop runs, so removeWritten deletes nothing.
    NewProjectFiles(std::filesystem::path base, bool creating) : base_(std::move(base)), creating_(creating) {
        for (int k = 1; creating_ && k <= kLastProjectFile; ++k) {
            std::error_code ec;
            existed_[static_cast<std::size_t>(k)] = std::filesystem::exists(projectFile(base_, k), ec);
        }
    }
    // Files that were present beforehand are kept, even if the attempt has since overwritten them.
    void removeWritten() const {
        for (int k = 1; creating_ && k <= kLastProjectFile; ++k)
            if (!existed_[static_cast<std::size_t>(k)]) {
                std::error_code ignored; // removing needs no space; what cannot go stays for the operator
                std::filesystem::remove(projectFile(base_, k), ignored);
            }
    }

private:
    static constexpr int kLastProjectFile = 60;
    std::filesystem::path base_;
    bool creating_;
    // One element more than there are files, so the file number is the index and element 0 stays
    // unused.
    std::array<bool, kLastProjectFile + 1> existed_{};
};

// Collects the old display values from both the header and the configuration, so both must be
// loaded first.
LegacyDisplayValues legacyDisplayValues(const Station& st) {
    return {st.header.LegacyTrendMinutes, st.gConfig.acq.LegacyPreAlarm, st.gConfig.acq.LegacyPostAlarm,
            st.gConfig.acq.LegacyMachineName};
}

/// The station file is rewritten as soon as a project opens; a damaged one is kept aside first so its
/// bytes are not lost. Returns the sentence that tells the operator where.
std::string keepDamagedStationIni(const StationIniLoad& load, const std::filesystem::path& file) {
    if (!load.damaged)
        return {};
    auto kept = file;
    // Appends to the name without a path separator: "x.ini" becomes "x.ini.damaged". A copy kept
    // earlier under that name is overwritten.
    kept += ".damaged";
    std::error_code ec;
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return std::string(kNewLine) + "It could not be kept aside (" + ec.message() +
               ") and will be replaced.";
    return std::string(kNewLine) + "The damaged file is kept as " + kept.string() + ".";
}

} // namespace

// The network client test comes first and explains itself; a negative security level refuses the
// exit with an empty message.
ExitDecision exitDecision(bool networkClient, int16_t securityLevel) {
    if (networkClient)
        return {false, std::string("You are currently a Network Client.") + kNewLine +
                           "Prior to Exiting VARNEK, Click on My Computer."};
    if (securityLevel < 0)
        return {false, {}};
    return {true, {}};
}

// Gives at most one warning: open windows are reported before running acquisition, which then
// shows up on the next try.
bool mayChangeProject(bool otherWindowsOpen, bool acquisitionOn, UserMessages& messages,
                      ProjectChange change) {
    const std::string before =
        change == ProjectChange::Create ? " Before Creating A Project." : " Before Opening A Project.";
    if (otherWindowsOpen) {
        messages.warning("All Other VARNEK Windows Must Be Closed" + before);
        return false;
    }
    if (acquisitionOn) {
        messages.warning("Data Acquisition Must Be Turned Off" + before);
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> projectBaseFromChosenName(const std::string& name,
                                                               UserMessages& messages) {
    const std::string ext = kProjectExtension;
    if (!endsWithNoCase(name, ext)) {
        messages.warning("Project Name must have '" + ext + "' extension.");
        return std::nullopt;
    }
    // Cut by length, because the typed extension may differ in case from kProjectExtension.
    return std::filesystem::path(name.substr(0, name.size() - ext.size()));
}

std::string captionText(const std::filesystem::path& projectBase) {
    return "Varnek v." + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision) + "      " + projectBase.string();
}

std::optional<std::filesystem::path> machinePicture(const std::string& pictureFile) {
    std::string kept;
    // Keeps spaces and codes above 40, which drops control characters and quote marks. The cast
    // matters where char is signed: accented bytes would otherwise be negative and be lost.
    for (char c : pictureFile)
        if (static_cast<unsigned char>(c) > 40 || c == ' ')
            kept.push_back(c);
    // Trailing blanks have to go before the extension test, or a padded name would fail it.
    kept = trimRight(kept);
    if (!endsWithNoCase(kept, ".jpg") && !endsWithNoCase(kept, ".bmp"))
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kept, ec))
        return std::nullopt;
    return std::filesystem::path(kept);
}

void CopyConfigFiles(const std::filesystem::path& fromBase, const std::filesystem::path& toBase) {
    copyFiles(fromBase, toBase, kFirstConfigFile, kLastConfigFile);
    // The machine description gets its own call, so it travels with the configuration files.
    copyFiles(fromBase, toBase, kMachineFile, kMachineFile);
}

void CopyDataFiles(const std::filesystem::path& fromBase, const std::filesystem::path& toBase) {
    copyFiles(fromBase, toBase, kFirstDataFile, kLastDataFile);
}

// ---- Project -----------------------------------------------------------------------------------

Project::Project(Station& station, StationFolder folder, UserMessages& messages, ProjectView& view)
    : st_(station), folder_(std::move(folder)), messages_(messages), view_(view),
      history_(station, header_, messages), alarms_(station, header_, messages) {}

Project::Project(Station& station, StationFolder folder, UserMessages& messages)
    : Project(station, std::move(folder), messages, noView_) {}

Project::~Project() {
    close();
}

// Follows gProjectBase, so the result changes as soon as another project is loaded.
std::filesystem::path Project::file(int number) const {
    return projectFile(st_.gProjectBase, number);
}

// Reports the problem, resets the status text and busy state, and returns the same text. It closes
// nothing; callers do that themselves where it is needed.
OpenResult Project::fail(const std::string& problem) {
    messages_.warning(problem);
    view_.setStatusText({});
    view_.setBusy(false);
    return {false, problem};
}

// Prepares the station folder and settings, then opens the boot project or, failing that, the
// template, and loads the function keys last. Only a folder that cannot be created ends the start
// early; bad settings or keys lead to a warning.
OpenResult Project::StartStation() {
    view_.setCaption(captionText());
    try {
        folder_.ensureExists();
    } catch (const StorageError& e) {
        return fail(e.what());
    }
    // Gives file() a usable base even if no project opens below.
    st_.gProjectBase = folder_.templateBase();
    // A folder without its station settings is a first start.
    const bool firstStart = !std::filesystem::exists(folder_.stationIniFile());

    const StationIniLoad ini = loadStationIni(folder_.stationIniFile());
    // The damaged file must be copied now, because a successful OpenProject rewrites the station
    // settings through rememberRecentProject.
    if (!ini.problem.empty())
        messages_.warning(ini.problem + keepDamagedStationIni(ini, folder_.stationIniFile()));
    st_.stationIni = ini.ini;

    OpenResult result;
    // The first entry of the recent list serves as the boot project.
    const std::string boot = st_.stationIni.RecentProjects[0];
    if (!boot.empty()) {
        if (std::filesystem::exists(projectFile(boot, kHeaderFile)))
            result = OpenProject(boot, false);
        else
            messages_.warning("Boot Project " + boot + " Not Found." + kNewLine + "Using template.");
    }
    if (!result) {
        const auto templateBase = folder_.templateBase();
        // A template without a main file is created on the spot, so a first start also ends with
        // an open project.
        result = OpenProject(templateBase, !std::filesystem::exists(projectFile(templateBase, kHeaderFile)));
    }

    // Defaults are written only on a first start; later, a missing key file is left to
    // loadFunctionKeys to deal with.
    if (firstStart && !std::filesystem::exists(folder_.functionKeyFile())) {
        try {
            writeDefaultFunctionKeys(folder_.functionKeyFile());
        } catch (const StorageError& e) {
            messages_.warning(e.what());
        }
    }
    FunctionKeyLoad keys = loadFunctionKeys(folder_.functionKeyFile());
    if (!keys.problem.empty())
        messages_.warning(keys.problem);
    functionKeys_ = std::move(keys.keys);
    return result;
}

// Checks the main file before anything is locked or closed, so a wrong path leaves the current
// project open.
OpenResult Project::OpenExistingProject(const std::filesystem::path& projectBase) {
    const auto main = projectFile(projectBase, kHeaderFile);
    if (!std::filesystem::exists(main)) {
        const std::string text = std::string("Could not open specified file.") + kNewLine + main.string();
        messages_.warning(text);
        return {false, text};
    }
    return OpenProject(projectBase, false);
}

// Works in three stages: take the lock, read the snapshot, load it. Failures in the first two
// return while the previous project is still loaded; a failure in the third leaves no project
// open. In every failure the operator gets a message and the caller a false result.
OpenResult Project::OpenProject(const std::filesystem::path& projectBase, bool newProject) {
    view_.setBusy(true);
    std::optional<ProjectLock> lock;
    try {
        lock.emplace(projectBase);
    } catch (const ProjectInUseError& e) {
        return fail(std::string(e.what()) + kNewLine + "The project was not opened.");
    } catch (const StorageError& e) {
        return fail(std::string(e.what()) + kNewLine + "The project was not opened.");
    }
    // A project being created is whole or not there at all: a failure (a full disk) removes what the
    // attempt wrote, so that a retry is not refused as an existing project.
    NewProjectFiles created(projectBase, newProject);
    ProjectSnapshot snapshot;
    try {
        if (newProject)
            writeNewProjectHeader(projectBase);
        // Reading happens before LoadProject touches the Station, so problems found here cost the
        // open project nothing.
        snapshot = readProjectSnapshot(projectBase, !newProject, view_.currentChannel());
    } catch (const DamagedProjectError& e) {
        created.removeWritten();
        return fail(e.what());
    } catch (const StorageError& e) {
        created.removeWritten();
        return fail(std::string(e.what()) + kNewLine + "The project was not opened.");
    }
    try {
        LoadProject(projectBase, snapshot, std::move(*lock));
    } catch (const std::exception& e) {
        // The stored records were checked; what fails here is the disk. Nothing half-loaded stays open.
        close();
        // Comes after close(), since Windows may refuse to delete files that are still open.
        created.removeWritten();
        return fail(std::string(e.what()) + kNewLine + "The project " + projectBase.string() +
                    " could not be loaded.");
    }
    // Reached only after a complete load, so a project that fails never joins the list
    // StartStation boots from.
    rememberRecentProject();
    return {true, {}};
}

// Bases a new project on the template's header and configuration files if the template exists,
// otherwise on a default header.
void Project::writeNewProjectHeader(const std::filesystem::path& projectBase) {
    const auto templateBase = folder_.templateBase();
    ProjectHeader header;
    if (std::filesystem::exists(projectFile(templateBase, kHeaderFile))) {
        // Check the template before anything of it is copied.
        const HeaderRead templ = readProjectHeader(templateBase);
        if (templ.header.CurrentConfig >= 1)
            readCurrentConfig(templateBase, templ.header.CurrentConfig);
        header = templ.header;
        CopyConfigFiles(templateBase, projectBase);
    }
    // The template's history is not copied along, so its counters must not be carried over either.
    header.FifoPointer = 0;
    header.AlarmCount = 0;
    // A local object, so its use of the file ends before LoadProject opens the same header.
    HeaderFile file;
    file.open(projectBase);
    file.save(header);
}

void Project::LoadProject(const std::filesystem::path& projectBase, ProjectSnapshot& snapshot,
                          ProjectLock lock) {
    // close() also releases lock_, so the new lock may be moved in only afterwards.
    close();
    lock_ = std::move(lock);
    st_.gProjectBase = projectBase;
    // The Station outlives a project, so values left from the previous one have to be cleared.
    st_.gHistConfigSlot = 0;
    st_.gFifoWrapped = false;
    st_.gAlarmLogWrapped = false;
    st_.gNewestRec = st_.gOldestRec = 0;
    st_.gNewestTime = st_.gOldestTime = 0.0;
    st_.gNewestMs = st_.gOldestMs = 0;
    st_.LastAlarm = AlarmRecord{};
    view_.setCaption(captionText(projectBase));
    view_.setStatusText("Loading " + projectBase.string() + "...");
    view_.repaint();

    // The header file must be open before the loading steps, because several of them call
    // SaveHeader.
    header_.open(projectBase);
    open_ = true;
    loadHeader(snapshot);
    // Follows loadHeader, since it may correct CurrentConfig and ChannelCount there, and precedes
    // the display preferences, which can draw on old values in the configuration.
    loadConfig(snapshot);
    applyDisplayPrefs(snapshot.displayPrefs);

    InitTachs(st_);
    DeriveTriggers(st_);
    const AcqConfig& acq = st_.gConfig.acq;
    // Needs both the display preferences and the configuration, so it cannot move above their
    // loading.
    st_.gTrendBlocks = trendBlocks(st_.displayPrefs.TrendMinutes, acq.AnalysisFreq, acq.BlockSize);
    st_.CurrentIndex.ConfigSlot = st_.header.CurrentConfig;
    st_.CurrentIndex.TimeBytes = acq.BlockSize * kTimeBytesPerSample;
    st_.CurrentIndex.VersionMajor = kVersionMajor;
    st_.CurrentIndex.VersionMinor = kVersionMinor;
    st_.CurrentIndex.VersionRevision = kVersionRevision;
    view_.prepareAcquisition();

    history_.OpenHistoryFiles();
    const std::string serial = trimRight(st_.header.SerialNumber);
    view_.showSerialNumber(serial);
    st_.CurrentIndex.SerialNumber = serial;
    // Scans the files opened just above, and the record labels are refreshed only once the scan is
    // done.
    history_.ScanHistory();
    view_.refreshRecordLabels();
    view_.buildTachButtons();

    // The default bands depend on the tach count and AnalysisFreq, so the limits wait for the
    // configuration and tachs.
    applyLimits(snapshot.limits);
    alarms_.OpenAlarmLog();
    view_.refreshAlarmLabels();
    view_.buildGauges();
    initSecurity();
    applyPlotSets(snapshot.plotSets);
    view_.setUpNetworkNodes();
    restoreSwitches();

    view_.colourGauges();
    view_.setStatusText({});
    view_.setBusy(false);
    view_.setUpDigitalIo();
}

void Project::loadHeader(const ProjectSnapshot& snapshot) {
    ProjectHeader& h = st_.header;
    h = snapshot.header.header;
    view_.showMachinePicture(machinePicture(h.PictureFile));
    // An out-of-range level such as -1 or 7 becomes 3, while 0 to 3 stay.
    if (h.SecurityLevel < 0 || h.SecurityLevel > 3)
        h.SecurityLevel = 3;
    // A stored count of 0 is taken as the full number of channels.
    if (h.ChannelCount == 0)
        h.ChannelCount = kChannels;
    // Older projects kept the passwords in the clear; from here on only digests are held and stored.
    h.Password1 = storedPassword(h.Password1);
    // The conversion changes only memory; the digests reach the file with the next SaveHeader, at
    // the latest the one in initSecurity.
    h.Password2 = storedPassword(h.Password2);
    h.Password3 = storedPassword(h.Password3);
}

void Project::loadConfig(ProjectSnapshot& snapshot) {
    // Without a stored configuration, the template set becomes slot 1. The slot is written before
    // the header that names it, so the header on disk does not point to a slot still to be
    // written.
    if (!snapshot.config) {
        st_.gConfig = templateConfigSet();
        st_.header.CurrentConfig = 1;
        st_.header.ChannelCount = kChannels;
        writeConfigSlot(st_.gProjectBase, 1, st_.gConfig);
        SaveHeader();
        return;
    }
    st_.gConfig = snapshot.config->set;
    // An upgraded set goes back to its own slot, so CurrentConfig stays the same.
    if (snapshot.config->upgraded)
        writeConfigSlot(st_.gProjectBase, st_.header.CurrentConfig, st_.gConfig);
}

void Project::applyDisplayPrefs(const DisplayPrefsLoad& load) {
    using State = DisplayPrefsLoad::State;
    switch (load.state) {
    case State::Read:
        st_.displayPrefs = load.prefs;
        // The repair affects memory only; this branch does not write the file.
        repairDisplayPrefs(st_.displayPrefs);
        return;
    case State::Missing:
    case State::Old:
        // The legacy values move: they leave the header and the configuration in memory (the slot keeps
        // them until the next stored configuration, which is harmless: nothing else reads them).
        st_.displayPrefs = defaultDisplayPrefs(legacyDisplayValues(st_));
        st_.header.LegacyTrendMinutes = 0;
        st_.gConfig.acq.LegacyPreAlarm = 0;
        st_.gConfig.acq.LegacyPostAlarm = 0;
        st_.gConfig.acq.LegacyMachineName = {};
        // The preferences are saved before the header loses the old values. If this save throws,
        // the header on disk still has them for the next attempt.
        SaveDisplayPrefs();
        SaveHeader();
        return;
    case State::Damaged:
    case State::Failed:
        // Nothing is written in this case: the file stays as found, and the old values are read
        // but not cleared.
        messages_.warning(load.problem);
        st_.displayPrefs = defaultDisplayPrefs(legacyDisplayValues(st_));
        return;
    }
}

// Callers must deal with load.problem first. A damaged load carries a blank record, and the save
// at the end would put it over the file.
void Project::applyLimits(const LimitsLoad& load) {
    LimitsRecord limits = load.existed ? load.limits : LimitsRecord{};
    SetDefaultBands(limits.table, st_.gTachCount, st_.gConfig.acq.AnalysisFreq);
    // A new record has no relay settings yet (stamp 0): the repair gives it the reset ones too.
    repairDioConfig(limits.dio);
    st_.limits = std::move(limits);
    SaveLimits();
}

bool Project::applyPlotSets(const PlotSetsLoad& load) {
    plotSets_ = load.sets;
    if (!load.problem.empty())
        messages_.warning(load.problem);
    // Only Replace slots are written back; Damaged ones show the default in memory while their
    // bytes stay in the file.
    for (int k = 1; k <= kPlotSets; ++k)
        if (load.slotStates[static_cast<std::size_t>(k - 1)] == PlotSetsLoad::Slot::Replace)
            writePlotSet(file(kPlotSetFile), k, plotSets_[static_cast<std::size_t>(k - 1)]);
    return load.problem.empty();
}

// With no Password3 stored, Password2 is dropped and the view asks for a new one. The save comes
// last so that it also covers what changed during the prompt.
void Project::initSecurity() {
    ProjectHeader& h = st_.header;
    if (h.Password3.empty()) {
        h.Password2.clear();
        view_.askForManagerPassword();
    }
    st_.gSecurityLevel = h.SecurityLevel;
    view_.selectSecurityLevel(h.SecurityLevel);
    SaveHeader();
}

// The limit check and relay flags are set here directly, while the acquisition state is only
// handed to the view.
void Project::restoreSwitches() {
    const StationIni& ini = st_.stationIni;
    st_.gLimitCheckOn = ini.LimitCheckWasOn;
    st_.gRelaysOn = ini.DioWasOn;
    view_.restoreSwitches(ini.AcqWasOn, ini.LimitCheckWasOn, ini.DioWasOn, ini.AcqWasOn);
}

void Project::rememberRecentProject() {
    auto& recent = st_.stationIni.RecentProjects;
    updateRecentProjects(recent, st_.gProjectBase.string());
    std::vector<std::string> shown;
    // The stored list may contain empty entries; the view gets only the filled ones.
    std::copy_if(recent.begin(), recent.end(), std::back_inserter(shown),
                 [](const std::string& p) { return !p.empty(); });
    view_.showRecentProjects(shown);
    // The project is already open at this point, so a failure to save the list is a warning and
    // not a failed open.
    try {
        SaveStationIni();
    } catch (const StorageError& e) {
        messages_.warning(e.what());
    }
}

// The set is written first and then named in the header and in CurrentIndex. If the slot write
// throws, both still name the previous slot.
void Project::StoreConfigSet() {
    const int32_t slot = writeNextConfigSlot(st_.gProjectBase, st_.header.CurrentConfig, st_.gConfig);
    st_.header.CurrentConfig = slot;
    st_.CurrentIndex.ConfigSlot = slot;
    SaveHeader();
    SaveLimits();
}

void Project::SaveHeader() {
    header_.save(st_.header);
}

// Rereads the limits of the open project. A damaged file leaves the limits in memory untouched; a
// good one passes through applyLimits, which also writes the completed record back.
bool Project::LoadLimits() {
    const LimitsLoad load = readLimits(file(kLimitsFile));
    if (!load.problem.empty()) {
        messages_.warning(load.problem + kNewLine + "The limits in use are kept.");
        return false;
    }
    applyLimits(load);
    return true;
}

void Project::SaveLimits() {
    writeLimits(file(kLimitsFile), st_.limits);
}

// A false result means a warning was shown and defaults are now in effect, not that the earlier
// preferences were kept.
bool Project::LoadDisplayPrefs() {
    const DisplayPrefsLoad load = readDisplayPrefs(file(kDisplayPrefsFile));
    applyDisplayPrefs(load);
    return load.problem.empty();
}

void Project::SaveDisplayPrefs() {
    writeDisplayPrefs(file(kDisplayPrefsFile), st_.displayPrefs);
}

bool Project::LoadPlotSets() {
    return applyPlotSets(readPlotSets(file(kPlotSetFile), view_.currentChannel()));
}

void Project::SavePlotSet(int number, const PlotSet& set) {
    // Writing comes first: a failed write or a number outside the range throws before the set in
    // memory changes.
    writePlotSet(file(kPlotSetFile), number, set);
    plotSets_.at(static_cast<std::size_t>(number - 1)) = set;
}

void Project::SaveStationIni() {
    folder_.ensureExists();
    saveStationIni(folder_.stationIniFile(), st_.stationIni);
}

// Empties the history and alarm log of the open project and leaves it open with fresh files. The
// counters are zeroed and saved before the files are deleted, so an erase that breaks off does not
// leave a header counting removed records.
void Project::EraseHistory() {
    st_.header.FifoPointer = 0;
    st_.header.AlarmCount = 0;
    view_.clearStorageColour();
    SaveHeader();
    try {
        alarms_.zeroAllSlots();
    } catch (const StorageError&) {
        // The log file is deleted just below; a failure to delete it is what gets reported.
    }

    // Both owners must let go of their files, because Windows may refuse to delete open ones.
    history_.CloseHistoryFiles();
    alarms_.close();
    // Only the first failure is kept. The loop still tries the other files, and the error is
    // thrown at the very end, after the files are reopened and the view refreshed. A file that
    // does not exist is no error for remove.
    std::optional<StorageError> notRemoved;
    for (int k = kFirstDataFile; k <= kLastDataFile; ++k) {
        std::error_code ec;
        std::filesystem::remove(file(k), ec);
        if (ec && !notRemoved)
            notRemoved.emplace("Cannot delete " + file(k).string() + ": " + ec.message(), file(k),
                               ec.value());
    }

    history_.OpenHistoryFiles();
    alarms_.OpenAlarmLog();
    st_.gFifoWrapped = false;
    st_.gAlarmLogWrapped = false;
    // Rebuilds the record positions from the reopened files, so it has to run before the labels
    // are refreshed.
    history_.ScanHistory();
    view_.refreshAlarmLabels();
    view_.refreshRecordLabels();
    view_.buildGauges();
    view_.clearRecordRange();
    if (notRemoved)
        throw *notRemoved;
}

// Also runs when nothing is open: before a first load, after a failed one and from the destructor.
// The lock goes after the files, so nobody else can take the project while they are still in use.
// Values in the Station stay until the next load.
void Project::close() {
    history_.CloseHistoryFiles();
    alarms_.close();
    header_.close();
    lock_.reset();
    open_ = false;
}

} // namespace varnek
