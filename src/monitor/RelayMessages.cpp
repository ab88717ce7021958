/*
 * Builds the two serial-error texts: a run-time one with advice, the failed task and the error
 * number, and a short one for applying the configuration.
 */
#include "monitor/RelayMessages.h"

#include "model/Format.h"
#include "model/UserMessages.h"

namespace varnek {

std::string relaySerialErrorMessage(RelayTask task, int errorNumber) {
    std::string text;
    for (const char* line :
         {"A COM port Error occurred.", "The COM port may not exist or is being used by another device.",
          "Change the COM port number in the Automation configuration.",
          "Do not enable Output Relay Control until a COM port is configured."}) {
        text += line;
        // Each advice line brings its own break, so the task text starts on the fifth line.
        text += kNewLine;
    }
    text += task == RelayTask::FireOutputRelay ? "(Fire Output Relay)   Err No. = "
                                               : "(Read Digital Input)   Err No. = ";
    text += std::to_string(errorNumber);
    return text;
}

std::string relayApplyErrorMessage(int errorNumber) {
    return "Error: " + formatNumber(errorNumber, "#####") + kNewLine + "Invalid COM Port Number";
}

} // namespace varnek
