#pragma once
// The ASCII command sets of the two relay module models and the decoding of their input replies. A
// command is written as its text followed by a carriage return; the channel digit in a command is the
// channel number 1..4 minus 1.

#include "model/DioConfig.h"
#include "model/Numbering.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

/// RelayModel values; any value other than kQRXRelay2 selects the first command set, the one a reset
/// configuration uses.
inline constexpr int kQRXRelay1 = 0;
inline constexpr int kQRXRelay2 = 1;
/// Model names in list order (the list position is the RelayModel value).
inline constexpr std::array<const char*, 2> kRelayModelNames{"QRXRelay1", "QRXRelay2"};

/// Ends every command on the line.
inline constexpr char kCommandEnd = '\r';
/// Written after every read of the inputs, for both models.
inline constexpr const char* kAfterReadCommand = "$01C";
/// A reply shorter than this is ignored.
inline constexpr std::size_t kInputReplyLength = 8;

/// Input states of channels 1..4 at index 0..3: true when the input is active (contact closed).
using DioInputStates = std::array<bool, kDioChannels>;

/// Energize output k (1..4): "#011" + (k - 1) + "01" or "SK" + (k - 1).
std::string energizeCommand(int model, int k);
/// De-energize output k (1..4): "#011" + (k - 1) + "00" or "RK" + (k - 1).
std::string deEnergizeCommand(int model, int k);
/// Read the inputs: "$01L1" or "RPA".
std::string readInputsCommand(int model);
/// Sent to each enabled input when the configuration dialog saves: "#01C" or "RPA".
std::string inputSetupCommand(int model);

/// The command that activates output k: de-energize a normally closed output, energize a normally open
/// one.
std::string activationCommand(const DioConfig& dio, int k);
/// The command that returns output k to its normal state (the opposite of activationCommand).
std::string normalStateCommand(const DioConfig& dio, int k);

/// The bytes written for a command: its text and the carriage return.
std::string commandLine(std::string_view command);

/// Decodes a reply to the read command. Nothing when it is shorter than kInputReplyLength or garbled: a
/// character the model's rule reads is not printable ASCII, or (first model) characters 2 to 5 are not
/// a hexadecimal number. First model: input k is active when bit k - 1 of that number is 0. Second
/// model: character 2j - 1 gives input 5 - j, "1" inactive and anything else active.
std::optional<DioInputStates> decodeInputReply(int model, std::string_view reply);

/// The alarm level (1..4) that fires output k (1..4) for alarms of input channel c (1..8): the numeric
/// value of character c of AlarmMap k; 0 (never) when the character is missing or not a digit.
int alarmMapLevel(const DioConfig& dio, int k, int channel);

} // namespace varnek
