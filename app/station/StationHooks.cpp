#include "StationHooks.h"

#include <exception>

namespace varnek {

void ConsoleEngineHooks::showStatus(const std::string& text) {
    if (!text.empty())
        out_ << text << std::endl;
}

void ConsoleEngineHooks::saveStationIni() {
    try {
        project_.SaveStationIni();
    } catch (const std::exception& e) {
        err_ << "warning: " << e.what() << std::endl;
    }
}

bool HistoryStorage::appendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) {
    return project_.history().AppendRecord(gaugeSets, timeData);
}

} // namespace varnek
