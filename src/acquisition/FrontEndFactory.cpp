#include "acquisition/FrontEndFactory.h"

namespace varnek {

std::string FrontEnd::errorText() const {
    if (simulator)
        return simulator->errorText();
    if (replay)
        return replay->errorText();
    return {};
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
    if (!settings.replay.file.empty()) {
        auto replay = std::make_unique<FileTrevlin>(settings.replay.file, settings.replay.voltsFullScale,
                                                    clock, pacing, settings.replay.loop);
        replay->setFaults(settings.faults);
        front.replay = replay.get();
        front.driver = std::move(replay);
    } else {
        auto simulator = std::make_unique<SimulatedTrevlin>(std::move(config), clock, settings, pacing);
        front.simulator = simulator.get();
        front.driver = std::move(simulator);
    }
    return front;
}

FrontEnd createFrontEnd(const std::filesystem::path& settingsFile, const Clock& clock, ConfigProvider config,
                        bool fastMode) {
    SettingsLoad load = loadSimulatorSettings(settingsFile);
    FrontEnd front = createFrontEnd(load.settings, clock, std::move(config), fastMode);
    front.errors = std::move(load.errors);
    front.warnings = std::move(load.warnings);
    return front;
}

} // namespace varnek
