#pragma once
// The one-line summary the headless station prints while acquiring.

#include "acquisition/LiveResults.h"
#include "model/AlarmRecord.h"
#include "model/Station.h"

#include <string>

namespace varnek {

/// "block 17  tach 1 2999.8 RPM  ch 1 0.2500 g  ch 2 ..." for the block in station.CurrentIndex: the
/// speed of every tach reference ("no tach" without one) and the present overall (gauge set 1, bin 1) of
/// every connected channel that is not a tach.
std::string statusLine(const Station& station, const LiveResults& live);

/// "alarm HI  05-Mar-2024 10:00:04 . 800  ch 1 Bearing 1  Overall  tach 1  0.2134" for an entry of the
/// alarm log: level, time stamp of its block, channel number and name, band name (else the gauge bin's
/// name), tach reference, value.
std::string alarmLine(const Station& station, const AlarmRecord& alarm);

} // namespace varnek
