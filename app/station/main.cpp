// varnek-station: the monitoring station without a window (unattended nodes, servers, scripted runs).

#include "HeadlessStation.h"
#include "StationOptions.h"

#include <QCoreApplication>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

// Arguments are dealt with before the Qt application exists, so --help and usage errors need no
// event loop.
int main(int argc, char** argv) {
    using namespace varnek;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const OptionsParse parsed = parseStationOptions(args);
    // Tested before help, so "--help" together with a bad argument reports the error and exits
    // with 2.
    if (!parsed.error.empty()) {
        std::cerr << "varnek-station: " << parsed.error << "\nTry 'varnek-station --help'." << std::endl;
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::cout << stationUsage();
        return kExitOk;
    }

    QCoreApplication app(argc, argv);
    try {
        HeadlessStation station(parsed.options, std::cout, std::cerr);
        QObject::connect(&station, &HeadlessStation::finished, &app,
                         [](int status) { QCoreApplication::exit(status); });
        // A status from start() is returned directly, because QCoreApplication::exit() has no
        // effect until exec() is running.
        if (const auto status = station.start())
            return *status;
        return QCoreApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "varnek-station: " << e.what() << std::endl;
        return kExitAcquisitionFailed;
    }
}
