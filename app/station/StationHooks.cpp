/*
 * Prints the engine's status texts and saves the station file, turning a failed save into a
 * warning.
 */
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

} // namespace varnek
