#pragma once
// The open project's records and the state every subsystem shares, under the names the rest of the
// code uses ("g" prefix for shared flags and derived values). One Station per monitored machine; two
// can live side by side in one process (network tests run a server and a client that way).

#include "model/AlarmRecord.h"
#include "model/AlarmState.h"
#include "model/BatchReportState.h"
#include "model/ConfigSet.h"
#include "model/DisplayPrefs.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/LimitsRecord.h"
#include "model/NetworkState.h"
#include "model/NodeTable.h"
#include "model/Numbering.h"
#include "model/ProjectHeader.h"
#include "model/RelayState.h"
#include "model/SecurityState.h"
#include "model/SelectionState.h"
#include "model/StationIni.h"
#include "model/StorageTriggerState.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace varnek {

// The state of each subsystem lives in its own struct, inherited here so every member keeps its own
// name on the station.
struct Station : StorageTriggerState,
                 AlarmState,
                 RelayState,
                 SecurityState,
                 SelectionState,
                 NetworkState,
                 BatchReportState {
    // --- the open project ---------------------------------------------------------------------
    std::filesystem::path gProjectBase; // folder and base name, no extension
    ProjectHeader header;
    ConfigSet gConfig;           // configuration in force for acquisition
    ConfigSet gHistConfig;       // configuration of the history record being read
    int32_t gHistConfigSlot = 0; // slot loaded into gHistConfig, 0 = none
    LimitsRecord limits;
    DisplayPrefs displayPrefs;
    NodeTable nodeTable;
    StationIni stationIni;

    // --- derived from the configuration -------------------------------------------------------
    std::array<std::string, kBins + 1> gBinName;       // 1..10
    int16_t gTachCount = 0;                            // 0..3
    std::array<int16_t, kMaxTachs + 1> gTachChannel{}; // 1..3
    int16_t gFirstVibChannel = 0;
    float gDeltaSpeedRpm = 0.0f;
    float gDeltaTimeSecs = 0.0f;
    int32_t gTrendBlocks = 0;

    // --- switches and security ----------------------------------------------------------------
    bool gAcqOn = false;
    bool gLimitCheckOn = false;
    bool gRelaysOn = false;
    int16_t gSecurityLevel = 0;

    // --- history FIFO -------------------------------------------------------------------------
    bool gFifoWrapped = false;
    int32_t gNewestRec = 0;
    double gNewestTime = 0.0;
    int16_t gNewestMs = 0;
    int32_t gOldestRec = 0;
    double gOldestTime = 0.0;
    int16_t gOldestMs = 0;
    HistoryIndex CurrentIndex;                    // index of the block being processed
    std::array<GaugeSet, kMaxTachs> LastStored{}; // gauge sets as of the last stored record

    // --- per-block storage and alarm flags ---------------------------------------------------
    bool gStoreAllowed = false;    // the speed range lets this block be stored
    bool gAlarmAllowed = false;    // the speed range lets this block raise alarms
    bool gStoreNow = false;        // a trigger asks to store this block
    bool gSnapshotRequest = false; // the operator asked for a snapshot store
    bool gNewData = false;         // a processed block is ready for the plot windows
    bool gLimitsPrimed = false;    // limits have been checked once since the run started

    // --- network session ----------------------------------------------------------------------

    // --- alarm log ----------------------------------------------------------------------------
    bool gAlarmLogWrapped = false;
    AlarmRecord LastAlarm;

    /// Number of gauge sets in use: the tach count, or 1 without tachs.
    int gaugeSetCount() const { return gTachCount > 0 ? gTachCount : 1; }
};

} // namespace varnek
