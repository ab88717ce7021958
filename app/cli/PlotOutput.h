#pragma once
// What the list and plot commands share: the refusal to replace an output file, running on an
// inspected project, the picture size option and drawing a prepared plot as a picture.

#include "Commands.h"
#include "ProjectInspection.h"
#include "display/PlotData.h"
#include "model/ConsoleMessages.h"
#include "model/DisplayPrefs.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace varnek::cli {

/// Prints the problem with a pointer to the help and returns the failure status.
int plotUsage(const std::string& problem);

/// True (with the message printed) when `file` exists: nothing is written then.
bool refuseExisting(const std::filesystem::path& file);

/// "WxH" from 200x150 to 8000x8000.
std::optional<std::pair<int, int>> pictureSize(const std::string& text);

/// Whether this build can draw pictures; without the window library the message is printed.
bool picturesAvailable();

/// Draws `data` offscreen and saves it as the PNG `file`; reports "Wrote" on `out`.
int savePicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                const std::filesystem::path& file, int width, int height, std::ostream& out);

/// Runs `body(station)` on the project read without changing it; every failure is reported with status 2.
template <typename Body> int onInspectedProject(const std::filesystem::path& base, Body body) {
    ConsoleMessages messages(std::cerr);
    try {
        ProjectInspection project(base, messages);
        return body(project.station());
    } catch (const std::exception&) {
        return reportFailure();
    }
}

} // namespace varnek::cli
