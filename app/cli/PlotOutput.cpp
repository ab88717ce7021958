#include "PlotOutput.h"

#include "RangeArguments.h"

#ifdef VARNEK_CLI_PLOT
#include "ui/plots/PlotCanvas.h"

#include <QApplication>
#endif

namespace varnek::cli {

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

int savePicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                const std::filesystem::path& file, int width, int height, std::ostream& out) {
#ifdef VARNEK_CLI_PLOT
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "varnek-cli";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    savePlotPicture(data, window, prefs, file, width, height);
    out << "Wrote " << file.string() << '\n';
    return kExitOk;
#else
    (void)data, (void)window, (void)prefs, (void)file, (void)width, (void)height, (void)out;
    return picturesAvailable() ? kExitOk : kExitFailure;
#endif
}

} // namespace varnek::cli
