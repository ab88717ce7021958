#pragma once
// The front end dialog's Test: opens the capture device as the settings say and measures each input's
// level (RMS and peak, in volts after voltsFullScale) over about a second. It never waits: the dialog
// calls step() from a timer until done().

#include "acquisition/AlsaPcm.h"
#include "acquisition/FrontEndSettings.h"
#include "model/Clock.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

struct InputLevel {
    bool connected = false; // the input has a device channel
    int deviceChannel = 0;
    double rmsVolts = 0.0;
    double peakVolts = 0.0;
};

class InputLevelTest {
public:
    static constexpr double kSeconds = 1.0;
    /// Gives up when the device delivers less than a second's worth in this time.
    static constexpr int64_t kTimeLimitMs = 3000;

    /// The clock must outlive the test.
    InputLevelTest(CaptureSettings settings, double projectRate, const Clock& clock);
    ~InputLevelTest();

    /// Opens the device; the reason (naming the device) when it cannot.
    std::optional<std::string> start();
    /// Reads what the device holds. True once the measurement is over.
    bool step();
    bool done() const { return done_; }
    /// Why the measurement stopped early (the device was lost, too few samples came); empty otherwise.
    const std::string& problem() const { return problem_; }
    std::optional<CaptureStream> stream() const;

    /// Inputs 1..8 (element 0 unused).
    std::array<InputLevel, 9> levels() const;
    /// One line per input: "Input 1 (channel 1): 0.7071 V RMS, peak 1.000 V" or "Input 5: no channel".
    std::vector<std::string> report() const;

private:
    CaptureSettings settings_;
    double projectRate_;
    const Clock& clock_;
    std::unique_ptr<AlsaPcm> pcm_;
    std::vector<float> frames_;
    std::array<double, 9> sumSquares_{};
    std::array<double, 9> peak_{};
    int64_t counted_ = 0;
    int deviceChannels_ = 0;
    int64_t startMs_ = 0;
    bool done_ = false;
    std::string problem_;
};

} // namespace varnek
