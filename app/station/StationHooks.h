#pragma once
// How the headless station answers the acquisition engine: status texts on the console, the station
// file saved through the project, and stored blocks appended to the project's history.

#include "acquisition/EngineHooks.h"
#include "storage/Project.h"

#include <ostream>

namespace varnek {

class ConsoleEngineHooks final : public EngineHooks {
public:
    ConsoleEngineHooks(Project& project, std::ostream& out, std::ostream& err)
        : project_(project), out_(out), err_(err) {}

    /// The initialisation steps appear as lines; the empty text that clears the panel prints nothing.
    void showStatus(const std::string& text) override;
    void saveStationIni() override;

private:
    Project& project_;
    std::ostream& out_;
    std::ostream& err_;
};

/// The storage step of the headless station.
class HistoryStorage final : public BlockStorage {
public:
    explicit HistoryStorage(Project& project) : project_(project) {}

    // The delta-time and continuous-storage triggers of the monitor layer take their place in
    // applyTimeTriggers once they exist; until then blocks are stored on the speed-change and
    // overall-change requests raised during processing.

    bool appendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) override;

private:
    Project& project_;
};

} // namespace varnek
