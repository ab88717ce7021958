#pragma once
// Shared state of security levels and passwords. Station inherits it, so the members are reached under
// their own names (station.gSomething). The level in force, gSecurityLevel, sits with the switches in
// Station itself; the passwords of the project live in its header (Password1..Password3, as digests).

#include <array>
#include <string>

namespace varnek {

inline constexpr int kMasterPasswordCount = 2;

struct SecurityState {
    /// A level raise is waiting in the password dialog; set only around that modal dialog.
    bool gPasswordEntryMode = false;
    /// This station's master passwords as digests (empty = none). They grant the manager level like
    /// Password3; loaded from the station settings (monitor/MasterPasswords.h).
    std::array<std::string, kMasterPasswordCount> gMasterPasswords;
};

} // namespace varnek
