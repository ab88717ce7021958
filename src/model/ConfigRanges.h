#pragma once
// The ranges every configuration record must respect, wherever it comes from: typed into the
// configuration dialogs, read from the project files or received from a peer. A value outside them
// would make the station misbehave (a block time of zero, a gauge scale turned over, storage on every
// block), so such a record is refused whole and nothing of it is used.
//
// Values a record may legitimately hold outside a dialog's entry range are not refused here: the 1x
// amplitude reference, gap voltage and trigger voltage are checked against the row's range and full
// scale when typed, and a later change of the range or full scale may leave them outside (so may a
// lower analysis frequency leave a cutoff above it); an older project's alarm log is as long as its
// history; limits may lie outside the channel's current range.

#include "model/AcqConfig.h"
#include "model/ChannelConfig.h"
#include "model/ConfigSet.h"
#include "model/DioConfig.h"
#include "model/LimitTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace varnek {

/// The first value found outside its range: the stored field's name (with its channel, band or
/// element) and a sentence for the operator that names the field and the value.
struct RangeViolation {
    std::string field;
    std::string message;
};
using RangeCheck = std::optional<RangeViolation>;

inline constexpr std::array<int32_t, 5> kConfigBlockSizes = {512, 1024, 2048, 4096, 8192};
inline constexpr double kMinAnalysisFreq = 10.0;
inline constexpr double kMaxAnalysisFreq = 20000.0;
inline constexpr int kMinAverages = 1;
inline constexpr int kMaxAverages = 50;
inline constexpr int32_t kMaxContStoreSeconds = 3600;
inline constexpr int32_t kMinHistoryRecords = 10;
inline constexpr int32_t kMinAlarmLogRecords = 10;
inline constexpr int32_t kMaxAlarmLogRecords = 2000;
inline constexpr double kMaxPulsesPerRev = 9999.0;
inline constexpr double kMaxFullScaleVolts = 25.0;
inline constexpr int kMaxRelayModel = 1;
inline constexpr int kMaxInputAction = 5;
/// The relay dialog's serial ports and longest output pulse.
inline constexpr int kMinDioComPort = 1;
inline constexpr int kMaxDioComPort = 4;
inline constexpr double kMaxPulseSeconds = 3600.0;

RangeCheck checkAcqConfigRanges(const AcqConfig& acq);
/// One channel row c (1..8).
RangeCheck checkChannelRanges(const ChannelConfig& chan, int c);
/// Every row, then the number of tachs (at most three).
RangeCheck checkChannelConfigRanges(const ChannelConfig& chan);
RangeCheck checkConfigSetRanges(const ConfigSet& set);
/// Band units and measures in their lists, band edges not negative, every number finite.
RangeCheck checkLimitTableRanges(const LimitTable& table);
/// The set (non-zero) limits of one cell in order: LO-LO <= LO <= HI <= HI-HI.
RangeCheck checkLimitOrder(const LimitTable& table, int channel, int band, int tach);
RangeCheck checkDioConfigRanges(const DioConfig& dio);
/// What the "Digital I/O Configuration" dialog can produce: the ranges above, a serial port of its list
/// and pulses no longer than its longest. A peer's relay settings must pass this; a stored file keeps
/// the wider ranges above (its port may be one the station settings name).
RangeCheck checkDioDialogRanges(const DioConfig& dio);

/// "LO-LO", "LO", "HI", "HI-HI" for alarm levels 4..1.
const char* alarmLevelName(int level);

} // namespace varnek
