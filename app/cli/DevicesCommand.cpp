/*
 * Prints the ALSA capture devices and then which front end the station is set to use. runDevices
 * first tries to read the station settings, because an ALSA device named there is passed to the
 * listing as an extra name; describe then writes a block for each device returned. Without a
 * station folder the list still appears and the closing part is dropped.
 */
#include "DevicesCommand.h"

#include "Commands.h"
#include "acquisition/AlsaPcm.h"
#include "acquisition/FrontEndSettings.h"
#include "storage/StationFolder.h"

#include <ostream>
#include <sstream>

namespace varnek::cli {

namespace {

std::string range(unsigned low, unsigned high) {
    // Equal limits print as one number: 2 and 2 give "2", 1 and 2 give "1 to 2".
    return low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
}

void describe(const CaptureDeviceInfo& d, std::ostream& out) {
    out << d.name << "\n";
    if (!d.description.empty())
        out << "    " << d.description << "\n";
    // A device that did not open shows the reason in place of its capabilities, so the ranges and
    // formats are left out.
    if (!d.opened) {
        out << "    cannot be opened: " << d.problem << "\n";
        return;
    }
    out << "    channels " << range(d.minChannels, d.maxChannels) << "; rates " << range(d.minRate, d.maxRate)
        << " Hz";
    if (!d.rates.empty()) {
        out << " (offers";
        for (unsigned r : d.rates)
            out << " " << r;
        out << ")";
    }
    out << "; formats";
    for (CaptureFormat f : d.formats)
        out << " " << formatName(f);
    out << "\n";
}

} // namespace

int runDevices(std::ostream& out) {
    std::optional<FrontEndSettingsRead> settings;
    try {
        settings = readFrontEndSettings(StationSettings::inFolder(StationFolder::fromEnvironment().path()));
    } catch (const std::exception&) {
        // No station folder: the list alone.
    }
    std::vector<std::string> extra;
    if (settings && settings->settings.kind == FrontEndKind::Alsa)
        extra.push_back(settings->settings.capture.device);
    const std::vector<CaptureDeviceInfo> devices = listCaptureDevices(extra);
    out << "Capture devices (ALSA):\n";
    if (devices.empty())
        out << "  none\n";
    for (const CaptureDeviceInfo& d : devices)
        describe(d, out);
    if (settings) {
        const FrontEndSettings& s = settings->settings;
        out << "\nThe station acquires from: " << frontEndKindName(s.kind);
        if (s.kind == FrontEndKind::Alsa)
            out << ", device '" << s.capture.device << "'";
        out << " (settings.ini [frontend])\n";
        // Errors found in the settings are printed after the list and do not change the exit
        // status.
        for (const std::string& e : settings->errors)
            out << e << "\n";
    }
    return kExitOk;
}

} // namespace varnek::cli
