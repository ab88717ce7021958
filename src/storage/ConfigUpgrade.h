#pragma once
// Brings a configuration set written by an older program up to the current layout. Pure: the caller
// writes the set back when it changed.

#include "model/ConfigSet.h"

namespace varnek {

/// Upgrades `set` in place and returns whether anything changed. A changed set carries the current
/// program version. Steps, by the version V the set was written with:
///  - no size marker: ConfigSlots and AlarmLogRecords take FifoRecords;
///  - V < 3.8: storage range applies to data and alarms, DeltaTime moves from seconds to its unit,
///    a kCPM speed step is scaled by 60, overall-change triggers on for every used channel, tach channels
///    lose their offset and take their pulses per revolution from the old integer field;
///  - ContStoreSeconds outside 0..3600 becomes 10;
///  - V < 4.3: LowCutNone is 3 Hz.
bool upgradeConfig(ConfigSet& set);

/// The version a set was written with as major x 10000 + minor x 1000 + revision (3.8 is 38000),
/// so versions compare exactly.
int configVersionKey(const AcqConfig& acq);

} // namespace varnek
