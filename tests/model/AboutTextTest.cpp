/*
 * Checks the texts of the about box: the build date is put into day-month-year form or returned
 * unchanged if it cannot be read, and the facts are listed one per line.
 */
#include "model/AboutText.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(AboutText, ShowsTheCompilersDateInTheStationsForm) {
    EXPECT_EQ(buildDateText("Dec 15 2026"), "15-Dec-2026");
    // The compiler pads a one-digit day with a space, which must become a zero.
    EXPECT_EQ(buildDateText("Mar  5 2027"), "05-Mar-2027");
    EXPECT_EQ(buildDateText("2026-12-15"), "2026-12-15") << "another form stays as it is";
    EXPECT_EQ(buildDateText("Foo 5 2027"), "Foo 5 2027");
    EXPECT_EQ(buildDateText(""), "");
}

TEST(AboutText, ListsProgramLibrariesAndSystemOnePerLine) {
    // The empty fifth fact must show as "not built in".
    AboutFacts facts{"Dec 15 2026", "6.4.2", "3.3.10", "2.1.0", "", "Debian GNU/Linux 12"};
    const std::string text = aboutText(facts);
    for (const char* line : {"Built: 15-Dec-2026\n", "Qt: 6.4.2\n", "FFTW: 3.3.10\n", "QCustomPlot: 2.1.0\n",
                             "libxlsxwriter: not built in\n", "Operating system: Debian GNU/Linux 12\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    EXPECT_EQ(text.rfind("Varnek ", 0), 0u) << "the program's name and version come first";
}

} // namespace
} // namespace varnek
