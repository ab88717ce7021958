#pragma once
// Chooses the station's front end: the live capture device when settings.ini [frontend] says
// driver = alsa; else, from the optional settings file "simulator.ini", the simulated machine, or the
// replay of a sound file when the file names one in its [replay] section.

#include "acquisition/AlsaTrevlin.h"
#include "acquisition/FileTrevlin.h"
#include "acquisition/FrontEndSettings.h"
#include "acquisition/SimulatedTrevlin.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace varnek {

inline constexpr const char* kSimulatorSettingsFile = "simulator.ini";

struct FrontEnd {
    std::unique_ptr<TrevlinDriver> driver; // never null
    SimulatedTrevlin* simulator = nullptr; // the driver when it is the simulator, else null
    FileTrevlin* replay = nullptr;         // the driver when it replays a file, else null
    AlsaTrevlin* live = nullptr;           // the driver when it captures from a device, else null
    std::vector<std::string> errors;       // the settings file was refused; the default machine runs
    std::vector<std::string> warnings;     // unknown keys and the like; the settings are in force

    /// The reason the driver's last initialisation or start failed, if any.
    std::string errorText() const;
    /// Where the front end's notices go.
    void setNoticeHandler(const NoticeHandler& handler);
};

/// Builds the front end described by settingsFile (missing: the default machine). fastMode hands out
/// blocks as fast as they are fetched instead of pacing them on the clock. The clock must outlive the
/// driver.
FrontEnd createFrontEnd(const std::filesystem::path& settingsFile, const Clock& clock, ConfigProvider config,
                        bool fastMode);

/// The same from settings already read.
FrontEnd createFrontEnd(const SimulatorSettings& settings, const Clock& clock, ConfigProvider config,
                        bool fastMode);

/// The front end a station folder's settings choose: settings.ini [frontend], and simulator.ini for the
/// simulator and the replay. Settings that were refused give a front end whose initialisation fails with
/// the reason (errors say it as well): a station set up for a real machine never acquires from another
/// source without being told.
FrontEnd createStationFrontEnd(const std::filesystem::path& stationFolder, const Clock& clock,
                               ConfigProvider config, bool fastMode);

} // namespace varnek
