#pragma once
// Texts shared by the exports and text reports: the program version line, time stamps with their
// milliseconds, and the padded value cells of the gauge export.

#include <cstdint>
#include <string>

namespace varnek {

/// "Varnek v." + major "#0." + minor "#0." + revision "#0" ("#00" for the configuration report).
std::string versionText(bool twoDigitRevision = false);

/// "dd-mmm-yyyy hh:mm:ss . 000": a time stamp with its milliseconds, as the date fields show it.
std::string timeStampText(double timeStamp, int16_t milliseconds);

/// FormatValue(v) followed by two spaces when v > 1, one when 0 < v <= 1 or v <= -1, none otherwise, so
/// that the cells of a gauge export line up.
std::string PadValue(float v);
/// Appends PadValue(v) to `out` without building intermediate strings.
void appendPadValue(std::string& out, float v);

} // namespace varnek
