#pragma once
// The about box's text: what a support request needs to know about this program and where it runs.

#include <string>
#include <string_view>

namespace varnek {

struct AboutFacts {
    std::string buildDate; // as the compiler's __DATE__ gives it ("Dec  5 2026"), or already shown form
    std::string qt;
    std::string fftw;
    std::string qcustomplot;
    std::string xlsxwriter; // empty when the program was built without it
    std::string os;
};

/// "Dec  5 2026" as "05-Dec-2026", the station's date form; any other text unchanged.
std::string buildDateText(std::string_view compilerDate);

/// Program name and version, build date, the libraries' versions and the operating system, one per
/// line; a missing version reads "not built in".
std::string aboutText(const AboutFacts& facts);

} // namespace varnek
