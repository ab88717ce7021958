#pragma once
// How the headless station answers the acquisition engine: status texts on the console and the station
// file saved through the project. Storage and alarms are the monitor layer's (BlockMonitor).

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

} // namespace varnek
