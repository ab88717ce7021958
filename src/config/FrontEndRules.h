#pragma once
// Rules of the "Front End" dialog (Edit, Front End...): which front end the station acquires from, and
// for a capture device its name, sample rate, input map and volts at full scale. The dialog edits a copy
// of settings.ini [frontend]; Save writes it, and it takes effect at the next acquisition start.

#include "acquisition/FrontEndSettings.h"
#include "config/FieldResult.h"

#include <array>
#include <string>
#include <string_view>

namespace varnek {

/// List position = FrontEndKind.
inline constexpr std::array<std::string_view, 3> kFrontEndDriverChoices = {
    "Simulated machine", "Sound-file replay (simulator.ini [replay])", "Capture device (ALSA)"};
inline constexpr const char* kFrontEndSavedNote =
    "The front end settings take effect at the next acquisition start.";
/// Device channels an input can name in the dialog.
inline constexpr int kMaxDeviceChannel = 64;

/// A device name: not empty, no blanks at either end, no line breaks.
FieldResult<std::string> checkCaptureDevice(std::string_view text);
/// "auto", empty or 0 = the project's rate; else a whole number of Hz, 1000 to 768000.
FieldResult<unsigned> checkCaptureRate(std::string_view text);
/// Volts at full scale: a number above 0 and at most 1000.
FieldResult<double> checkVoltsFullScale(std::string_view text);

/// The rate field's text for a stored rate ("auto" for 0).
std::string captureRateText(unsigned rate);

/// The dialog's copy.
class FrontEndDialogModel {
public:
    explicit FrontEndDialogModel(FrontEndSettings current) : edit_(std::move(current)) {}

    const FrontEndSettings& edit() const { return edit_; }
    void setKind(FrontEndKind kind) { edit_.kind = kind; }
    EditResult setDevice(std::string_view text);
    EditResult setRate(std::string_view text);
    EditResult setVolts(int input, std::string_view text);
    /// Device channel of input 1..8 (0 = none); naming any input this way makes the map explicit.
    void setInput(int input, int deviceChannel);
    /// Back to the device's channels in order (inputs the device lacks read 0 V).
    void useDeviceOrder();
    /// Whether the capture fields mean anything for the chosen front end.
    bool captureFieldsApply() const { return edit_.kind == FrontEndKind::Alsa; }

private:
    FrontEndSettings edit_;
};

} // namespace varnek
