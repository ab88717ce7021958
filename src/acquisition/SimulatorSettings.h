#pragma once
// The settings of the built-in front ends, read from the optional text file "simulator.ini": the
// simulated machine, per-channel overrides, a sound file to replay instead, and injected faults.
//
// The file is INI style: "[section]" lines, "key = value" lines, and comments starting with '#' or ';'.
// A line that cannot be understood is an error naming its line; an unknown key or section is a warning.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

enum class SpeedProfileKind { Steady, RunUp, CoastDown, Cycle };

/// A multiple of running speed in the vibration signals, relative to the 1x level.
struct Harmonic {
    double order = 2.0;
    double ratio = 0.0;    // amplitude relative to the 1x level
    double phaseDeg = 0.0; // lag behind the tach pulse, degrees
    friend bool operator==(const Harmonic&, const Harmonic&) = default;
};

/// The simulated machine. Vibration levels are fractions of each channel's RangeMax, so one machine
/// gives sensible gauge readings whatever the channels' units and sensitivities are.
struct MachineSettings {
    double speedRpm = 3000.0; // steady speed, and the speed at which the levels below hold
    SpeedProfileKind profile = SpeedProfileKind::Steady;
    double minRpm = 300.0;  // run-up start, coast-down end, low end of a cycle
    double maxRpm = 3600.0; // run-up end, coast-down start, high end of a cycle
    double runupSeconds = 60.0;
    double coastdownSeconds = 60.0;
    double holdSeconds = 30.0; // a cycle's dwell at each end

    double imbalance = 0.25;  // 1x level
    double phaseDeg = 30.0;   // 1x lag behind the tach pulse
    double criticalRpm = 0.0; // 0: no resonance; else 1x follows a single-mass rotor response
    double damping = 0.1;     // damping ratio of that resonance
    std::vector<Harmonic> harmonics{{2.0, 0.2, 45.0}, {3.0, 0.08, 100.0}};

    double bearingOrder = 3.57;   // defect tone as a multiple of running speed; 0: use bearingDefectHz
    double bearingDefectHz = 0.0; // fixed defect frequency, used when bearingOrder is 0
    double bearingLevel = 0.03;   // defect tone level (accelerometers; less on velocity and probes)
    int bearingSidebands = 2;     // sideband pairs at +-k x running speed
    double sidebandRatio = 0.5;   // each further sideband pair is this much smaller

    double noise = 0.01;     // broadband noise RMS, fraction of RangeMax
    double orbitRatio = 1.0; // minor / major axis of the shaft orbit (1 = circular)

    double staticPosition = 0.5; // static channels: centre as a fraction of the range
    double staticDrift = 0.05;   // drift amplitude, fraction of the range span
    double staticPeriodSeconds = 600.0;

    double soundDb = 85.0; // microphone level
    uint64_t seed = 1;
};

/// Per-channel replacements for the machine's values; unset fields take the machine's.
struct ChannelOverride {
    std::optional<double> level;        // 1x level, fraction of RangeMax
    std::optional<double> phaseDeg;     // added to the 1x and harmonic lags
    std::optional<double> noise;        // fraction of RangeMax
    std::optional<double> bearingLevel; // fraction of RangeMax
    std::optional<double> staticValue;  // static channels: centre value in engineering units
    std::optional<double> soundDb;      // microphones
    std::optional<double> gapVolts;     // probes: DC gap instead of GapRefVolts
};

/// A sound file replayed instead of the simulated machine (file empty: no replay).
struct ReplaySettings {
    std::filesystem::path file;
    double voltsFullScale = 10.0; // volts of a full-scale sample (1.0)
    bool loop = true;             // false: the file is played once and the run ends
};

/// Faults a test or a demonstration can inject.
struct FaultSettings {
    bool initFailure = false;                // Init32_8ch answers non-zero
    std::optional<int32_t> stallAfterBlocks; // no block after this one (0: none at all)
    int32_t repeatBlockEvery = 0;            // every n-th block repeats the previous number (0: off)
    bool implausible = false;                // huge unclipped values on vibration channels
    int32_t implausibleAfterBlocks = 0;      // ... from the block after this one
    std::vector<int> implausibleChannels;    // ... on these channels only (empty: every vibration channel)
};

struct SimulatorSettings {
    MachineSettings machine;
    std::map<int, ChannelOverride> channels; // channel 1..8
    ReplaySettings replay;
    FaultSettings faults;
};

/// The outcome of reading settings: with any error the settings are the defaults (the text was not
/// used); warnings (unknown keys and sections, repeated keys) leave the rest in force.
struct SettingsLoad {
    SimulatorSettings settings;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool ok() const { return errors.empty(); }
};

/// Parses settings text. sourceName starts every message ("simulator.ini line 4: ...").
SettingsLoad parseSimulatorSettings(std::string_view text, const std::string& sourceName = "simulator.ini");

/// Reads a settings file. A missing file gives the defaults without a message; a relative replay file
/// is taken relative to the settings file's folder.
SettingsLoad loadSimulatorSettings(const std::filesystem::path& file);

std::string profileName(SpeedProfileKind kind);

} // namespace varnek
