/*
 * Decides which driver a station acquires from and packs it into a FrontEnd. createStationFrontEnd
 * reads the station's settings, builds the live driver itself and leaves the simulator and the
 * replay to createFrontEnd; settings it refuses end in a RefusedFrontEnd that carries the reason.
 * The driver member owns the object, while simulator, replay and live point into it and are valid
 * no longer than it is.
 */
#include "acquisition/FrontEndFactory.h"

namespace varnek {

namespace {

/// Stands in for a front end whose settings were refused: every initialisation fails with the reason.
class RefusedFrontEnd final : public TrevlinDriver {
public:
    explicit RefusedFrontEnd(std::string reason) : reason_(std::move(reason)) {}
    int32_t Init32_8ch() override { return 1; }
    void SetFrange_VB(double, double) override {}
    void SetBSize_VB(int32_t) override {}
    void SetChannel_VB(int32_t, double, double, int32_t) override {}
    int32_t SetTrig_VB(int32_t) override { return 0; }
    // Starting or fetching in spite of the failed initialisation yields failure codes too, and the
    // output arguments stay untouched.
    int32_t StartThist_VB(int32_t&, std::span<uint8_t>) override { return 1; }
    int32_t ThistStatus_VB(int32_t, std::span<int16_t, kStatusWords>) override { return -1; }
    int32_t ThistData_VB(std::span<float>) override { return -1; }
    void ThistFree_VB() override {}
    void CallDo32_VB(int32_t) override {}
    std::string failureReason() const override { return reason_; }

private:
    std::string reason_;
};

// The three typed pointers stay null, so FrontEnd::errorText reaches the reason through
// failureReason.
FrontEnd refused(std::string reason, std::vector<std::string> errors) {
    FrontEnd front;
    front.driver = std::make_unique<RefusedFrontEnd>(std::move(reason));
    front.errors = std::move(errors);
    return front;
}

} // namespace

// The live and the refused driver have no branch of their own and answer through the common
// interface.
std::string FrontEnd::errorText() const {
    if (simulator)
        return simulator->errorText();
    if (replay)
        return replay->errorText();
    return driver ? driver->failureReason() : std::string();
}

void FrontEnd::setNoticeHandler(const NoticeHandler& handler) {
    if (simulator)
        simulator->setNoticeHandler(handler);
    if (replay)
        replay->setNoticeHandler(handler);
}

FrontEnd createFrontEnd(const SimulatorSettings& settings, const Clock& clock, ConfigProvider config,
                        bool fastMode) {
    const Pacing pacing = fastMode ? Pacing::Fast : Pacing::RealTime;
    FrontEnd front;
    // A named replay file alone selects the replay; the rest of the settings then matter for the
    // faults.
    if (!settings.replay.file.empty()) {
        auto replay = std::make_unique<FileTrevlin>(settings.replay.file, settings.replay.voltsFullScale,
                                                    clock, pacing, settings.replay.loop);
        replay->setFaults(settings.faults);
        replay->convertTo(config);
        // Taken before the move, which leaves the local pointer null.
        front.replay = replay.get();
        front.driver = std::move(replay);
    } else {
        auto simulator = std::make_unique<SimulatedTrevlin>(std::move(config), clock, settings, pacing);
        front.simulator = simulator.get();
        front.driver = std::move(simulator);
    }
    return front;
}

// Errors in the file do not stop this overload: it builds from whatever settings the load returned
// and passes the errors on.
FrontEnd createFrontEnd(const std::filesystem::path& settingsFile, const Clock& clock, ConfigProvider config,
                        bool fastMode) {
    SettingsLoad load = loadSimulatorSettings(settingsFile);
    FrontEnd front = createFrontEnd(load.settings, clock, std::move(config), fastMode);
    front.errors = std::move(load.errors);
    front.warnings = std::move(load.warnings);
    return front;
}

} // namespace varnek

namespace varnek {

FrontEnd createStationFrontEnd(const std::filesystem::path& stationFolder, const Clock& clock,
                               ConfigProvider config, bool fastMode) {
    const FrontEndSettingsRead read = readFrontEndSettings(StationSettings::inFolder(stationFolder));
    // One refused key is enough to refuse the front end. The reason quotes the first error, the
    // list keeps them all.
    if (!read.ok())
        return refused("The front end settings were refused: " + read.errors.front(), read.errors);
    const FrontEndSettings& settings = read.settings;
    // fastMode has no effect on this branch: the capture driver is given no pacing.
    if (settings.kind == FrontEndKind::Alsa) {
        FrontEnd front;
        auto live = std::make_unique<AlsaTrevlin>(settings.capture, std::move(config), clock);
        front.live = live.get();
        front.driver = std::move(live);
        return front;
    }
    const std::filesystem::path simulatorFile = stationFolder / kSimulatorSettingsFile;
    SettingsLoad load = loadSimulatorSettings(simulatorFile);
    // Without a replay file createFrontEnd would build the simulator, so a station set to replay
    // would acquire simulated data. With driver = simulator the same load errors are merely passed
    // on, and a file named in [replay] is still replayed.
    if (settings.kind == FrontEndKind::Replay && (!load.ok() || load.settings.replay.file.empty())) {
        std::vector<std::string> errors = load.errors;
        // A file that loads without errors but names no replay file leaves the list empty, and
        // front() below needs an entry.
        if (errors.empty())
            errors.push_back("settings.ini [frontend] driver = replay, but " + simulatorFile.string() +
                             " names no [replay] file");
        return refused("The replay cannot start: " + errors.front(), errors);
    }
    FrontEnd front = createFrontEnd(load.settings, clock, std::move(config), fastMode);
    front.errors = std::move(load.errors);
    front.warnings = std::move(load.warnings);
    return front;
}

} // namespace varnek
