#pragma once

namespace varnek {

/// Whether a new plot window draws its first plot at once, or waits for the settings it is about to
/// be given (a recalled plot set), so that it does not draw a default plot first.
enum class FirstPlot { Drawn, Held };

} // namespace varnek
