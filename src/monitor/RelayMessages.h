#pragma once
// Texts the operator sees when the relay module's serial port fails.

#include <string>

namespace varnek {

/// What the relay module was doing when the port failed.
enum class RelayTask {
    FireOutputRelay,  // writing an activation or normal-state command
    ReadDigitalInput, // reading the inputs
};

/// The run-time serial error: four lines of advice, then the task and the error number. After it the
/// port stays unusable until the digital I/O configuration is saved again.
std::string relaySerialErrorMessage(RelayTask task, int errorNumber);

/// A serial error while the configuration dialog applies its settings to the module:
/// "Error: " + number formatted "#####" + line break + "Invalid COM Port Number".
std::string relayApplyErrorMessage(int errorNumber);

} // namespace varnek
