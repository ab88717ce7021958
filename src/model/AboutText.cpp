/*
 * Composes the about box text from version constants and the facts the caller supplies, passing
 * the build date through buildDateText to get the station's date form.
 */
#include "model/AboutText.h"

#include "model/TextHelpers.h"
#include "model/Version.h"

#include <array>
#include <sstream>

namespace varnek {

namespace {

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string orNotBuiltIn(const std::string& version) {
    return version.empty() ? "not built in" : version;
}

} // namespace

// Stream extraction skips the double blank in "Dec  5 2026", giving Dec, 5 and 2026, written as
// "05-Dec-2026". Text already in that form is read whole as the month, so the day fails and it
// comes back unchanged.
std::string buildDateText(std::string_view compilerDate) {
    std::istringstream in{std::string(compilerDate)};
    std::string month;
    int day = 0;
    int year = 0;
    // The day is checked only against 1..31, not against the length of the month.
    if (!(in >> month >> day >> year) || day < 1 || day > 31 || year < 1000)
        return std::string(compilerDate);
    bool known = false;
    for (std::string_view m : kMonths)
        known = known || m == month;
    if (!known)
        return std::string(compilerDate);
    std::ostringstream out;
    out << (day < 10 ? "0" : "") << day << '-' << month << '-' << year;
    return out.str();
}

std::string aboutText(const AboutFacts& facts) {
    std::ostringstream out;
    // An empty build date leaves its line blank, while the other empty facts read "not built in".
    out << "Varnek " << kVersionMajor << '.' << kVersionMinor << '.' << kVersionRevision << '\n'
        << "On-line machine condition monitoring and vibration analysis\n"
        << "Built: " << buildDateText(trim(facts.buildDate)) << '\n'
        << "Qt: " << orNotBuiltIn(facts.qt) << '\n'
        << "FFTW: " << orNotBuiltIn(facts.fftw) << '\n'
        << "QCustomPlot: " << orNotBuiltIn(facts.qcustomplot) << '\n'
        << "libxlsxwriter: " << orNotBuiltIn(facts.xlsxwriter) << '\n'
        << "Operating system: " << orNotBuiltIn(facts.os) << '\n';
    return out.str();
}

} // namespace varnek
