// Runs the built varnek-cli's list and plot commands for the orbit and the trend plots on a stored
// run-up through a resonance.

#include "CliRun.h"
#include "storage/Project.h"
#include "support/RunUpRecords.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

// The tests also write this count out as literals, such as "--to 24" for the whole run and "--to
// 99" for a range past its end, so a new value means changing those option strings too.
constexpr int kRecords = 24;

// Cuts the listing at each CRLF and keeps the lines that begin with the date and hour of the run,
// so titles and column headings drop out. Text after the last CRLF is not looked at, so a final
// row without its line end would be missing from the count. Records stamped outside the ten
// o'clock hour would be dropped as well.
std::vector<std::string> rowsOf(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        const std::string line = text.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start of the line, so a
        // heading that has the date further along is not taken for a row.
        if (line.rfind("15-Dec-2026 10:", 0) == 0)
            rows.push_back(line);
        start = end + 2;
    }
    return rows;
}

/// The values of a trend row: the fields after the date, time and milliseconds.
std::vector<double> valuesOf(const std::string& row) {
    std::vector<double> values;
    // The sample text serves only for its width of 25 characters, and the numbers are read from
    // there on. A row shorter than that makes substr throw.
    std::istringstream in(row.substr(std::string("15-Dec-2026 10:00:01 .000").size()));
    // Reading stops at the first field that is not a number, so a damaged column shows up as a
    // short vector in the size checks of the tests.
    for (double v = 0.0; in >> v;)
        values.push_back(v);
    return values;
}

// Builds a stored run-up anew for each test, through the storage classes, and then lets the
// separate command line program read it from disk. The member dir has to stay first, because home
// and base are initialised from it in order of declaration.
struct TrendPlotCli : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path base = dir / "runup";

    void SetUp() override {
        test::RecordingMessages messages;
        Station st;
        Project project(st, StationFolder(home), messages);
        // A fatal failure here ends SetUp, and GoogleTest then does not run the test body, so no
        // command is tried on a project that was never created.
        ASSERT_TRUE(project.OpenProject(base, true));
        test::configureRunUp(st);
        project.StoreConfigSet();
        test::storeRunUp(st, project, kRecords);
        // The project is closed before any test starts the program, which opens the same folder
        // from another process.
        project.close();
    }

    // Runs one list command, with the output path as its last argument, and returns the text of
    // the file written. ASSERT macros cannot be used in a function that returns a value, so a
    // failed run is recorded with EXPECT and gives an empty string, on which the caller's own
    // checks then fail.
    std::string list(const std::string& options, const std::string& name) {
        const auto out = dir / name;
        const auto r = runCli(home, "list " + quoted(base) + " " + options + " " + quoted(out));
        EXPECT_EQ(r.status, 0) << options << "\n" << r.output;
        return r.status == 0 ? test::fileText(out) : std::string();
    }
};

TEST_F(TrendPlotCli, BodeAndPolarListsOfARunUp) {
    const std::string bode = list("--plot bode --from 1 --to 24 --channel 1 --tach 1", "bode.lst");
    EXPECT_NE(
        bode.find(
            "\r\nColumn\r\n  1.   Date and Time\r\n  2.   Speed\r\n  3.   Brg 1 X  (0.0000  -  10.00  "),
        std::string::npos)
        << bode.substr(0, 600);
    const std::vector<std::string> rows = rowsOf(bode);
    // This has to be fatal, since rows[0] is read next and an empty vector has no such element.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(rows[0].substr(0, 36), "15-Dec-2026 10:00:01 .000   300.0   ") << "three blanks after the time";
    double peak = 0.0;
    double peakSpeed = 0.0;
    for (const std::string& row : rows) {
        const std::vector<double> v = valuesOf(row);
        ASSERT_EQ(v.size(), 3u) << row;
        // The first value of a row is the speed and the second the amplitude. The strict
        // comparison keeps the earliest record when two are equally high.
        if (v[1] > peak) {
            peak = v[1];
            peakSpeed = v[0];
        }
    }
    // The peak can only fall on the speed of a stored record, so the wide tolerance accepts
    // anything from 1600 to 2000 RPM.
    EXPECT_NEAR(peakSpeed, 1800.0, 200.0) << "the resonance of the run-up";

    const std::string polar = list("--plot polar --channel 1 --runout", "polar.lst");
    EXPECT_NE(polar.find("  5.   1x Phase\r\n  6.   1x Amp Comp\r\n  7.   1x Phs Comp\r\n"),
              std::string::npos);
    const std::vector<std::string> polarRows = rowsOf(polar);
    ASSERT_EQ(polarRows.size(), static_cast<std::size_t>(kRecords)) << "without a range: the whole history";
    // Seven numbered columns, less the date and time that valuesOf cuts off, leave six values.
    EXPECT_EQ(valuesOf(polarRows[3]).size(), 6u);
}

TEST_F(TrendPlotCli, CentrelineStripChartAndOrbitLists) {
    // The probe pair is named here as 2 then 1, while the picture test names it as 1 then 2, so
    // both orders are exercised.
    const std::vector<std::string> centreline =
        rowsOf(list("--plot centreline --from 1 --to 24 --channel 2 --channel 1", "scl.lst"));
    ASSERT_EQ(centreline.size(), static_cast<std::size_t>(kRecords));
    // At rest the shaft lies on the bottom of its 10 mils clearance: eccentricity 5, attitude 0.
    const std::vector<double> rest = valuesOf(centreline.front());
    ASSERT_EQ(rest.size(), 5u);
    // The eccentricity at rest is the radius of the clearance circle, half of the 10 mils: 10 / 2
    // = 5.
    EXPECT_NEAR(rest[3], 5.0, 1e-3);
    EXPECT_NEAR(rest[4], 0.0, 1e-3);
    const std::vector<double> full = valuesOf(centreline.back());
    EXPECT_LT(full[3], 3.0) << "the shaft lifts towards the centre";
    EXPECT_NEAR(full[1], 3.54, 0.01);

    const std::string strip =
        list("--plot strip --from 3 --to 7 --channel 1 --channel 2 --bin 1 --bin 2", "strip.lst");
    EXPECT_NE(strip.find("  2.   Brg 1 X  ("), std::string::npos);
    EXPECT_NE(strip.find("  3.   Brg 1 Y  ("), std::string::npos);
    const std::vector<std::string> stripRows = rowsOf(strip);
    // Both ends of the range are included: 7 - 3 + 1 = 5 rows, the first being record 3, stamped
    // at second 3.
    ASSERT_EQ(stripRows.size(), 5u);
    EXPECT_EQ(stripRows[0].substr(0, 25), "15-Dec-2026 10:00:03 .000");
    EXPECT_EQ(valuesOf(stripRows[0]).size(), 4u) << "two bins of two channels, no speed";

    // An orbit comes from one record, so it takes --record in place of a range. Its columns start
    // with the time in seconds rather than a date, and only the headings are checked here.
    const std::string orbit = list("--plot orbit --record 12 --channel 1 --channel 2 --revs 1", "orbit.lst");
    EXPECT_NE(orbit.find(
                  "Time Values (EU)\r\n\r\nCol  Instrument (EU Range)\r\n1.   Time (Sec)\r\n2.   Brg 1 X  ("),
              std::string::npos)
        << orbit.substr(0, 900);
    EXPECT_NE(orbit.find("\r\n3.   Brg 1 Y  ("), std::string::npos);
    EXPECT_NE(orbit.find("\r\n4.   Shaft Speed  ("), std::string::npos);
}

TEST_F(TrendPlotCli, PicturesOfTheFourKinds) {
    // With VARNEK_SCREENSHOT_DIR set the pictures go there (the README's plots).
    const char* shots = std::getenv("VARNEK_SCREENSHOT_DIR");
    // An unset or an empty variable both fall back to the temporary folder; the pointer is tested
    // before it is read.
    const std::filesystem::path folder = shots && *shots ? std::filesystem::path(shots) : dir.path();
    struct Case {
        std::string options;
        std::string file;
    };
    for (const Case& c : {
             Case{"--plot orbit --record 14 --channel 1 --channel 2 --revs 2 --size 640x600",
                  "plot-orbit.png"},
             Case{"--plot centreline --channel 1 --channel 2 --size 640x600", "plot-centreline.png"},
             Case{"--plot polar --channel 1 --size 640x600", "plot-polar.png"},
             Case{"--plot bode --channel 1 --size 900x600", "plot-bode.png"},
             Case{"--plot strip --channel 1 --channel 2 --bin 1 --bin 3 --size 900x500", "plot-strip.png"},
         }) {
        const auto png = folder / c.file;
        // The folder may be a lasting one that holds pictures of an earlier run. Removing the old
        // file first makes sure that the bytes checked below come from this run; a file that does
        // not exist is no error.
        std::filesystem::remove(png);
        const auto r = runCli(home, "plot " + quoted(base) + " " + c.options + " --png " + quoted(png));
        // This must come before the status check, or a build that cannot draw would fail instead
        // of being skipped. The skip leaves the whole test, so the remaining cases are not run
        // either.
        if (r.output.find("no window library") != std::string::npos)
            GTEST_SKIP() << "built without the windows";
        ASSERT_EQ(r.status, 0) << c.options << "\n" << r.output;
        const auto bytes = test::readAll(png);
        ASSERT_GT(bytes.size(), 1000u) << c.file;
        // A PNG file opens with one non-text byte followed by these three letters, hence the
        // offset of 1. The size check above keeps the range inside the data.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    }
}

TEST_F(TrendPlotCli, BodeAndStripChartTakeTheWindowsScales) {
    for (const std::string options :
         {"--plot bode --channel 1 --scale auto", "--plot strip --channel 1 --scale 0:5"}) {
        const auto png = dir / "scaled.png";
        // Both cases write to the same name, so without this the second could pass on the picture
        // left by the first.
        std::filesystem::remove(png);
        const auto r = runCli(home, "plot " + quoted(base) + " " + options + " --png " + quoted(png));
        if (r.output.find("no window library") != std::string::npos)
            GTEST_SKIP() << "built without the windows";
        ASSERT_EQ(r.status, 0) << options << "\n" << r.output;
        EXPECT_TRUE(std::filesystem::exists(png)) << options;
    }
}

TEST_F(TrendPlotCli, BadArgumentsWriteNothing) {
    const auto out = dir / "out.lst";
    const std::string b = quoted(base);
    const std::string o = " " + quoted(out);
    struct Case {
        std::string args;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"list " + b + " --plot orbit --record 1 --channel 1" + o, "needs the two probes"},
        {"list " + b + " --plot orbit --channel 1 --channel 2" + o, "--record N is needed"},
        {"list " + b + " --plot orbit --record 1 --channel 1 --channel 3" + o, "not a probe pair"},
        {"list " + b + " --plot polar --channel 1 --channel 2" + o, "shows one channel"},
        {"list " + b + " --plot bode --channel 1 --revs 2" + o, "belong to the orbit"},
        {"list " + b + " --plot polar --channel 1 --bin 3" + o, "--bin belongs"},
        {"list " + b + " --plot strip --channel 1 --bin 11" + o, "from 1 to 10"},
        {"list " + b + " --plot bode --channel 1 --from 5" + o, "go together"},
        {"list " + b + " --plot bode --channel 1 --from 5 --to 2" + o, "must not be after"},
        {"list " + b + " --plot bode --channel 1 --from 1 --to 99" + o, ""},
        {"list " + b + " --plot bode --channel 1 --tach 2" + o, "no tach reference 2"},
        {"plot " + b + " --plot polar --channel 1", "--png OUT is needed"},
        {"list " + b + " --plot polar --channel 1 --scale auto" + o, "--scale belongs"},
        {"list " + b + " --plot bode --channel 1 --xrange 0:900" + o, "--xrange belongs"},
        {"list " + b + " --plot bode --channel 1 --log" + o, "--log belongs to the spectrum plot"},
        {"list " + b + " --plot strip --channel 1 --scale 3:1" + o, "--scale must be"},
    };
    // The checks do not stop the loop, so one wrong message does not hide the others. Each
    // rejected command has to end with status 2, not merely with a status other than 0.
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    // The list cases share one output path, so a single look after the loop catches a file left by
    // any of them.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace varnek
