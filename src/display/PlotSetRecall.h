#pragma once
// Saving and recalling a whole plot set: the open windows captured in order into one record, the
// record of a slot read for a recall, and the windows a recall opens.

#include "display/PlotSetCapture.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// One open window as the display lists it.
struct OpenPlotWindow {
    const PlotWindow& plot;
    WindowGeometry geometry;
    PlotWindowPanels panels;
};

/// The record of the open windows, numbered 1, 2, ... in the order given. Throws std::length_error for
/// no window or more than eight.
PlotSet capturePlotSet(std::span<const OpenPlotWindow> windows);

/// Plot set `number` (1..5) of the plot-set file for a recall: a slot never written (or written by a
/// version too old) holds the default for `currentChannel`. `problem` is set, and `set` is not to be
/// used, when the file cannot be read or the slot is damaged.
struct PlotSetForRecall {
    PlotSet set;
    std::string problem;
};
PlotSetForRecall readPlotSetForRecall(const std::filesystem::path& plotSetFile, int number,
                                      int currentChannel);

/// The windows a recall opens, in order: WindowCount of them (held to 1..8), each a new window with
/// its part of the record applied.
std::vector<AppliedPlotSetWindow> recallPlotSet(const PlotSet& set, int currentChannel,
                                                double referenceSpeedRpm);

} // namespace varnek
