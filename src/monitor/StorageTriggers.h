#pragma once
// The storage triggers that run after limit checking: the delta-time trigger with its midnight rule and
// the operator's continuous storage, plus the operator's snapshot and continuous-store actions.
//
// The speed-range permissions, the speed-change trigger and the overall-change trigger are raised during
// the block processing itself (TachProcessor and BlockProcessor); alarms raise gStoreNow in LogAlarm.
// The storage decision and the clearing of the per-block flags are the acquisition engine's storage step.
//
// Everything here is plain logic on the Station: no widgets, no event loop.

#include "model/AcqConfig.h"
#include "model/Station.h"

#include <cstdint>

namespace varnek {

/// Colours of the storage buttons (32-bit, red in the low byte).
inline constexpr int32_t kColourStoreGreen = 0x00FF00;
inline constexpr int32_t kColourStoreWhite = 0xFFFFFF;

/// No delta-time storage with this unit (DeltaTimeUnits 0 Sec, 1 Min, 2 Hr, 3 Day, 4 none).
inline constexpr int16_t kDeltaTimeUnitsNone = 4;
inline constexpr float kSecondsPerDay = 86400.0f;

/// Blocks in one continuous-storage period: 2.56 x AnalysisFreq x ContStoreSeconds / BlockSize.
/// Continuous storage stores the integer part of this plus one blocks (26 for 10 s at 2000 Hz and 2048
/// samples). 0 for a configuration without a block size.
double continuousStorePeriod(const AcqConfig& acq);

/// What continuous storage did in a block.
enum class ContinuousStoreStep {
    Off,     // not running
    Running, // still running after this block: the button blinks
    Ended,   // this block was the last of its period: the button turns white
};

/// The time and continuous-storage triggers of one block, after limit checking. blockTime is the seconds
/// since midnight at this block; lastStoreTimer is the time of the last store and is moved back a day
/// when midnight has passed since then (so the elapsed time stays right across midnight). With
/// gStoreAllowed: sets gStoreNow when more than gDeltaTimeSecs have passed (never with the unit "none"),
/// and while gContStoreOn sets gStoreNow, counts the block and ends the run once the count passes the
/// period.
ContinuousStoreStep applyTimeTriggers(Station& station, float blockTime, float& lastStoreTimer);

/// The snapshot button (and its function key or digital input) on a station that acquires itself: asks
/// the next storage decision to store its block. Returns the colour the snapshot button takes (green);
/// the engine returns it to the button face after its storage step. A network client sends the request
/// to its server instead and does not call this.
int32_t SnapshotStore(Station& station);

/// The save-continuously button (or a digital input): inverts gContStoreOn; a new run starts counting
/// from 0. Returns the colour the button takes: green when started, white when stopped.
int32_t ToggleContinuousStore(Station& station);

/// Switching acquisition on or off ends continuous storage. Returns the button's colour (white).
int32_t StopContinuousStore(Station& station);

} // namespace varnek
