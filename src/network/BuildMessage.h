#pragma once
// Building the frame of one message from the station's current data.

#include "model/Station.h"
#include "network/MessageRecords.h"
#include "network/StationActions.h"

#include <cstdint>
#include <vector>

namespace varnek {

/// The "$CI" record of channel c (1..8) of a channel configuration.
ChannelRecord channelRecord(const ChannelConfig& chan, int c);
/// The "$CL" record of channel c (1..8) and tach t (1..3) of a limit table.
LimitSetRecord limitSetRecord(const LimitTable& table, int c, int t);
/// The "$TP" record of the station. Passwords travel as spaces: a client keeps its own.
ProjectStatusRecord projectStatusRecord(const Station& st, const StationActions& actions);
/// The "$TD" record of segment `segment` (1 or more) of channel c of the display time waveform; samples
/// beyond the waveform are 0.
TimeSegmentRecord timeSegmentRecord(const LiveResults& live, int c, int segment);

/// Fills `TransmitBuffer` with the complete frame of message `number` (the message table's numbers).
/// "$CI" takes the channel, "$CL" the channel and the tach (second), "$TD" the channel and the segment
/// (second). A number outside the table, or a channel, tach or segment out of range, leaves the buffer
/// unchanged and returns false.
bool BuildMessage(const Station& st, StationActions& actions, int number, int channel, int second,
                  std::vector<uint8_t>& TransmitBuffer);

} // namespace varnek
