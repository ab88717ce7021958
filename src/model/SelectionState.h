#pragma once
// Shared state of the history selection and the data source of the displays, and the multipliers of
// limit generation (they outlive the dialog that sets them, for the rest of the run). Station inherits
// it, so the members are reached under their own names (station.gSomething).

#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <vector>

namespace varnek {

/// Where the displays take their data from.
enum DataSource : uint8_t {
    kDataSourceRealTime = 0,
    kDataSourceHistory = 1,
    kDataSourceOverlapFile = 2,
    kDataSourceAlarmFile = 3,
    kDataSourceRemoteRealTime = 4,
};

struct SelectionState {
    // --- the range chosen in the history selection dialog -------------------------------------
    // Byte positions in the index file, always (n - 1) x 156 + 1 for a record n. Start and end follow
    // the sliders; first and last are copied from them on OK (the statistics turn them into record
    // numbers in place).
    int32_t gSelStartPos = 0;
    int32_t gSelEndPos = 0;
    int32_t gSelFirstPos = 0;
    int32_t gSelLastPos = 0;

    // --- the records read from that range, oldest first ----------------------------------------
    // Selection slot k (1..gSelCount) is element k - 1 of both arrays. Only the present values of a
    // record are stored (of the reference tach); peaks never are, so a displayed record's gauge set
    // is these values with an empty peak plane.
    int32_t gSelCount = 0;
    std::vector<HistoryIndex> gSelIndex;
    std::vector<GaugeValues> gSelGauges;
    int32_t gSelCurrent = 0; // slot shown by the display, 1-based

    uint8_t gDataSource = kDataSourceRealTime;
    bool gSelCancelled = false; // the dialog was left with Cancel, or a long read or export was stopped
    float gBoxcarRPM = 0.0f;    // speed step of overlap processing
    int16_t gRefTach = 1;       // tach reference 1..3 (1 also without a tach)

    // How the selection dialog is opened: report mode for the statistics, overlap mode for overlap
    // processing, neither for the display.
    bool gReportMode = false;
    bool gOverlapMode = false;

    // --- limit generation from statistics --------------------------------------------------------
    int16_t gWarningSigmas = 2;                      // alert limits: average +/- this many deviations
    int16_t gDangerSigmas = 4;                       // danger limits: average +/- this many deviations
    std::array<bool, kBins + 1> gLimitBinSelected{}; // bins 1..10, element 0 unused
    bool gComputeOverallTrigger = false;
};

} // namespace varnek
