// The configuration report, compared with a whole file written out by hand.

#include "analysis/ConfigReport.h"

#include "model/DateTime.h"
#include "model/Version.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Builds a station with known settings and checks the configuration report made from it.
// reportStation supplies the station for the three tests, so changing a value there means changing
// the hand-written lines of WholeFile too. WholeFile compares the text from configReportText line
// by line. The other two tests go through ConfigReport, which writes a file in a temporary
// directory, hands it to a viewer and returns its path; they check the replaced contents, the
// machine class section at the end and the handling of a damaged machine description. A fixed date
// keeps the header predictable.
Station reportStation(const std::filesystem::path& base) {
    Station st;
    st.gProjectBase = base;
    st.header.ChannelCount = 8;
    // Planted so that WholeFile can search the finished text for "secret"; without a value here
    // that search would prove nothing.
    st.header.Password3 = "secret-digest";
    st.displayPrefs.MachineName = "Boiler Feed";
    AcqConfig& a = st.gConfig.acq;
    a.AnalysisFreq = 2000.0;
    a.BlockSize = 2048;
    a.Averages = 4;
    a.LowCutNone = 3.0f;
    a.LowCutSingle = 5.0f;
    a.LowCutDouble = 15.0f;
    a.FftWindow = 1;
    a.FifoRecords = 100;
    a.AlarmLogRecords = 50;
    a.DeltaSpeed = 100.0f;
    a.DeltaSpeedUnits = 0;
    a.SpeedRangeLow = 0.0f;
    a.SpeedRangeHigh = 5000.0f;
    a.RpmRangeApplies = 3;
    a.DeltaTime = 10.0f;
    a.DeltaTimeUnits = 1;

    ChannelConfig& ch = st.gConfig.chan;
    // Every channel starts as type U and the set calls below override the first three. Channels 4
    // to 8 therefore stay U, for which the report prints a heading and no settings.
    for (int c = 1; c <= kChannels; ++c)
        ch.ChannelType[c] = "U";
    auto set = [&ch](int c, const char* type, const char* name, const char* units, double high,
                     double euPerVolt) {
        ch.ChannelType[c] = type;
        ch.ChannelName[c] = name;
        ch.Units[c] = units;
        ch.RangeMax[c] = high;
        ch.FullScaleVolts[c] = 20.0;
        // The report shows the inverse in millivolts per unit: 10 units per volt becomes 1000 / 10
        // = 100.0 mV/EU, and the 1.0 of channel 3 becomes "1000.".
        ch.EuPerVolt[c] = euPerVolt;
        ch.OverallChangePct[c] = 5.0f;
        ch.OverallChangeOn[c] = true;
    };
    set(1, "A", "Pump NDE", "g's", 2.0, 10.0);
    ch.Angle[1] = 45.0;
    ch.Integration[1] = 1;
    set(2, "V", "Motor DE", "IPS", 10.0, 10.0);
    // The chain is reported even where no integration is chosen: channel 2 prints "Integration:
    // None" and still shows the chain ending in "in", while channels 1 and 3 keep chain 0, ending
    // in "mils".
    ch.IntegrationChain[2] = 1;
    set(3, "K", "Shaft", "RPM", 5000.0, 1.0);
    ch.RotationDir[3] = 1;
    ch.TrigVolts[3] = -1.0;
    ch.PulsesPerRev[3] = 1.0f;

    LimitTable& t = st.limits.table;
    // The names carry two trailing blanks and differ in length from band 10 on. The report shows
    // four blanks after both "Band 1" and "Band 10", so the ranges are not aligned in a column.
    for (int c = 1; c <= 3; ++c)
        for (int b = 1; b <= kBins; ++b)
            t.bandName(c, b, 1) = "Band " + std::to_string(b) + "  ";
    // Cells are addressed by channel, band and tach reference. Each setting sits in a band of its
    // own or a field of its own, so a mix-up of indexes would show on the wrong line: the range in
    // band 5, the measure in band 1, the units in band 2.
    t.BandLow[LimitTable::cell(1, 5, 1)] = 0.4f;
    t.BandHigh[LimitTable::cell(1, 5, 1)] = 0.6f;
    t.BandMeasure[LimitTable::cell(1, 1, 1)] = 1;
    t.BandUnits[LimitTable::cell(1, 2, 1)] = 1;
    t.limit(1, 1, LoLo, 1) = 0.1f;
    t.limit(1, 1, Lo, 1) = 0.2f;
    t.limit(1, 1, Hi, 1) = 1.5f;
    t.limit(1, 1, HiHi, 1) = 1.8f;
    t.limit(1, 1, HiHi, 2) = 99.0f; // other tach references are not reported

    DioConfig& d = st.limits.dio;
    d.RelayModel = 1;
    d.ComPort = 3;
    // The four DIO channels cover different branches: an output with alarms, an input, an output
    // with an empty map, and a disabled one, whose block ends after the Enabled line, so its map
    // "1" does not appear.
    d.DioEnabled = {true, true, true, false};
    d.NormallyClosed = {false, true, false, false};
    d.PulseSeconds = {2.5f, 1.0f, 1.0f, 1.0f};
    // The position in a map is the channel and the digit its alarm level. In "12  4 x " position 1
    // holds 1 (C1-HiHi), position 2 holds 2 (C2-Hi) and position 5 holds 4 (C5-LoLo); the x at
    // position 7 yields no entry. The full map of DIO channel 2 must not be printed, because that
    // channel is an input and shows its action instead.
    d.AlarmMap = {"12  4 x ", "11111111", "        ", "1"};
    d.IsInput = {0, 1, 0, 0};
    d.InputAction = {0, 4, 0, 0};
    return st;
}

TEST(ConfigReport, WholeFile) {
    const Station st = reportStation("/plant/boiler");
    // The revision is padded to two digits, so a revision of 7 would read ".07". Building the line
    // from the constants keeps the test valid when the version changes.
    const std::string version = "Varnek v." + std::to_string(kVersionMajor) + "." +
                                std::to_string(kVersionMinor) + "." + (kVersionRevision < 10 ? "0" : "") +
                                std::to_string(kVersionRevision);
    // Written as literals so that blanks at line ends and the number layout are checked too. Many
    // values carry four significant digits, which gives 5.000, 10.00, 100.0 and "5000." with a
    // bare point, while zero is written 0.0000. Only channel 3, of type K, has the extra block
    // with rotation and trigger settings.
    std::vector<std::string> lines{
        version,
        "Project Path:     /plant/boiler",
        "Config. Settings: 16-Dec-2026 08:30:05",
        "Machine:          Boiler Feed         ",
        "",
        "",
        "",
        "Trevlin CONFIGURATION --------------- ",
        "",
        "Analysis Rate:       2000 Hz",
        "Blocksize:           2048",
        "Averages:            4",
        "Low Frequency CutOff",
        " No Integration:     3 Hz",
        " Single Integratn:   5 Hz",
        " Double Integratn:   15 Hz",
        "FFT Window:         Hanning",
        "FIFO File Size:      100 Records",
        "Alarm Log:           50 Records",
        "Picture File:       ",
        "Channel Count:       8",
        "",
        "DATA STORAGE TRIGGERS ----------------- ",
        "",
        "Delta Speed:         100  RPM",
        "Speed Range: (rpm)   0 -  5000",
        "RPM Range Applies:  Data and Alarms",
        "Delta Time:          10  Min",
        "",
        "Channel - Overall Change (%) - Enabled",
        "    1:  5.000 %  True",
        "    2:  5.000 %  True",
        "    3:  5.000 %  True",
        "    4:  0.0000 %  False",
        "    5:  0.0000 %  False",
        "    6:  0.0000 %  False",
        "    7:  0.0000 %  False",
        "    8:  0.0000 %  False",
        "",
        "CHANNELS CONFIGURATION ---------------- ",
        "",
        "Channel  1:    A",
        "   Name:        Pump NDE",
        "   Range:       0.0000 - 2.000  g's",
        "   FSV:         20.00",
        "   mV/EU:       100.0",
        "   Angle:        45",
        "   Integration: Single",
        "   Integrtn EU: g's->ips->mils ",
        "   Probe Pair:   0",
        "   Gap Ref V:   0.0000",
        "   1x Amp Ref:  0.0000",
        "   1x Phs Ref:  0.0000",
        "   Brg Clear:   0.0000",
        "",
        "Channel  2:    V",
        "   Name:        Motor DE",
        "   Range:       0.0000 - 10.00  IPS",
        "   FSV:         20.00",
        "   mV/EU:       100.0",
        "   Angle:        0",
        "   Integration: None",
        "   Integrtn EU: g's->ips->in   ",
        "   Probe Pair:   0",
        "   Gap Ref V:   0.0000",
        "   1x Amp Ref:  0.0000",
        "   1x Phs Ref:  0.0000",
        "   Brg Clear:   0.0000",
        "",
        "Channel  3:    K",
        "   Name:        Shaft",
        "   Range:       0.0000 - 5000.  RPM",
        "   FSV:         20.00",
        "   mV/EU:       1000.",
        "   Angle:        0",
        "   Integration: None",
        "   Integrtn EU: g's->ips->mils ",
        "   Probe Pair:   0",
        "   Gap Ref V:   0.0000",
        "   1x Amp Ref:  0.0000",
        "   1x Phs Ref:  0.0000",
        "   Brg Clear:   0.0000",
        "",
        "   Rotate Dir: CW",
        "   Trig Volt:  -1.000",
        "   Trig Dir:   Neg",
        "   Pulse/Rev:  1.000",
    };
    for (int c = 4; c <= 8; ++c) {
        lines.push_back("");
        lines.push_back("Channel  " + std::to_string(c) + ":    U");
    }
    lines.push_back("");
    lines.push_back("SPECTRAL BAND CONFIGURATION ----------- ");
    // Channels count from 1, so entry 0 is a filler that lets names[c] be used directly.
    const std::string names[] = {"", "Pump NDE", "Motor DE", "Shaft"};
    // Unused channels still get their heading and the column titles, but no band rows. Their
    // heading ends in the four blanks that would precede a name.
    for (int c = 1; c <= 8; ++c) {
        lines.push_back("");
        lines.push_back("Channel  " + std::to_string(c) + ":    " + (c <= 3 ? names[c] : ""));
        lines.push_back("   Band Name    Range                    Peak/Overall");
        if (c > 3)
            continue;
        for (int b = 1; b <= 10; ++b) {
            std::string range = "0.0000 - 0.0000";
            if (c == 1 && b == 5)
                range = "0.4000 - 0.6000";
            const std::string units = c == 1 && b == 2 ? "Hz" : "Orders";
            const std::string measure = c == 1 && b == 1 ? "Overall" : "Peak";
            lines.push_back("   Band " + std::to_string(b) + "    " + range + "  " + units + "    " +
                            measure);
        }
    }
    lines.push_back("");
    lines.push_back("SPECTRAL LIMITS CONFIGURATION --------- ");
    for (int c = 1; c <= 8; ++c) {
        lines.push_back("");
        lines.push_back("Channel  " + std::to_string(c) + ":    " + (c <= 3 ? names[c] : ""));
        lines.push_back("   Band No.    LO-LO     LO        HI        HI-HI ");
        if (c > 3)
            continue;
        for (int b = 1; b <= 10; ++b) {
            const std::string band = (b < 10 ? "0" : "") + std::to_string(b);
            // Four blanks follow each value whatever its width, so 1.500, one character shorter
            // than 0.2000, shifts the rest of the row. The 99.0 stored for tach reference 2 would
            // show up here in place of 1.800 if the wrong reference were read.
            if (c == 1 && b == 1)
                lines.push_back("   01         0.1000    0.2000    1.500    1.800");
            else
                lines.push_back("   " + band + "         0.0000    0.0000    0.0000    0.0000");
        }
    }
    for (const char* line : {"",
                             "DIGITAL INPUT/OUTPUT CONFIGURATION --- ",
                             "",
                             "Model No. QRXRelay2",
                             "Port No.  3",
                             "",
                             "DIO Channel 1",
                             "   Type:     DIGITAL OUTPUT",
                             "   State:    Normally OPEN",
                             "   Enabled:  TRUE",
                             "   Time:     2.500 Seconds",
                             "   Alarm:    C1-HiHi  C2-Hi  C5-LoLo  ",
                             "",
                             "DIO Channel 2",
                             "   Type:     DIGITAL INPUT",
                             "   State:    Normally CLOSED",
                             "   Enabled:  TRUE",
                             "   Time:     1.000 Seconds",
                             "   Action:   Incr. S/N",
                             "",
                             "DIO Channel 3",
                             "   Type:     DIGITAL OUTPUT",
                             "   State:    Normally OPEN",
                             "   Enabled:  TRUE",
                             "   Time:     1.000 Seconds",
                             "   Alarm:    ",
                             "",
                             "DIO Channel 4",
                             "   Type:     DIGITAL OUTPUT",
                             "   State:    Normally OPEN",
                             "   Enabled:  FALSE"})
        lines.push_back(line);

    std::string expected;
    // The last line ends with CR LF as well; the machine class text starts with its own line break
    // and relies on nothing more.
    for (const auto& l : lines)
        expected += l + "\r\n";
    const std::string text = configReportText(st, toDateTime({2026, 12, 16, 8, 30, 5, 0}));
    EXPECT_EQ(text, expected);
    // Repeats part of the comparison on purpose: when the layout changes and the expected text is
    // edited to match, this still fails if the password value gets in.
    EXPECT_EQ(text.find("secret"), std::string::npos) << "passwords are never reported";
}

/// The channels of st judged by default: its accelerometers and velocity pickups.
std::string bearingList(const Station& st) {
    std::string list;
    // Asks the same isBearingChannel as the program, so the expected text follows its choice; the
    // test using this list checks how the channels are written, not which ones are picked.
    for (int c = 1; c <= kChannels; ++c)
        if (isBearingChannel(MachineClass{}, st.gConfig.chan, c))
            list += (list.empty() ? "" : " ") + std::to_string(c);
    return list.empty() ? "none" : list;
}

TEST(ConfigReport, ReplacesAnEarlierReportBesideTheProjectAndOpensIt) {
    test::TempDir dir;
    const Station st = reportStation(dir / "boiler");
    test::writeAll(dir / "boiler.cfg", {'o', 'l', 'd'});
    // Stands in for a real viewer and keeps the path it was given, so the test can tell that the
    // written file itself was opened.
    struct Viewer : TextViewer {
        std::filesystem::path opened;
        bool open(const std::filesystem::path& f) override {
            opened = f;
            return true;
        }
        bool openFolder(const std::filesystem::path&) override { return false; }
    } viewer;
    ManualClock clock(toDateTime({2026, 12, 16, 8, 30, 5, 0}));
    const auto file = ConfigReport(st, clock, viewer);
    EXPECT_EQ(file, dir / "boiler.cfg");
    EXPECT_EQ(viewer.opened, file);
    // Comparing the whole contents shows that the earlier "old" is gone, neither kept in front nor
    // left at the end. No machine description is written in this directory, so the section of a
    // default MachineClass is expected.
    const auto bytes = test::readAll(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              configReportText(st, clock.now().dateTime) + machineClassReportText(st, MachineClass{}));
}

TEST(ConfigReport, EndsWithTheMachineClassOfTheProject) {
    test::TempDir dir;
    Station st = reportStation(dir / "boiler");
    MachineClass machine;
    machine.group = MachineGroup::Large;
    machine.support = MachineSupport::Flexible;
    EXPECT_EQ(machineClassReportText(st, machine),
              "\r\nMACHINE CLASS --------------- \r\n\r\n"
              "Group:            1 (300 kW to 50 MW)\r\n"
              "Support:          flexible\r\n"
              "Zone Limits:      A/B 3.500  B/C 7.100  C/D 11.00 mm/s RMS\r\n"
              "Bearing Channels: " +
                  bearingList(st) + " (every A and V channel)\r\n");
    // A list with no channel set is an explicit choice and replaces the default one, so the report
    // must say "none" and not fall back to the A and V channels.
    machine.bearingChannels = ChannelArray<bool>{};
    EXPECT_NE(machineClassReportText(st, machine).find("Bearing Channels: none\r\n"), std::string::npos);

    // A damaged machine description is named in the report, which is written all the same.
    test::writeAll(projectFile(dir / "boiler", kMachineFile), {'[', 'x'});
    ManualClock clock(toDateTime({2026, 12, 16, 8, 30, 5, 0}));
    NullTextViewer viewer;
    const auto bytes = test::readAll(ConfigReport(st, clock, viewer));
    EXPECT_NE(
        std::string(bytes.begin(), bytes.end()).find("is damaged: line 1: a section name must end with ]"),
        std::string::npos);
}

} // namespace
} // namespace varnek
