/*
 * Turns the words of the plot options into a unit and a picture size, reports bad arguments and
 * existing output files on the error stream, and runs a drawing function inside a short-lived
 * offscreen Qt application.
 */
#include "PlotOptions.h"

#include "Commands.h"
#include "RangeArguments.h"

#ifdef VARNEK_CLI_PLOT
#include <QApplication>
#endif

#include <iostream>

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

std::string pictureSizeOption(const std::string& text, int& width, int& height) {
    // Without an "x" the first part is the whole text and the height stays empty, so "1000" is
    // refused; "1000x600" gives 1000 and 600.
    const auto x = text.find('x');
    const auto w = wholeNumber(text.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : wholeNumber(text.substr(x + 1));
    if (!w || !h || *w < 200 || *h < 150 || *w > 8000 || *h > 8000)
        return "--size must be WxH, from 200x150 to 8000x8000";
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return {};
}

int usageFailure(const std::string& problem) {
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

#ifdef VARNEK_CLI_PLOT
void withOffscreenApplication(const std::function<void()>& draw) {
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "varnek-cli";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    draw();
}
#endif

} // namespace varnek::cli
