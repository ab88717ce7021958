/*
 * Checks the shared plot options one at a time and carries out the common steps around a list or
 * picture. The option functions fill an options struct and answer in three ways: nothing for an
 * option they do not know, an empty text for a good value, or the problem text. The command
 * template in the header passes such a problem to plotUsage, refuses an existing output, checks
 * that pictures can be drawn, and only then reads the project. A picture ends in savePicture,
 * which draws inside withOffscreenWindows.
 */
#include "PlotOutput.h"

#include "RangeArguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#ifdef VARNEK_CLI_PLOT
#include "ui/plots/PlotCanvas.h"

#include <QApplication>
#endif

namespace varnek::cli {

std::optional<XUnit> xUnitOption(const std::string& word) {
    if (word == "hz")
        return XUnit::Hz;
    if (word == "kcpm")
        return XUnit::KCpm;
    if (word == "order")
        return XUnit::Order;
    return std::nullopt;
}

namespace {

/// "LO:HI" with LO below HI; nothing otherwise.
std::optional<AxisRange> axisBand(const std::string& text) {
    // In "-5:5" the colon is found at index 2, giving -5 and 5. Starting at index 1 also refuses
    // ":5", where LO is missing.
    const auto colon = text.find(':', 1); // a leading "-" is the sign of LO
    if (colon == std::string::npos)
        return std::nullopt;
    const auto low = decimalNumber(text.substr(0, colon));
    const auto high = decimalNumber(text.substr(colon + 1));
    // Requiring LO strictly below HI refuses an empty band such as "3:3" as well as a reversed
    // one.
    if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high) || !(*low < *high))
        return std::nullopt;
    return AxisRange{*low, *high};
}

} // namespace

// An unknown option gives nothing so that the caller can try it elsewhere, whereas an empty text
// means the option was taken. Later options overwrite earlier ones, so the last --scale decides
// the mode.
std::optional<std::string> axisOption(const std::string& a, const std::string& v, AxisOptions& o) {
    if (a == "--scale") {
        if (v == "instrument") {
            o.scale = ScaleMode::Instrument;
        } else if (v == "auto") {
            o.scale = ScaleMode::Auto;
        } else if (const auto band = axisBand(v)) {
            o.scale = ScaleMode::User;
            o.userY = *band;
        } else {
            return "--scale must be instrument, auto or MIN:MAX with MIN below MAX";
        }
    } else if (a == "--xrange") {
        const auto band = axisBand(v);
        if (!band)
            return "--xrange must be LO:HI with LO below HI, in the unit of the x axis";
        o.x = *band;
    } else {
        return std::nullopt;
    }
    return std::string();
}

void applyAxisOptions(const AxisOptions& o, PlotWindow& window) {
    // A user scale goes in through its range alone; the other modes are set by name, and without
    // --scale the window keeps the mode it has.
    if (o.scale == ScaleMode::User)
        window.setUserRange(o.userY);
    else if (o.scale)
        window.setScaleMode(*o.scale);
    // The log axis is changed by a toggle, so it is flipped only when the window differs from the
    // request; an unconditional call would switch off an axis that is already logarithmic.
    if (o.log != window.logScale())
        window.toggleLogScale();
    if (o.x.valid())
        window.setXZoom(o.x);
}

std::optional<std::string> commonPlotOption(const std::string& a, const std::string& v, bool picture,
                                            CommonPlotOptions& o) {
    // The value is parsed before the option is known. For words such as "full" or a file name the
    // result is simply not used.
    const auto n = wholeNumber(v);
    if (a == "--record") {
        // This test comes before the general one so that an oversized number gets its own message.
        if (tooLargeNumber(v))
            return "--record " + v + " is too large";
        if (!n || *n < 1)
            return "--record must be a record position of 1 or more";
        o.record = *n;
    } else if (a == "--channel") {
        if (!n || *n < 1 || *n > kChannels)
            return "--channel must be a channel from 1 to 8";
        // Each --channel adds to the list, so the order given is kept and a repeated channel
        // appears twice.
        o.channels.push_back(static_cast<int>(*n));
    } else if (a == "--tach") {
        if (!n || *n < 1 || *n > kMaxTachs)
            return "--tach must be 1, 2 or 3";
        o.tach = static_cast<int>(*n);
    } else if (a == "--revs") {
        // "full" is stored as 0, which stays distinct from an unset option: there the optional
        // remains empty.
        if (v == "full")
            o.revolutions = 0;
        else if (n && (*n == 1 || *n == 2 || *n == 5 || *n == 10))
            o.revolutions = static_cast<int>(*n);
        else
            return "--revs must be full, 1, 2, 5 or 10";
    } else if (a == "--filter") {
        if (!n || *n < 0 || *n > 6)
            return "--filter must be an order from 1 to 6 (0 for none)";
        o.filter = static_cast<int>(*n);
    } else if (picture && a == "--png") {
        if (const std::string problem = pngNameProblem(v); !problem.empty())
            return problem;
        o.out = v;
    } else if (picture && a == "--size") {
        const auto size = pictureSize(v);
        if (!size)
            return "--size must be WxH, from 200x150 to 8000x8000";
        std::tie(o.width, o.height) = *size;
    } else {
        return std::nullopt;
    }
    return std::string();
}

std::string pngNameProblem(const std::string& name) {
    // The extension is compared in lower case, so "plot.PNG" passes, while the message shows the
    // name as typed. The lambda takes an unsigned char because std::tolower is undefined for
    // negative values.
    std::string extension = std::filesystem::path(name).extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".png")
        return {};
    return "--png writes a PNG picture: give a name ending in .png (not " + name + ")";
}

std::string takeFiles(const std::vector<std::string>& positionals, bool picture, CommonPlotOptions& o) {
    // A picture gets its output name from --png, so only BASE may stand alone; a list takes both
    // BASE and OUT from the positional words.
    const std::size_t wanted = picture ? 1 : 2;
    if (positionals.size() != wanted)
        return picture ? "plot needs: BASE and --png OUT" : "list needs: BASE OUT";
    if (picture && o.out.empty())
        return "--png OUT is needed";
    o.base = positionals[0];
    if (!picture)
        o.out = positionals[1];
    return {};
}

int revolutionIndex(int revolutions) {
    switch (revolutions) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 5:
        return 3;
    case 10:
        return 4;
    // Besides 0, a count with no entry of its own also selects the whole block.
    default:
        return 0;
    }
}

int plotUsage(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << "\n(see varnek-cli --help)\n";
    return kExitFailure;
}

bool refuseExisting(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;
    std::cerr << "varnek-cli: " << file.string() << " exists; nothing was written\n";
    return true;
}

std::optional<std::pair<int, int>> pictureSize(const std::string& text) {
    const auto x = text.find('x');
    const auto w = wholeNumber(text.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(x + 1));
    if (!w || !h || *w < 200 || *h < 150 || *w > 8000 || *h > 8000)
        return std::nullopt;
    return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

bool picturesAvailable() {
#ifdef VARNEK_CLI_PLOT
    return true;
#else
    std::cerr << "varnek-cli: this build has no window library; plot pictures cannot be drawn\n";
    return false;
#endif
}

int withOffscreenWindows(const std::function<int()>& draw) {
#ifdef VARNEK_CLI_PLOT
    // Qt picks its platform while QApplication is being constructed, so the variable must be set
    // before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "varnek-cli";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // The drawing has to finish here, because the application object ends with this function.
    return draw();
#else
    (void)draw;
    return picturesAvailable() ? kExitOk : kExitFailure;
#endif
}

int savePicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                const std::filesystem::path& file, int width, int height, std::ostream& out) {
    return withOffscreenWindows([&] {
#ifdef VARNEK_CLI_PLOT
        savePlotPicture(data, window, prefs, file, width, height);
        out << "Wrote " << file.string() << '\n';
        return kExitOk;
#else
        (void)data, (void)window, (void)prefs, (void)file, (void)width, (void)height, (void)out;
        return kExitFailure;
#endif
    });
}

} // namespace varnek::cli
