#pragma once
// Run-time state of the relay module (the four digital channels of the DIO frame). Station inherits it,
// so the members are reached under their own names (station.dioActive ...). Arrays are indexed by
// channel 0..3 like the DioConfig arrays. The digital I/O switch itself is station.gRelaysOn.

#include "model/Numbering.h"

#include <array>

namespace varnek {

struct RelayState {
    /// The output is activated and its pulse timer runs; it is not fired again until it is released.
    std::array<bool, kDioChannels> dioActive{};
    /// The input has been seen in its normal state since its last action; only an armed input acts.
    std::array<bool, kDioChannels> dioArmed{};
    /// The input's state from the last reply that could be decoded (true = active, contact closed).
    std::array<bool, kDioChannels> dioInputActive{};
    /// The serial port may be used. Set at start-up and by saving the digital I/O configuration,
    /// cleared by a serial error; while clear every command is skipped without a message.
    bool dioPortUsable = true;
    /// A de-activation command is being written: no read may start, and a running read gives up.
    bool dioOutputBusy = false;
    /// One input timer has been started for the present configuration (one timer polls all inputs).
    bool dioPollingStarted = false;
};

} // namespace varnek
