/*
 * Translates between the [frontend] keys of settings.ini and FrontEndSettings. Reading starts from
 * the defaults, replaces what parses and collects a reason for each refused value instead of
 * stopping at the first. Writing produces forms the reader takes back, and removes keys whose
 * absence has a meaning of its own. Per-input arrays are indexed 1 to 8, so searches and
 * comparisons step over element 0.
 */
#include "acquisition/FrontEndSettings.h"

#include "model/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace varnek {

namespace {

constexpr const char* kSection = "frontend/";

// Section and name joined as the settings store is asked for them: "frontend/rate".
std::string key(const std::string& name) {
    return kSection + name;
}

std::string refused(const std::string& name, const std::string& reason) {
    return "settings.ini [frontend] " + name + ": " + reason;
}

// The whole text must be the number: "1.5V" and "1,5" stop early and are refused. from_chars
// accepts "inf" and "nan", hence the isfinite test, and it ignores the locale.
std::optional<double> positiveNumber(std::string_view text) {
    double v = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(v) || v <= 0.0)
        return std::nullopt;
    return v;
}

// Fifteen digits keep decimal input as typed: 0.1 is written "0.1", where seventeen would give
// 0.10000000000000001.
std::string shortest(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

} // namespace

// The map 3,0,7 needs 7 device channels; a map of zeros needs none.
int CaptureSettings::highestChannel() const {
    return *std::max_element(inputs.begin() + 1, inputs.end());
}

std::string frontEndKindName(FrontEndKind kind) {
    switch (kind) {
    case FrontEndKind::Simulator:
        return "simulator";
    case FrontEndKind::Replay:
        return "replay";
    case FrontEndKind::Alsa:
        return "alsa";
    }
    // Reached by a value outside the enumeration; the switch has no default so that compilers can
    // point out a kind left unhandled.
    return "simulator";
}

std::string inputsText(const std::array<int, kChannelSlots>& inputs) {
    std::string text;
    for (int c = 1; c <= kChannels; ++c)
        text += (c > 1 ? "," : "") + std::to_string(inputs[static_cast<std::size_t>(c)]);
    return text;
}

// Position decides the input, and commas count as blanks, so "3,,5" feeds inputs 1 and 2; an input
// is skipped by writing 0. Two inputs may name the same channel.
std::optional<std::string> parseInputs(const std::string& text, std::array<int, kChannelSlots>& inputs,
                                       int maxChannel) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    // Filled apart from the result, so a refused text leaves the caller's map as it was.
    std::array<int, kChannelSlots> parsed{};
    std::string item;
    int input = 0;
    while (in >> item) {
        if (++input > kChannels)
            return "more than " + std::to_string(kChannels) + " inputs are named";
        int channel = -1;
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), channel);
        if (ec != std::errc{} || ptr != item.data() + item.size() || channel < 0 || channel > maxChannel)
            return "'" + item + "' is not a device channel (0 for none, or 1 to " +
                   std::to_string(maxChannel) + ")";
        parsed[static_cast<std::size_t>(input)] = channel;
    }
    if (input == 0)
        return "no input is named";
    inputs = parsed;
    return std::nullopt;
}

FrontEndSettingsRead readFrontEndSettings(const StationSettings& file) {
    FrontEndSettingsRead read;
    FrontEndSettings& s = read.settings;
    if (const auto driver = file.value(key("driver"))) {
        // Case and surrounding blanks do not matter: " ALSA " selects the capture device.
        const std::string name = toLower(trim(*driver));
        if (name == "simulator")
            s.kind = FrontEndKind::Simulator;
        else if (name == "replay")
            s.kind = FrontEndKind::Replay;
        else if (name == "alsa")
            s.kind = FrontEndKind::Alsa;
        else
            read.errors.push_back(refused("driver", "'" + *driver + "' is not simulator, replay or alsa"));
    }
    CaptureSettings& c = s.capture;
    if (const auto device = file.value(key("device"))) {
        const std::string name(trim(*device));
        if (name.empty())
            read.errors.push_back(refused("device", "no device name given"));
        else
            c.device = name;
    }
    if (const auto rate = file.value(key("rate"))) {
        const std::string text(trim(*rate));
        unsigned v = 0;
        // Parsed before the test for auto, but the result counts only when the text is neither
        // auto nor empty. An unsigned target makes "-1" fail, and "48000 Hz" is refused for what
        // follows the number.
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (toLower(text) == "auto" || text.empty())
            c.rate = 0;
        else if (ec != std::errc{} || ptr != text.data() + text.size() || v > 10'000'000)
            read.errors.push_back(
                refused("rate", "'" + text + "' is not a sample rate in Hz (or 0 for auto)"));
        else
            c.rate = v;
    }
    if (const auto inputs = file.value(key("inputs"))) {
        if (const auto reason = parseInputs(*inputs, c.inputs))
            read.errors.push_back(refused("inputs", *reason));
        else
            c.inputsGiven = true;
    }
    // A missing key leaves the value alone; apply decides which elements a valid one sets.
    auto readVolts = [&](const std::string& name, auto apply) {
        if (const auto text = file.value(key(name))) {
            if (const auto v = positiveNumber(trim(*text)))
                apply(*v);
            else
                read.errors.push_back(refused(name, "'" + *text + "' is not a number of volts above 0"));
        }
    };
    // The common value has to come first: voltsFullScale = 10 with voltsFullScale3 = 5 gives 10 V
    // everywhere but on input 3. In the other order the fill would wipe out the single values.
    readVolts("voltsFullScale", [&](double v) { c.voltsFullScale.fill(v); });
    for (int i = 1; i <= kChannels; ++i)
        readVolts("voltsFullScale" + std::to_string(i),
                  [&](double v) { c.voltsFullScale[static_cast<std::size_t>(i)] = v; });
    // The fill reached the unused element too; with 0 restored, settings that agree on all inputs
    // compare equal.
    c.voltsFullScale[0] = 0.0;
    if (const auto format = file.value(key("format"))) {
        const std::string text(trim(*format));
        if (toLower(text) == "auto" || text.empty())
            c.format.reset();
        else if (const auto f = parseCaptureFormat(text))
            c.format = f;
        else
            read.errors.push_back(
                refused("format", "'" + text + "' is not auto, S16, S24, S24_3, S32 or FLOAT"));
    }
    return read;
}

void writeFrontEndSettings(StationSettings& file, const FrontEndSettings& settings) {
    const CaptureSettings& c = settings.capture;
    file.setValue(key("driver"), frontEndKindName(settings.kind));
    file.setValue(key("device"), c.device);
    file.setValue(key("rate"), std::to_string(c.rate));
    // Leaving the key out lets the next read restore the default map with inputsGiven false.
    if (c.inputsGiven)
        file.setValue(key("inputs"), inputsText(c.inputs));
    else
        file.remove(key("inputs"));
    // Compares inputs 2 onwards with input 1.
    const bool allSame = std::all_of(c.voltsFullScale.begin() + 2, c.voltsFullScale.end(),
                                     [&](double v) { return v == c.voltsFullScale[1]; });
    file.setValue(key("voltsFullScale"), shortest(c.voltsFullScale[1]));
    for (int i = 1; i <= kChannels; ++i) {
        const std::string name = key("voltsFullScale" + std::to_string(i));
        // A single-input key left from earlier would override the common value at the next read.
        // When the inputs differ, all of them get their own key and the common one, holding input
        // 1's value, is overridden.
        if (allSame)
            file.remove(name);
        else
            file.setValue(name, shortest(c.voltsFullScale[static_cast<std::size_t>(i)]));
    }
    file.setValue(key("format"), c.format ? formatName(*c.format) : "auto");
}

} // namespace varnek
