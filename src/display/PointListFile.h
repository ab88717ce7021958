#pragma once
// The plot list file: the numbers behind the spectrum or time plot of a window as text with CR LF line
// ends: version and project lines, the shown record's time, the gauge values of its traces, the speed,
// the column headers and one row per plotted point.

#include "display/PlotData.h"
#include "display/ShownRecord.h"
#include "model/LimitTable.h"

#include <array>
#include <filesystem>
#include <string>

namespace varnek {

/// The names of bins 1..10 for the gauge value lines.
using BinNames = std::array<std::string, kBins + 1>;

/// Bin names for the list: the gauge bin names, with the band names of `channel` and tach reference
/// `tach` for bins 5 to 10 where the limit table names them.
BinNames listBinNames(const BinNames& gaugeBinNames, const LimitTable& table, int channel, int tach);

/// The first two lines of every list file (CR LF ended): the program's version and the project path.
std::string listFileHead(const std::filesystem::path& projectBase);

/// Text of the list file for a prepared spectrum, time or orbit plot of `shown`.
std::string pointListText(const PlotData& plot, const ShownRecord& shown, const BinNames& binNames,
                          const std::filesystem::path& projectBase);

/// The proposed file name: the project base followed by ".lst".
std::filesystem::path proposedListFile(const std::filesystem::path& projectBase);

/// Writes the text, replacing `file` only once it is complete. Throws std::runtime_error.
void writePointList(const std::filesystem::path& file, const std::string& text);

/// "Error:  " + number + line break + "Unable to open the text file.  OR " + line break + "Unable to
/// access Notepad." as shown when writing or opening the list fails.
std::string pointListErrorText(int errorNumber);

} // namespace varnek
