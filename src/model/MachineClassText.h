#pragma once
// The text form of a project's machine description (its side file beside the configuration):
//
//   [machine]
//   version = 1
//   group = 2
//   support = rigid
//   bearingChannels = 1 2 3 4
//
// bearingChannels is left out while the default (every A and V channel) applies. Sections other
// programs' versions add later are kept for them: a reader of version 1 takes only [machine].

#include "model/MachineClass.h"

#include <string>
#include <variant>

namespace varnek {

inline constexpr int kMachineTextVersion = 1;

std::string machineClassText(const MachineClass& machine);

/// The class in `text`, or the reason it cannot be read ("line 3: group must be 1 or 2, not 7").
std::variant<MachineClass, std::string> parseMachineClassText(const std::string& text);

} // namespace varnek

namespace varnek {

/// `existing` with its [machine] section replaced by `machineText` (put first when there was none);
/// every other section stays as it was.
std::string withMachineSection(const std::string& existing, const std::string& machineText);

} // namespace varnek
