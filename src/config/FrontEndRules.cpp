/*
 * Checks what is typed into the front end dialog and keeps the accepted values in the dialog's own
 * copy of the settings. Each setter for typed text runs its check first and leaves the copy as it
 * was on a refusal, passing the message on. The input map carries a flag telling whether it was
 * chosen explicitly, and the map and the flag must change together.
 */
#include "config/FrontEndRules.h"

#include "model/TextHelpers.h"

#include <charconv>
#include <cmath>

namespace varnek {

FieldResult<std::string> checkCaptureDevice(std::string_view text) {
    const std::string_view name = trim(text);
    if (name.empty())
        return FieldResult<std::string>::reject("Enter the capture device's name (see varnek-cli devices).");
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return FieldResult<std::string>::reject("A device name is one line.");
    return FieldResult<std::string>::accept(std::string(name));
}

// Returns 0 for the project's own rate, the value captureRateText turns back into "auto".
FieldResult<unsigned> checkCaptureRate(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || toLower(t) == "auto" || t == "0")
        return FieldResult<unsigned>::accept(0);
    unsigned v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer must be compared
    // too: "48000Hz" parses as 48000 but is refused for the rest.
    if (ec != std::errc{} || ptr != t.data() + t.size() || v < 1000 || v > 768000)
        return FieldResult<unsigned>::reject(
            "The sample rate must be a whole number of Hz from 1000 to 768000, or auto.");
    return FieldResult<unsigned>::accept(v);
}

FieldResult<double> checkVoltsFullScale(std::string_view text) {
    const std::string_view t = trim(text);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts "inf" and "nan". The isfinite test is what refuses nan, for which
    // both range comparisons are false.
    if (t.empty() || ec != std::errc{} || ptr != t.data() + t.size() || !std::isfinite(v) || v <= 0.0 ||
        v > 1000.0)
        return FieldResult<double>::reject(
            "The volts at full scale must be a number above 0 and at most 1000.");
    return FieldResult<double>::accept(v);
}

std::string captureRateText(unsigned rate) {
    return rate == 0 ? "auto" : std::to_string(rate);
}

EditResult FrontEndDialogModel::setDevice(std::string_view text) {
    const auto r = checkCaptureDevice(text);
    if (!r)
        return EditResult::reject(r.message());
    edit_.capture.device = r.value();
    return EditResult::accept();
}

EditResult FrontEndDialogModel::setRate(std::string_view text) {
    const auto r = checkCaptureRate(text);
    if (!r)
        return EditResult::reject(r.message());
    edit_.capture.rate = r.value();
    return EditResult::accept();
}

EditResult FrontEndDialogModel::setVolts(int input, std::string_view text) {
    const auto r = checkVoltsFullScale(text);
    if (!r)
        return EditResult::reject(r.message());
    if (input >= 1 && input <= kChannels)
        edit_.capture.voltsFullScale[static_cast<std::size_t>(input)] = r.value();
    return EditResult::accept();
}

// Numbers out of range are ignored. Device channel 0, meaning none, is a choice too and marks the
// map as explicit.
void FrontEndDialogModel::setInput(int input, int deviceChannel) {
    if (input < 1 || input > kChannels || deviceChannel < 0 || deviceChannel > kMaxDeviceChannel)
        return;
    edit_.capture.inputs[static_cast<std::size_t>(input)] = deviceChannel;
    edit_.capture.inputsGiven = true;
}

// Takes the map from default-constructed settings, so the default order is defined in one place.
void FrontEndDialogModel::useDeviceOrder() {
    edit_.capture.inputs = CaptureSettings{}.inputs;
    edit_.capture.inputsGiven = false;
}

} // namespace varnek
