#pragma once
// The program version stamped into the records this program writes.

#include <cstdint>

namespace varnek {

inline constexpr int16_t kVersionMajor = VARNEK_VERSION_MAJOR;
inline constexpr int16_t kVersionMinor = VARNEK_VERSION_MINOR;
inline constexpr int16_t kVersionRevision = VARNEK_VERSION_REVISION;

/// AcqConfig.VersionMinorRev: minor x 1000 + revision.
inline constexpr int16_t kVersionMinorRev = static_cast<int16_t>(kVersionMinor * 1000 + kVersionRevision);
/// DioConfig.VersionStamp: major x 1000 + minor x 100.
inline constexpr int16_t kDioVersionStamp = static_cast<int16_t>(kVersionMajor * 1000 + kVersionMinor * 100);
/// Plot-set version number: major x 10 + minor + revision / 1000.
inline constexpr float kPlotSetVersion =
    static_cast<float>(kVersionMajor * 10 + kVersionMinor) + static_cast<float>(kVersionRevision) / 1000.0f;

/// Version number used by the configuration upgrade: major + minorRev / 10000.
inline double configVersion(int16_t major, int16_t minorRev) {
    return major + minorRev / 10000.0;
}

} // namespace varnek
