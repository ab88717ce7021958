#pragma once
// Which front end a station acquires from, and how the live capture device is used: section [frontend]
// of the station's settings.ini. A station without the section runs the simulator as before
// (simulator.ini still chooses between the simulated machine and a replay).
//
//   driver          simulator | replay | alsa                    (default simulator)
//   device          the capture device's name                    (default "default")
//   rate            the device's sample rate in Hz, 0 = the project's rate when the device offers it,
//                   else the nearest offered rate above it       (default 0)
//   inputs          the device channel of inputs 1..8, 0 = none  (default 1,2,...,8; channels the
//                   device lacks read 0 V)
//   voltsFullScale  volts of a full-scale sample, every input    (default 1)
//   voltsFullScale1 .. voltsFullScale8: the same for one input
//   format          auto | S16 | S24 | S24_3 | S32 | FLOAT       (default auto: the best the device has)

#include "acquisition/CaptureFormat.h"
#include "model/Numbering.h"
#include "storage/StationSettings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

enum class FrontEndKind { Simulator, Replay, Alsa };

inline constexpr const char* kDefaultCaptureDevice = "default";

struct CaptureSettings {
    std::string device = kDefaultCaptureDevice;
    unsigned rate = 0; // 0: chosen from the project's rate
    /// Device channel (1-based) of each input 1..8 (element 0 unused), 0 = none.
    std::array<int, kChannelSlots> inputs{0, 1, 2, 3, 4, 5, 6, 7, 8};
    bool inputsGiven = false; // false: inputs beyond the device's channels read 0 V
    std::array<double, kChannelSlots> voltsFullScale{0, 1, 1, 1, 1, 1, 1, 1, 1};
    std::optional<CaptureFormat> format; // nothing: the best the device offers

    /// Device channels the input map needs (the highest one named).
    int highestChannel() const;
    friend bool operator==(const CaptureSettings&, const CaptureSettings&) = default;
};

struct FrontEndSettings {
    FrontEndKind kind = FrontEndKind::Simulator;
    CaptureSettings capture;
    friend bool operator==(const FrontEndSettings&, const FrontEndSettings&) = default;
};

struct FrontEndSettingsRead {
    FrontEndSettings settings;
    /// Values that were refused, each naming its key and the reason; a front end is not started with them.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

std::string frontEndKindName(FrontEndKind kind);

/// Reads [frontend]; a missing file or key takes its default.
FrontEndSettingsRead readFrontEndSettings(const StationSettings& file);
/// Writes every key of [frontend]. Throws std::runtime_error when the file cannot be written.
void writeFrontEndSettings(StationSettings& file, const FrontEndSettings& settings);

/// "1,2,3,4,5,6,7,8"; the text readFrontEndSettings takes back.
std::string inputsText(const std::array<int, kChannelSlots>& inputs);
/// Parses an input map: up to eight channel numbers 0..max, separated by commas or blanks; the
/// inputs not named read 0. Returns the reason when it is not one.
std::optional<std::string> parseInputs(const std::string& text, std::array<int, kChannelSlots>& inputs,
                                       int maxChannel = 256);

} // namespace varnek
