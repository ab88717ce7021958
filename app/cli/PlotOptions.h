#pragma once
// What the list and plot commands of every plot kind share: the x unit and picture size options, the
// refusal to replace an output file, the usage message, and drawing a picture offscreen.

#include "display/PlotWindow.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace varnek::cli {

inline constexpr const char* kUnitProblem = "--unit must be hz, kcpm or order";

/// "hz", "kcpm" or "order"; nothing for another word.
std::optional<XUnit> xUnitOption(const std::string& word);

/// "WxH" from 200x150 to 8000x8000 into `width` and `height`; returns the problem, empty when usable.
std::string pictureSizeOption(const std::string& text, int& width, int& height);

/// Reports a bad argument and returns the failure status.
int usageFailure(const std::string& problem);

/// True (and says so) when `file` exists: nothing is written then.
bool refuseExisting(const std::filesystem::path& file);

/// Runs `draw` with an offscreen window application (the plot canvases need one).
void withOffscreenApplication(const std::function<void()>& draw);

} // namespace varnek::cli
