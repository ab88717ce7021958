#pragma once
// The settings of the spreadsheet batch report and the state of a running report. They live for the
// whole run and are never written to a project file; Station inherits them, so the members are reached
// under their own names (station.gBatchSettings, station.gBatchPage ...).

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Width of each stored header and footer text.
inline constexpr std::size_t kBatchHeaderWidth = 80;

struct BatchReportSettings {
    std::string FileName;
    int16_t Orientation = 0;           // 1 portrait, 2 landscape; anything else reads as 2
    int16_t PlotRows = 0;              // 1..3; anything else reads as 1
    int16_t PlotColumns = 0;           // 1..3; anything else reads as 1
    std::array<std::string, 3> Header; // left, centre, right; each kBatchHeaderWidth characters
    std::array<std::string, 3> Footer;
    std::string Notes;
    std::string SheetName; // empty keeps the workbook's own sheet names

    friend bool operator==(const BatchReportSettings&, const BatchReportSettings&) = default;
};

struct BatchReportState {
    BatchReportSettings gBatchSettings;
    bool gBatchReportOn = false; // confirmed with a valid file: copying and closing act only then
    bool gBatchStarted = false;  // the workbook is open
    int16_t gBatchPage = 0;      // page (= worksheet) of the last picture
    int16_t gBatchPlot = 0;      // position of the last picture on its page
    int32_t gRowsPerPlot = 0;    // worksheet rows one picture spans, set at each page's first picture
    int32_t gColsPerPlot = 0;
    int32_t gCaptureHeight = 0; // last captured picture, hundredths of a millimetre
    int32_t gCaptureWidth = 0;
};

} // namespace varnek
