/*
 * Reads, classifies, rebuilds, repairs and writes the one display preference record.
 * `readDisplayPrefs` sorts a file into a state and hands back its record just for `Read`; it
 * applies no defaults and no repairs. The caller continues with `repairDisplayPrefs` for a record
 * that was read, or with `defaultDisplayPrefs` otherwise, and saves through `writeDisplayPrefs`.
 * The plot settings are raw 32-bit words, some holding integers and some Singles, so the small
 * accessors decide how a word is interpreted.
 */
#include "storage/DisplayPrefsFile.h"

#include "model/UserMessages.h"
#include "model/Version.h"
#include "storage/BinaryFile.h"

#include <bit>
#include <cmath>

namespace varnek {

namespace {

constexpr int16_t kFirstVersion = 4;
constexpr int16_t kLastVersion = 20;

constexpr std::array<int32_t, 8> kTraceColors = {0x00C000, 0x0000FF, 0x808080, 0xFF8080,
                                                 0xFF00FF, 0x80C0FF, 0x8080FF, 0xFFC0C0};
// The literal has its top bit set and does not fit a positive int32_t. The cast keeps the bit
// pattern, and casting back to uint32_t for `PlotSettings[0]` gives the same 32 bits.
constexpr int32_t kSystemInfoBackground = static_cast<int32_t>(0x80000018u);
constexpr std::array<int32_t, 5> kAlarmColors = {kSystemInfoBackground, 0x0000FF, 0x00FFFF, 0xFFFF00,
                                                 0xFF0000};

constexpr std::size_t kAngleX = 6;   // seventh word, a Single in 0..75
constexpr std::size_t kAngleY = 7;   // eighth word, a Single in 0..60
constexpr std::size_t kPlotRate = 8; // ninth word, an Int32 in 1..200
constexpr float kDefaultAngle = 45.0f;
constexpr int32_t kDefaultPlotRate = 60;

// The word is reinterpreted, not converted: 45.0 is stored as 0x42340000. An integer 45 in this
// place would read as a tiny positive Single, which still passes the range checks of
// `repairDisplayPrefs`.
float singleAt(const DisplayPrefs& p, std::size_t i) {
    return std::bit_cast<float>(p.PlotSettings[i]);
}
void setSingle(DisplayPrefs& p, std::size_t i, float v) {
    p.PlotSettings[i] = std::bit_cast<uint32_t>(v);
}
int32_t intAt(const DisplayPrefs& p, std::size_t i) {
    return static_cast<int32_t>(p.PlotSettings[i]);
}

// Both bounds are allowed values. NaN and infinities, which arbitrary file bytes can form, are
// rejected.
bool singleWithin(float v, float low, float high) {
    return std::isfinite(v) && v >= low && v <= high;
}

// The name ends at the first zero byte, or after all 20 bytes when there is none. Trailing blanks
// are padding and are dropped, leading ones stay; a field of blanks gives an empty name, for which
// `defaultDisplayPrefs` substitutes its own.
std::string legacyName(const std::array<uint8_t, 20>& bytes) {
    std::string name;
    for (uint8_t b : bytes) {
        if (b == 0)
            break;
        name.push_back(static_cast<char>(b));
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

void stamp(DisplayPrefs& p) {
    p.VersionMajor = kVersionMajor;
    p.VersionMinor = kVersionMinor;
    p.VersionRevision = kVersionRevision;
}

std::string damaged(const std::filesystem::path& file, const std::string& why) {
    return "The display preference file " + file.string() + " is damaged (" + why + ")." + kNewLine +
           "Default display preferences are in use; the file is left as it is.";
}

} // namespace

// With the default argument, every legacy field is zero and fails its check, so the result has 2
// trend minutes, "Machine Name", and 9 and 5 alarm records.
DisplayPrefs defaultDisplayPrefs(const LegacyDisplayValues& legacy) {
    DisplayPrefs p;
    stamp(p);
    p.DisplayOption = 0;
    p.TraceColor = kTraceColors;
    p.TrendMinutes = legacy.trendMinutes >= 2 && legacy.trendMinutes <= 480 ? legacy.trendMinutes : 2;
    const std::string name = legacyName(legacy.machineName);
    p.MachineName = name.empty() ? "Machine Name" : name;
    p.AlarmColor = kAlarmColors;
    p.PreAlarmRecords = legacy.preAlarmRecords > 0 ? legacy.preAlarmRecords : 9;
    p.PostAlarmRecords = legacy.postAlarmRecords > 0 ? legacy.postAlarmRecords : 5;
    // Clearing the whole array first gives the words without a default below, such as the fifth
    // and sixth, a defined value of 0.
    p.PlotSettings = {};
    p.PlotSettings[0] = static_cast<uint32_t>(kSystemInfoBackground);
    p.PlotSettings[1] = 0xFFFFFF;
    p.PlotSettings[2] = 0xFFFF00;
    p.PlotSettings[3] = 60;
    setSingle(p, kAngleX, kDefaultAngle);
    setSingle(p, kAngleY, kDefaultAngle);
    p.PlotSettings[kPlotRate] = static_cast<uint32_t>(kDefaultPlotRate);
    return p;
}

bool repairDisplayPrefs(DisplayPrefs& p) {
    bool changed = false;
    if (p.DisplayOption < 0 || p.DisplayOption > 2) {
        p.DisplayOption = 0;
        changed = true;
    }
    // Read as signed, a word such as 0xFFFFFFFF is -1 and fails the lower bound.
    const int32_t rate = intAt(p, kPlotRate);
    if (rate < 1 || rate > 200) {
        p.PlotSettings[kPlotRate] = static_cast<uint32_t>(kDefaultPlotRate);
        changed = true;
    }
    // Each angle is judged alone, so a bad one does not reset the other. The upper limits differ:
    // 70.0 stays here but would become 45.0 in the eighth word.
    if (!singleWithin(singleAt(p, kAngleX), 0.0f, 75.0f)) {
        setSingle(p, kAngleX, kDefaultAngle);
        changed = true;
    }
    if (!singleWithin(singleAt(p, kAngleY), 0.0f, 60.0f)) {
        setSingle(p, kAngleY, kDefaultAngle);
        changed = true;
    }
    return changed;
}

DisplayPrefsLoad readDisplayPrefs(const std::filesystem::path& file) {
    DisplayPrefsLoad out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return out;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        const uint64_t size = f.size();
        if (size == 0)
            return out;
        // The full record length is requested even from a shorter file, so that the version can be
        // decoded before the length is judged.
        const auto bytes = f.read(0, DisplayPrefs::kStoredSize);
        ByteReader r(bytes, file.filename().string());
        out.prefs = decodeDisplayPrefs(r);
        const int16_t major = out.prefs.VersionMajor;
        // The version is tested before the size: a short file of version 3 is `Old` and gets
        // rebuilt, while a short file of version 12 is `Damaged` and stays untouched.
        if (major >= 0 && major < kFirstVersion) {
            out.state = DisplayPrefsLoad::State::Old;
        } else if (major > kLastVersion || major < 0) {
            out.state = DisplayPrefsLoad::State::Damaged;
            out.problem = damaged(file, "version " + std::to_string(major));
        } else if (size < DisplayPrefs::kStoredSize) {
            out.state = DisplayPrefsLoad::State::Damaged;
            out.problem = damaged(file, "only " + std::to_string(size) + " of " +
                                            std::to_string(DisplayPrefs::kStoredSize) + " bytes");
        } else {
            out.state = DisplayPrefsLoad::State::Read;
        }
    } catch (const StorageError& e) {
        out.state = DisplayPrefsLoad::State::Failed;
        out.problem = std::string("Error Reading Display Preference File") + kNewLine + file.string() +
                      kNewLine + "Error = " + std::to_string(e.errorNumber());
    }
    // A record decoded from an old or damaged file must not reach the caller, so it is replaced by
    // an empty one.
    if (out.state != DisplayPrefsLoad::State::Read)
        out.prefs = DisplayPrefs{};
    return out;
}

// The stamp goes into the caller's object before the write, so `prefs` carries the running version
// even when the write throws.
void writeDisplayPrefs(const std::filesystem::path& file, DisplayPrefs& prefs) {
    stamp(prefs);
    ByteWriter w;
    encode(w, prefs);
    BinaryFile f(file);
    f.write(0, w.data());
    f.flush();
}

} // namespace varnek
