// Runs the built varnek-cli's list and plot commands on a project with stored waveforms.

#include "CliRun.h"
#include "ToneRecordsCli.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;
using test::TempDir;

// Counts occurrences that do not overlap, because each search resumes behind the last match: a
// blank line "\r\n\r\n" holds two line ends. what must not be empty, or the search would never
// advance.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}

// Adds nothing to the shared fixture, which supplies dir, home and base; the type gives these
// tests their suite name.
struct PlotCli : test::ToneRecordsCli {};

TEST_F(PlotCli, ListWritesTheSpectrumOfAStoredRecord) {
    const auto out = dir / "spec.lst";
    const auto r = runCli(home, "list " + quoted(base) +
                                    " --plot spectrum --record 2 --channel 1 --channel 3 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(t.rfind("---Varnek v.", 0), 0u);
    EXPECT_NE(t.find("---List Data from Plot 15-Dec-2026 10:00:02 .000\r\n"), std::string::npos);
    EXPECT_NE(t.find("1.   Frequency (Hz)\r\n2.   Motor NDE  ("), std::string::npos) << t.substr(0, 800);
    EXPECT_NE(t.find("\r\nSpeed:  1500. RPM\r\n"), std::string::npos);
    // 800 rows of three columns; the tone of record 2 (2 EU peak, hanning) sits at 100 Hz, line 40.
    EXPECT_EQ(count(t, "\r\n"), 800u + 27u) << "header and gauge lines plus one row per line";
    // The line end in front ties the match to the first cell of a row, so a 100.0 in another
    // column or in the header is not taken for the 100 Hz line.
    const auto row = t.find("\r\n100.0  ");
    ASSERT_NE(row, std::string::npos);
    // The match begins at the line end: 2 characters for it and 7 for "100.0  " make 9, where the
    // amplitude cell starts. stod stops at the first character that is not part of the number.
    const double amplitude = std::stod(t.substr(row + 9, 8));
    // The list shows RMS values, so the 2 EU peak reads 2 / 1.414 = 1.414.
    EXPECT_NEAR(amplitude, 2.0 / std::numbers::sqrt2, 0.01) << t.substr(row, 40);
}

TEST_F(PlotCli, ListWritesTheTimeWaveformOverRevolutionsAndPlotDrawsIt) {
    const auto out = dir / "time.lst";
    const auto r =
        runCli(home, "list " + quoted(base) + " --plot time --record 3 --channel 2 --revs 1 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    EXPECT_NE(t.find("Time Values (EU)\r\n\r\nCol  Instrument (EU Range)\r\n1.   Time (Sec)\r\n"),
              std::string::npos);
    // One revolution: 205 samples from the trigger; the first row is at 0 seconds.
    const auto rows = t.substr(t.find("\r\n\r\n0.0000  ") + 4);
    // At 1500 RPM, or 25 revolutions a second, 5120 samples a second give 204.8 samples per
    // revolution. rows starts behind the blank line, so the header's line ends are not in this
    // count.
    EXPECT_EQ(count(rows, "\r\n"), 206u + 2u) << rows.substr(0, 200);

    const auto png = dir / "time.png";
    const auto p = runCli(home, "plot " + quoted(base) + " --plot time --record 3 --channel 2 --png " +
                                    quoted(png) + " --size 640x400");
    // This has to come before the status check: a build that cannot draw is skipped here instead
    // of failing. The list half of the test has already run by then.
    if (p.output.find("no window library") != std::string::npos)
        GTEST_SKIP() << "built without the windows";
    ASSERT_EQ(p.status, 0) << p.output;
    const auto bytes = test::readAll(png);
    // Fatal on purpose of the next line, which reads bytes 1 to 3 and needs them to exist.
    ASSERT_GT(bytes.size(), 1000u);
    // A PNG file starts with the byte 0x89 followed by these three letters, hence the offset of
    // one.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
}

TEST_F(PlotCli, ListTakesSeveralWaveformsAndAnXBand) {
    const auto out = dir / "time.lst";
    const auto r =
        runCli(home, "list " + quoted(base) +
                         " --plot time --record 2 --channel 3 --channel 1 --revs full --xrange 0.01:0.02 " +
                         quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    // Column 2 is channel 1 although the command names channel 3 first: the columns follow the
    // channel numbers, not the order of the options.
    EXPECT_NE(t.find("1.   Time (Sec)\r\n2.   Motor NDE  ("), std::string::npos) << t.substr(0, 900);
    EXPECT_NE(t.find("\r\n3.   "), std::string::npos) << "a column per waveform";
    const auto whole = dir / "whole.lst";
    // The same list without the band serves as the reference. Its header has the same number of
    // lines, so the header cancels out when the two counts are compared.
    ASSERT_EQ(runCli(home, "list " + quoted(base) +
                               " --plot time --record 2 --channel 3 --channel 1 --revs full " + quoted(whole))
                  .status,
              0);
    // 5120 samples a second: samples 52 to 102 of the 2048 lie inside 10 to 20 ms.
    EXPECT_EQ(count(t, "\r\n"), count(test::fileText(whole), "\r\n") - 2048u + 51u);

    const auto spectrum = dir / "spec.lst";
    const auto s = runCli(home, "list " + quoted(base) +
                                    " --plot spectrum --record 2 --channel 1 --xrange 50:150 --scale auto " +
                                    quoted(spectrum));
    ASSERT_EQ(s.status, 0) << s.output;
    // 50 / 2.5 = 20 and 150 / 2.5 = 60, both ends included, give 41 rows. The other 26 lines are
    // one fewer than in the two-channel list, which needs a line more to name its second channel.
    EXPECT_EQ(count(test::fileText(spectrum), "\r\n"), 41u + 26u) << "lines 20 to 60, 2.5 Hz apart";

    const auto png = dir / "spec.png";
    const auto p =
        runCli(home, "plot " + quoted(base) +
                         " --plot spectrum --record 2 --channel 1 --scale 0:2 --log --xrange 50:150 "
                         "--png " +
                         quoted(png) + " --size 640x400");
    if (p.output.find("no window library") != std::string::npos)
        GTEST_SKIP() << "built without the windows";
    ASSERT_EQ(p.status, 0) << p.output;
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(PlotCli, APictureThatDoesNotFitOnTheDiskLeavesNoFile) {
    const auto png = dir / "full.png";
    // The last argument limits the size of the files the command can write; it is too small for
    // the picture, so the write fails as it would on a full disk.
    const auto p = test::runCliWithFileLimit(
        home, "plot " + quoted(base) + " --plot spectrum --record 2 --channel 1 --png " + quoted(png), 4);
    if (p.output.find("no window library") != std::string::npos)
        GTEST_SKIP() << "built without the windows";
    EXPECT_EQ(p.status, 2) << p.output;
    EXPECT_NE(p.output.find(png.string() + " cannot be written"), std::string::npos) << p.output;
    // "Wrote" is the report of success, and it must not appear for a picture that failed.
    EXPECT_EQ(p.output.find("Wrote "), std::string::npos) << p.output;
    // Every name in the directory is searched for "full.png", not just the exact path, so a partly
    // written file under a longer name made from it would be found too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("full.png"), std::string::npos)
            << "left behind: " << entry.path();
}

/// The lines of `text` after the line `title`.
std::vector<std::string> linesAfter(const std::string& text, const std::string& title) {
    std::vector<std::string> lines;
    // The title has to fill a whole line with a line end on both sides. The same words inside a
    // longer line do not count, and neither does a title on the very first line of the text.
    auto p = text.find("\r\n" + title + "\r\n");
    // A missing title gives an empty list; the callers check the size before they index into it.
    if (p == std::string::npos)
        return lines;
    // Skips the title and the two line ends around it, 2 + 2 characters. The loop header has no
    // step of its own because the body moves p. For "\r\nT\r\na\r\nb\r\n" p runs 5, 8, 11 and the
    // result is "a" and "b".
    for (p += title.size() + 4; p < text.size();) {
        const auto end = text.find("\r\n", p);
        // Without a further line end, end is npos and substr clips the huge length to the rest of
        // the text.
        lines.push_back(text.substr(p, end - p));
        // A final line end puts p at the end of the text and stops the loop, so it adds no empty
        // last line. The exact panel size checked below depends on this.
        p = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

TEST_F(PlotCli, ListWritesTheCursorListPanelAfterThePointList) {
    struct Case {
        std::string options;
        std::string title;
        std::vector<std::string> rowStarts; // first cells of the cursor rows, in panel order
    };
    const std::vector<Case> cases{
        // 800 lines: harmonic 2 of line 300 is line 600, the others are past the last line.
        {"--cursor harmonic --at 300",
         "Harmonic Cursors",
         {"750.0 ", "1500. ", "0.0000 ", "0.0000 ", "0.0000 ", "0.0000 ", "0.0000 ", "0.0000 ", "0.0000 ",
          "0.0000 ", "0.0000 "}},
        // A spacing of 1 Hz is raised to one line (2.5 Hz); upper bands from the farthest.
        {"--cursor sideband --at 40 --spacing 1",
         "Side Band Cursors",
         {"112.5 ", "110.0 ", "107.5 ", "105.0 ", "102.5 ", "100.0 ", "97.50 ", "95.00 ", "92.50 ", "90.00 ",
          "87.50 "}},
        {"--cursor sideband --at 40",
         "Side Band Cursors",
         {"150.0 ", "140.0 ", "130.0 ", "120.0 ", "110.0 ", "100.0 ", "90.00 ", "80.00 ", "70.00 ", "60.00 ",
          "50.00 "}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes a file of its own, so the panel read back can only come from this run.
        const auto out = dir / ("cursor" + std::to_string(++n) + ".lst");
        const auto r = runCli(home, "list " + quoted(base) + " --plot spectrum --record 2 --channel 1 " +
                                        c.options + " " + quoted(out));
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string t = test::fileText(out);
        EXPECT_NE(t.find("\r\n100.0  "), std::string::npos) << "the point list comes first";
        const std::vector<std::string> panel = linesAfter(t, c.title);
        // One heading and eleven rows make twelve lines. This check is fatal because the loop
        // below indexes up to panel[11].
        ASSERT_GE(panel.size(), 12u) << c.options;
        EXPECT_EQ(panel[0], "Frequency     Amplitude     Delta X       Delta Y%");
        EXPECT_EQ(panel.size(), 12u) << "the panel ends the file";
        for (std::size_t i = 0; i < c.rowStarts.size(); ++i)
            EXPECT_EQ(panel[i + 1].rfind(c.rowStarts[i], 0), 0u)
                << c.options << " row " << i << ": " << panel[i + 1];
    }

    // The tone at line 40 is the largest peak; empty entries sit at 0 before the peaks found.
    const auto out = dir / "peaks.lst";
    const auto r = runCli(home, "list " + quoted(base) +
                                    " --plot spectrum --record 2 --channel 1 --cursor peaks " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> panel = linesAfter(test::fileText(out), "Spectral Peak Cursors");
    ASSERT_GE(panel.size(), 12u);
    // panel[0] is the heading, so the main cursor is in panel[1].
    EXPECT_EQ(panel[1].rfind("0.0000 ", 0), 0u) << "the main cursor stays on line 0";
    // The ten rows behind the main cursor are the peak entries. The test asks only that one of
    // them is the 100 Hz tone, since how many peaks are found, and so its row, is not fixed here.
    EXPECT_TRUE(std::any_of(panel.begin() + 2, panel.begin() + 12,
                            [](const std::string& row) { return row.rfind("100.0 ", 0) == 0; }));
}

TEST_F(PlotCli, BadArgumentsMissingRecordsAndDamagedProjectsWriteNothing) {
    const auto out = dir / "out.lst";
    const std::string b = quoted(base);
    // args holds the whole command line with the command word, because the table mixes list and
    // plot. expected is a part of the message, not all of it.
    struct Case {
        std::string args;
        std::string expected;
    };
    // Several cases sit right at a limit. The project has three records, so record 4 is the first
    // one missing; the spectrum has 800 lines counted from 0, so --at 800 is one past the last
    // line, 799. The others pair options that do not belong together or leave out one that is
    // required.
    const std::vector<Case> cases{
        {"list " + b + " --record 1 --channel 1 " + quoted(out), "--plot spectrum or --plot time"},
        {"list " + b + " --plot bode --record 1 --channel 1 " + quoted(out), "--record belongs to the orbit"},
        {"list " + b + " --plot bars --record 1 --channel 1 " + quoted(out), "--plot must be spectrum, time"},
        {"list " + b + " --plot spectrum --channel 1 " + quoted(out), "--record N is needed"},
        {"list " + b + " --plot spectrum --record 1 " + quoted(out), "--channel C is needed"},
        {"list " + b + " --plot spectrum --record 1 --channel 9 " + quoted(out), "from 1 to 8"},
        {"list " + b + " --plot time --record 1 --channel 1 --log " + quoted(out),
         "--log belongs to the spectrum plot"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --scale big " + quoted(out),
         "--scale must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --scale 2:1 " + quoted(out), "MIN below MAX"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --xrange 100 " + quoted(out),
         "--xrange must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --xrange 5:x " + quoted(out),
         "--xrange must be"},
        {"list " + b + " --plot time --record 1 --channel 1 --revs 3 " + quoted(out), "--revs must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --unit rpm " + quoted(out), "--unit must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1", "list needs"},
        {"list " + b + " --plot spectrum --record 4 --channel 1 " + quoted(out), "holds 3 records"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --tach 2 " + quoted(out),
         "no tach reference 2"},
        {"plot " + b + " --plot spectrum --record 1 --channel 1", "--png OUT is needed"},
        {"plot " + b + " --plot spectrum --record 1 --channel 1 --png " + quoted(dir / "x.png") +
             " --size 10x10",
         "--size must be"},
        {"list " + quoted(dir / "missing") + " --plot spectrum --record 1 --channel 1 " + quoted(out),
         "not found"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --cursor circle " + quoted(out),
         "--cursor must be harmonic, sideband or peaks"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --channel 2 --cursor peaks " + quoted(out),
         "--cursor needs a spectrum of one channel"},
        {"list " + b + " --plot time --record 1 --channel 1 --cursor peaks " + quoted(out),
         "--cursor needs a spectrum"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --cursor harmonic --spacing 2 " + quoted(out),
         "--spacing belongs to --cursor sideband"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --cursor sideband --spacing -2 " +
             quoted(out),
         "--spacing must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --at 5 " + quoted(out),
         "--at and --spacing belong"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --cursor harmonic --at 800 " + quoted(out),
         "last line is 799"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        // The loop goes on after a failed case, so the arguments are printed to tell which one it
        // was.
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    // One check after the loop is enough: the list cases that name an output all use this path,
    // and a file written by any of them would still be there.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

    // This overwrites one of the project's own files and ruins the project for later commands. It
    // has to stay behind the table, whose cases expect their own messages from a readable project.
    test::writeAll(projectFile(base, 2), std::vector<unsigned char>(40, 0xFF));
    const auto r = runCli(home, "list " + b + " --plot spectrum --record 1 --channel 1 " + quoted(out));
    // Only the status is fixed for a damaged project; the output is printed for a failure but no
    // wording is required.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace varnek
