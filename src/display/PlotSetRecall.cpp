/*
 * Saves the open windows as one plot set, reads a numbered set back from the file, and rebuilds
 * its windows. Capture and recall both walk the windows from 1 upward through the per-window
 * functions, so the order survives the round trip. A damaged slot is reported as text beside the
 * set rather than thrown, so a caller has to look at that text before recalling.
 */
#include "display/PlotSetRecall.h"

#include "storage/PlotSetFile.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

namespace {

/// The reason the load gave for slot `number` ("PSet k: why" on a line of its own), or the whole
/// problem when the file could not be read at all.
std::string damageOf(const std::string& problem, int number) {
    // The colon belongs to the key, so the search cannot stop at a longer number that begins with
    // the same digits.
    const std::string key = "PSet " + std::to_string(number) + ": ";
    const auto at = problem.find(key);
    if (at == std::string::npos)
        return problem.empty() ? "the slot is damaged" : problem;
    const auto from = at + key.size();
    // Cuts at the end of the line, so reasons for later slots are left out. On the last line the
    // search gives npos, and npos - from is still long enough for substr to take the rest.
    return problem.substr(from, problem.find_first_of("\r\n", from) - from);
}

} // namespace

PlotSet capturePlotSet(std::span<const OpenPlotWindow> windows) {
    if (windows.empty() || windows.size() > static_cast<std::size_t>(kPlotWindows))
        throw std::length_error("A plot set holds 1 to " + std::to_string(kPlotWindows) + " windows, not " +
                                std::to_string(windows.size()));
    PlotSet set;
    // Pre-increment numbers the windows from 1, and the last capture leaves the window count equal
    // to the number of windows.
    int w = 0;
    for (const OpenPlotWindow& window : windows)
        capturePlotSetWindow(set, ++w, window.plot, window.geometry, window.panels);
    return set;
}

PlotSetForRecall readPlotSetForRecall(const std::filesystem::path& plotSetFile, int number,
                                      int currentChannel) {
    if (number < 1 || number > kPlotSets)
        throw std::out_of_range("plot set number " + std::to_string(number));
    const PlotSetsLoad load = readPlotSets(plotSetFile, currentChannel);
    const auto slot = static_cast<std::size_t>(number - 1);
    PlotSetForRecall out{load.sets[slot], {}};
    if (load.slotStates[slot] == PlotSetsLoad::Slot::Damaged)
        out.problem = "PSet " + std::to_string(number) + " cannot be recalled from " + plotSetFile.string() +
                      ": " + damageOf(load.problem, number);
    return out;
}

std::vector<AppliedPlotSetWindow> recallPlotSet(const PlotSet& set, int currentChannel,
                                                double referenceSpeedRpm) {
    // A stored count of 0 opens one window and 12 opens eight, which keeps every number below
    // inside the range applyPlotSetWindow accepts.
    const int count = std::clamp<int>(set.WindowCount, 1, kPlotWindows);
    std::vector<AppliedPlotSetWindow> windows;
    windows.reserve(static_cast<std::size_t>(count));
    for (int w = 1; w <= count; ++w)
        windows.push_back(applyPlotSetWindow(set, w, currentChannel, referenceSpeedRpm));
    return windows;
}

} // namespace varnek
