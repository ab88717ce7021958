/*
 * Brings a configuration stored by an earlier program up to the current rules, in memory only. The
 * version is read once at the start, each step then fills in or converts what that version lacked,
 * and the new stamp goes on last. The returned flag tells the caller whether anything was changed.
 */
#include "storage/ConfigUpgrade.h"

#include "model/Version.h"

namespace varnek {

namespace {

constexpr int kVersion3_8 = 38000;
constexpr int kVersion4_3 = 43000;
constexpr int32_t kMaxContStoreSeconds = 3600;
constexpr int32_t kDefaultContStoreSeconds = 10;
constexpr float kDefaultLowCutNone = 3.0f;

float secondsPerUnit(int16_t deltaTimeUnits) {
    switch (deltaTimeUnits) {
    case 1:
        return 60.0f;
    case 2:
        return 3600.0f;
    case 3:
        return 86400.0f;
    default:
        return 1.0f; // seconds, or trigger off
    }
}

/// Programs before 3.8 kept DeltaTime in seconds whatever its unit, integer tach pulses and no
/// per-channel overall-change switch.
void upgradeFromBefore3_8(ConfigSet& set) {
    AcqConfig& acq = set.acq;
    acq.RpmRangeApplies = 3;
    // Turns seconds into the configured unit: 7200 with unit 2 becomes 2. A second pass would
    // divide again, so the version test must guard it.
    acq.DeltaTime /= secondsPerUnit(acq.DeltaTimeUnits);
    if (acq.DeltaSpeedUnits == 2)
        acq.DeltaSpeed *= 60.0f;
    ChannelConfig& chan = set.chan;
    for (int c = 1; c <= kChannels; ++c) {
        const char type = chan.type(c);
        chan.OverallChangeOn[c] = type != 'U';
        if (type == 'K') {
            chan.OffsetEU[c] = 0.0f;
            // A pulse count of zero or less becomes 1, so PulsesPerRev ends up positive.
            chan.PulsesPerRev[c] = chan.LegacyPulses[c] > 0 ? static_cast<float>(chan.LegacyPulses[c]) : 1.0f;
            chan.LegacyPulses[c] = 0;
        }
    }
}

} // namespace

// Major 3 with minor 8000 gives 38000, the form in which the thresholds above are written.
int configVersionKey(const AcqConfig& acq) {
    return acq.VersionMajor * 10000 + acq.VersionMinorRev;
}

bool upgradeConfig(ConfigSet& set) {
    AcqConfig& acq = set.acq;
    const int version = configVersionKey(acq);
    bool changed = false;
    // A zero marker means that the separate lengths were not stored, so all of them take the
    // history's length.
    if (acq.SizeMarker == 0) {
        acq.SizeMarker = acq.FifoRecords;
        acq.ConfigSlots = acq.FifoRecords;
        acq.AlarmLogRecords = acq.FifoRecords;
        changed = true;
    }
    if (version < kVersion3_8) {
        upgradeFromBefore3_8(set);
        changed = true;
    }
    // Applies to all versions: 0 and 3600 are kept, while -1 or 3601 becomes 10.
    if (acq.ContStoreSeconds < 0 || acq.ContStoreSeconds > kMaxContStoreSeconds) {
        acq.ContStoreSeconds = kDefaultContStoreSeconds;
        changed = true;
    }
    if (version < kVersion4_3) {
        acq.LowCutNone = kDefaultLowCutNone;
        changed = true;
    }
    // The stamp keeps the version-dependent conversions from running again on a configuration
    // already converted.
    if (changed) {
        acq.VersionMajor = kVersionMajor;
        acq.VersionMinorRev = kVersionMinorRev;
    }
    return changed;
}

} // namespace varnek
