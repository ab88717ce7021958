#pragma once
// The station's two master passwords: passwords of the station rather than of a project that grant the
// manager level wherever they are entered, like the project's Password3. They live in the station
// settings under "security/master1" and "security/master2", as digests (PasswordDigest.h); there are
// none by default, and an unset or empty one matches nothing. They are set with setMasterPassword
// (for instance by a station tool); the station loads them into Station::gMasterPasswords at start.

#include "model/SecurityState.h"
#include "model/UserMessages.h"
#include "storage/PasswordDigest.h"
#include "storage/StationSettings.h"

#include <array>
#include <string>
#include <string_view>

namespace varnek {

using MasterPasswordDigests = std::array<std::string, kMasterPasswordCount>;

/// The settings key of master password `number` (1..2). Throws std::out_of_range for another number.
std::string masterPasswordKey(int number);

/// Reads both master passwords as digests. A value written into the file in the clear is replaced there
/// by its digest at once. A damaged digest is reported and matches nothing; a file that cannot be
/// rewritten is reported and the digest is used in memory. Never throws.
MasterPasswordDigests loadMasterPasswords(StationSettings& settings, UserMessages& messages,
                                          int digestIterations = kDigestIterations);

/// Stores the digest of `clear` as master password `number` (1..2); an empty text removes it. Throws
/// std::out_of_range for another number, std::runtime_error when the file cannot be written.
void setMasterPassword(StationSettings& settings, int number, std::string_view clear,
                       int digestIterations = kDigestIterations);

/// True when `entered` matches one of the master passwords that are set (compared in upper case).
bool matchesMasterPassword(const MasterPasswordDigests& masters, std::string_view entered);

} // namespace varnek
