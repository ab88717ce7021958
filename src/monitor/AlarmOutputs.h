#pragma once
// Where an alarm event goes besides the alarm log: the relay module pulses the output mapped to the
// alarm's level and channel. Limit checking calls it; the relay module implements it.

namespace varnek {

class AlarmOutputs {
public:
    virtual ~AlarmOutputs() = default;
    /// An alarm of `level` (1 HI-HI .. 4 LO-LO) was logged for `channel` (1..8).
    virtual void alarmRaised(int channel, int level) = 0;
};

} // namespace varnek
