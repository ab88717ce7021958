// The configuration text: every refused value named with its section, key and range; a text written and
// read back gives the same records bit for bit; what the dialogs derive from a change follows it.

#include "config/ConfigText.h"

#include "model/ByteCodec.h"
#include "model/ConfigDerivation.h"
#include "model/RecordFields.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/LimitsFile.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace varnek {
namespace {

// The starting point of the import tests: default bands for tach 1 only, computed from the
// template's AnalysisFreq, and default display settings. Nodes and machine class stay as their own
// defaults. The refused ranges below, such as 0 .. 2000 for AnalysisFreq, follow from these
// values.
ProjectConfiguration templateConfiguration() {
    ProjectConfiguration c;
    c.set = templateConfigSet();
    SetDefaultBands(c.limits.table, 1, c.set.acq.AnalysisFreq);
    repairDioConfig(c.limits.dio);
    c.display = defaultDisplayPrefs();
    return c;
}

// Labels the texts "argument 1", "argument 2" and so on, counting from 1. The label becomes the
// origin of the entry and appears in messages about unknown or repeated keys. A text that cannot
// be split is kept as a problem in the same IniRead.
IniRead assignments(const std::vector<std::string>& texts) {
    IniRead read;
    for (std::size_t i = 0; i < texts.size(); ++i)
        readIniAssignment(texts[i], "argument " + std::to_string(i + 1), read);
    return read;
}

// Imports the assignments with the default options: unknown keys are refused and removing the last
// tach is not confirmed in advance.
ConfigTextImport importSet(const ProjectConfiguration& stored, const std::vector<std::string>& texts,
                           bool historyExists = false) {
    return importConfigText(stored, assignments(texts), {}, historyExists);
}

// Puts all messages into one string, so a test can search for a text without knowing its position
// and can print the whole list when it fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

template <typename R> std::vector<uint8_t> bytesOf(const R& record) {
    ByteWriter w;
    encode(w, record);
    return w.data();
}

// The assignments are imported together, so a case can first change a value that the refused one
// depends on. The message need only be part of what is reported.
struct Refused {
    std::vector<std::string> assignments;
    std::string message;
};

class RefusedValue : public ::testing::TestWithParam<Refused> {};

// Searches for the expected text among all errors instead of comparing the list, since one bad
// value may lead to more than one message.
TEST_P(RefusedValue, IsNamedWithItsSectionKeyAndRange) {
    const ProjectConfiguration stored = templateConfiguration();
    const ConfigTextImport result = importSet(stored, GetParam().assignments);
    EXPECT_FALSE(result.accepted());
    EXPECT_NE(joined(result.errors).find(GetParam().message), std::string::npos) << joined(result.errors);
}

// Five characters longer than the 20 a machine name may have.
const std::string k25Characters(25, 'x');

// The values lie mostly just beyond an end of their range. Many ranges depend on other values:
// LowCutNone ends at AnalysisFreq, PreAlarmRecords at a tenth of FifoRecords, a band edge at a
// limit set by the tach's RangeMax. A change of the template configuration can therefore change
// the numbers in the messages. Cases with several assignments show that the check sees the
// configuration after all of them are applied: three new K channels and the template's tach on
// channel 8 make 4, and HI-HI 1 is refused only because HI becomes 1.5.
INSTANTIATE_TEST_SUITE_P(
    ConfigText, RefusedValue,
    ::testing::Values(
        Refused{{"acquisition.AnalysisFreq=5"}, "[acquisition] AnalysisFreq: 5 is outside 10 .. 20000"},
        Refused{{"acquisition.AnalysisFreq=2e4x"}, "[acquisition] AnalysisFreq: \"2e4x\" is not a number"},
        Refused{{"acquisition.BlockSize=4000"},
                "[acquisition] BlockSize: 4000 is not one of 512, 1024, 2048, 4096, 8192"},
        Refused{{"acquisition.Averages=51"}, "[acquisition] Averages: 51 is outside 1 .. 50"},
        Refused{{"acquisition.Averages=2.5"}, "[acquisition] Averages: \"2.5\" is not a whole number"},
        Refused{{"acquisition.FifoRecords=9"}, "[acquisition] FifoRecords: 9 is below 10"},
        // 2048 samples x 32 bytes: at most 30518 records keep the time file within 2.1e9 bytes.
        Refused{{"acquisition.FifoRecords=40000"},
                "[acquisition] FifoRecords: 40000 records of block size 2048 "
                "pass the 2.1e9 bytes a time file may hold; at most 30518"},
        Refused{{"acquisition.LowCutNone=2500"},
                "[acquisition] LowCutNone: 2500 is outside 0 .. 2000 (0 .. AnalysisFreq)"},
        Refused{{"acquisition.DeltaTime=0"}, "[acquisition] DeltaTime: 0 is not above 0"},
        Refused{{"acquisition.ContStoreSeconds=3601"},
                "[acquisition] ContStoreSeconds: 3601 is outside 0 .. 3600"},
        Refused{{"acquisition.AlarmLogRecords=5"}, "[acquisition] AlarmLogRecords: 5 is outside 10 .. 2000"},
        Refused{{"acquisition.DeltaTimeUnits=5"}, "[acquisition] DeltaTimeUnits: 5 is outside 0 .. 4"},
        Refused{{"channel 3.EuPerVolt=0"}, "[channel 3] EuPerVolt: 0 is not above 0"},
        Refused{{"channel 3.EuPerVolt=-2"}, "[channel 3] EuPerVolt: -2 is not above 0"},
        Refused{{"channel 1.ChannelType=Q"},
                "[channel 1] ChannelType: \"Q\" is not one of A V X Y Z S K M U"},
        Refused{{"machine.Group=3"}, "[machine] Group: \"3\" is not 1 or 2"},
        Refused{{"machine.Support=soft"}, "[machine] Support: \"soft\" is not rigid or flexible"},
        Refused{{"machine.BearingChannels=2 9"}, "[machine] BearingChannels: \"9\" is no channel 1 .. 8"},
        Refused{{"machine.BearingChannels=1 3 1"}, "[machine] BearingChannels: channel 1 is named twice"},
        // Channel 8 of the template is its tach; a channel made a tach by the same text counts too.
        Refused{{"machine.BearingChannels=1 8"},
                "[machine] BearingChannels: channel 8 is no accelerometer or velocity channel (A or V)"},
        Refused{{"channel 2.ChannelType=S", "machine.BearingChannels=2"},
                "[machine] BearingChannels: channel 2 is no accelerometer or velocity channel (A or V)"},
        Refused{{"channel 1.ChannelType=K", "channel 2.ChannelType=K", "channel 3.ChannelType=K"},
                "[channel 3] ChannelType: K makes 4 tach channels, at most 3"},
        Refused{{"channel 1.RangeMax=-1"}, "[channel 1] RangeMax: -1 is not above RangeMin 0"},
        Refused{{"channel 2.GapRefVolts=-25"},
                "[channel 2] GapRefVolts: -25 is outside -20 .. 20 (-FullScaleVolts .. FullScaleVolts)"},
        // The row's own new full scale bounds the trigger voltage.
        Refused{{"channel 8.FullScaleVolts=5", "channel 8.TrigVolts=-6"},
                "[channel 8] TrigVolts: -6 is outside -5 .. 5 (-FullScaleVolts .. FullScaleVolts)"},
        Refused{{"channel 4.AmpRef1x=3"}, "[channel 4] AmpRef1x: 3 is outside 0 .. 2 (RangeMin .. RangeMax)"},
        Refused{{"channel 4.Angle=360.5"}, "[channel 4] Angle: 360.5 is outside 0 .. 360"},
        Refused{{"channel 8.PulsesPerRev=0.5"},
                "[channel 8] PulsesPerRev: 0.5 is outside 1 .. 9999 (0, or 1 .. 9999)"},
        Refused{{"channel 1.ProbePair=9"}, "[channel 1] ProbePair: 9 is outside 0 .. 8"},
        Refused{{"channel 1.OverallChangeOn=maybe"},
                "[channel 1] OverallChangeOn: \"maybe\" is not true or false"},
        Refused{{"channel 1.OverallChangePct=0"},
                "[channel 1] OverallChangePct: 0 is not above 0 (the trigger is on)"},
        Refused{{"channel 1.FullScaleVolts=30"},
                "[channel 1] FullScaleVolts: 30 is outside 0 .. 25 (above 0)"},
        // Orders up to AnalysisFreq / (RangeMax of the tach / 60) = 2000 / (5000 / 60) = 24.
        Refused{
            {"bands channel 1 tach 1.BandHigh 6=25"},
            "[bands channel 1 tach 1] BandHigh 6: 25 is outside 0 .. 24 (orders: 0 .. AnalysisFreq x 60 / "
            "RangeMax of the tach)"},
        Refused{{"bands channel 1 tach 1.BandUnits 6=1", "bands channel 1 tach 1.BandHigh 6=2001"},
                "[bands channel 1 tach 1] BandHigh 6: 2001 is outside 0 .. 2000 (Hz: 0 .. AnalysisFreq)"},
        Refused{{"limits channel 1 tach 1.Limit 1 HI=9"},
                "[limits channel 1 tach 1] Limit 1 HI: 9 is outside 0 .. 2 (RangeMin .. RangeMax of the "
                "channel)"},
        Refused{{"limits channel 1 tach 1.Limit 4 HI=361"},
                "[limits channel 1 tach 1] Limit 4 HI: 361 is outside 0 .. 360 (1x phase)"},
        Refused{{"limits channel 1 tach 1.Limit 1 HI-HI=1", "limits channel 1 tach 1.Limit 1 HI=1.5"},
                "[limits channel 1 tach 1] Limit 1 HI-HI: Channel 1, band 1: HI-HI 1 is below HI 1.5"},
        Refused{{"display.TrendMinutes=1"}, "[display] TrendMinutes: 1 is outside 2 .. 480"},
        Refused{{"display.PreAlarmRecords=11"},
                "[display] PreAlarmRecords: 11 is outside 1 .. 10 (1 .. FifoRecords / 10)"},
        Refused{{"display.WaterfallLatitude=45.5"},
                "[display] WaterfallLatitude: 45.5 is not a whole number"},
        Refused{{"display.MachineName=" + k25Characters},
                "[display] MachineName: \"" + k25Characters + "\" is longer than 20 characters"},
        Refused{{"display.TraceColor 2=red"}, "[display] TraceColor 2: \"red\" is not a colour"},
        Refused{{"dio.InputAction 2=6"}, "[dio] InputAction 2: 6 is outside 0 .. 5"},
        Refused{{"dio.AlarmMap 1=12345"}, "[dio] AlarmMap 1: \"12345\" is not 8 digits 0 .. 4"},
        Refused{{"nodes.NodeAddress 1=plant a"}, "[nodes] NodeAddress 1: \"plant a\" is not a node name"},
        Refused{{"channel 9.EuPerVolt=1"}, "[channel 9]: no such section (argument 1)"},
        Refused{{"channel 2.EuPerVolts=1"}, "[channel 2] EuPerVolts: no such key (argument 1)"},
        Refused{{"acquisition.BlockSize=1024", "acquisition.BlockSize=4096"},
                "[acquisition] BlockSize: given twice (argument 1 and argument 2)"},
        Refused{{"acquisition BlockSize 1024"},
                "argument 1: \"acquisition BlockSize 1024\" is not section.key=value"}));

// Follows the class through text both ways, with the list of bearing channels in each form it can
// be entered in.
TEST(ConfigText, TheMachineClassIsWrittenAndReadBack) {
    const ProjectConfiguration stored = templateConfiguration();
    EXPECT_NE(
        configText(stored, 1).find("\n[machine]\nGroup = 2\nSupport = rigid\nBearingChannels = default\n"),
        std::string::npos)
        << configText(stored, 1);
    struct Case {
        std::string channels;
        // An empty vector and no value mean different things: the first says that no channel is
        // chosen, the second leaves the choice to the default.
        std::optional<std::vector<int>> chosen; // nothing: the default
        std::string written;
    };
    // Spaces and commas both separate channels, and the order entered is lost: "3,1" is written
    // back as "1 3". The word Default is accepted with a capital and written in lower case.
    const Case cases[] = {{"1 3", std::vector<int>{1, 3}, "1 3"},
                          {"3,1", std::vector<int>{1, 3}, "1 3"},
                          {"none", std::vector<int>{}, "none"},
                          {"Default", std::nullopt, "default"}};
    for (const Case& k : cases) {
        const ConfigTextImport result = importSet(
            stored, {"machine.Group=1", "machine.Support=Flexible", "machine.BearingChannels=" + k.channels});
        ASSERT_TRUE(result.accepted()) << joined(result.errors);
        const MachineClass& m = result.config.machine;
        EXPECT_EQ(m.group, MachineGroup::Large);
        EXPECT_EQ(m.support, MachineSupport::Flexible);
        // Must hold before the list is dereferenced below; ASSERT ends the test where EXPECT would
        // go on to read an absent value.
        ASSERT_EQ(m.bearingChannels.has_value(), k.chosen.has_value()) << k.channels;
        if (k.chosen) {
            // Indexed by the channel number itself, so channel 1 is element 1 and not element 0.
            ChannelArray<bool> expected{};
            for (int c : *k.chosen)
                expected[static_cast<std::size_t>(c)] = true;
            EXPECT_EQ(*m.bearingChannels, expected) << k.channels;
        }
        EXPECT_EQ(configValue(result.config, "machine.BearingChannels"), k.written);
        // The written text reads back to the same class.
        const ConfigTextImport again =
            importConfigText(stored, readIniText(configText(result.config, 1)), {}, false);
        ASSERT_TRUE(again.accepted()) << joined(again.errors);
        EXPECT_EQ(again.config.machine, m) << k.channels;
    }
}

// Five assignments with four errors: a value not above 0, a block size not in the list, an unknown
// key and a trend time below 2. The channel name is valid and must add no message. All are
// reported in one pass, so a user need not correct them one at a time.
TEST(ConfigText, EveryRefusedValueIsReportedAtOnce) {
    const ConfigTextImport result = importSet(
        templateConfiguration(), {"channel 3.EuPerVolt=0", "acquisition.BlockSize=4000", "channel 2.Foo=1",
                                  "display.TrendMinutes=1", "channel 5.ChannelName=Motor NDE Horiz"});
    EXPECT_EQ(result.errors.size(), 4u) << joined(result.errors);
}

// An unknown key and an unknown section's key are errors by default. With the first option set,
// both move to the ignored list and the one known key still takes effect.
TEST(ConfigText, UnknownKeysPassOnlyWhenAskedAndAreListed) {
    const IniRead text = assignments({"channel 2.Foo=1", "machine.Class=II", "channel 2.ChannelName=Fan"});
    const ConfigTextImport strict = importConfigText(templateConfiguration(), text, {}, false);
    EXPECT_EQ(strict.errors.size(), 2u);
    const ConfigTextImport lenient = importConfigText(templateConfiguration(), text, {true, false}, false);
    EXPECT_TRUE(lenient.accepted()) << joined(lenient.errors);
    EXPECT_EQ(lenient.ignored.size(), 2u);
    EXPECT_EQ(lenient.config.set.chan.ChannelName[2], "Fan");
}

/// A configuration unlike the template in every kind of field, with texts and numbers that a careless
/// text would not bring back exactly.
ProjectConfiguration variedConfiguration() {
    ProjectConfiguration c = templateConfiguration();
    // Needs 17 significant digits to come back as the same double; fewer would change the last
    // bits.
    c.set.acq.AnalysisFreq = 1234.5678901234567;
    c.set.acq.BlockSize = 4096;
    // Singles such as this must be written with enough digits for a single, not for the double
    // they widen to.
    c.set.acq.DeltaSpeed = 0.1f;
    c.set.acq.DeltaTime = 1.0f / 3.0f;
    c.set.acq.LowCutNone = 2.7182817f;
    c.set.chan.ChannelType[2] = "V";
    // Leading and trailing spaces, a tab, quotes, a semicolon and a byte above 127 are each lost
    // or misread unless the value is quoted and escaped.
    c.set.chan.ChannelName[1] = "  Motor NDE Horiz\t\"A\" ; 10\xB0 ";
    c.set.chan.ChannelName[3] = "";
    c.set.chan.EuPerVolt[3] = 1.0 / 3.0;
    c.set.chan.OffsetEU[4] = -1e-7f;
    // Equal to 0.0 as a number, so only the comparison of bytes notices if the sign is dropped.
    c.set.chan.RangeMin[5] = -0.0;
    c.set.chan.RangeMax[5] = 1e300;
    // Both directions of the pair are set and both channels get the same clearance. The import
    // completes a pair in this way itself, so a one-sided pair here would come back different from
    // what was written.
    c.set.chan.ProbePair[1] = 2;
    c.set.chan.ProbePair[2] = 1;
    c.set.chan.BearingClearance[1] = c.set.chan.BearingClearance[2] = 4.25;
    c.set.chan.Units[6] = "m/s^2";
    c.set.chan.OverallChangeOn[7] = false;
    c.limits.table.bandName(3, 6, 1) = "Vane pass\r\n";
    // The next single above 2.3f. Written as 2.3 it would read back as its neighbour.
    c.limits.table.BandHigh[LimitTable::cell(3, 6, 1)] = 2.3000002f;
    // HI stays below HI-HI, since the import refuses the reverse order and the round trip would
    // end there.
    c.limits.table.limit(2, 1, Hi, 1) = 1.1f;
    c.limits.table.limit(2, 1, HiHi, 1) = 1.9f;
    c.limits.dio.AlarmMap[1] = "01234000";
    c.limits.dio.PulseSeconds[2] = 0.25f;
    c.display.MachineName = "Pump 7";
    // The high bit is set, so the value is negative as an int32_t. The text writes it in
    // hexadecimal as 0x80000005.
    c.display.TraceColor[0] = static_cast<int32_t>(0x80000005u);
    // This word of PlotSettings holds the bits of a single, so the number is copied bit for bit
    // and not converted to an integer.
    c.display.PlotSettings[6] = std::bit_cast<uint32_t>(30.0f);
    c.nodes.NodeAddress[0] = "192.168.1.20";
    c.nodes.NodeDelay[0] = 3;
    return c;
}

// The text is read into the plain template, not into the varied configuration. A field the writer
// leaves out would keep its template value and show in the bytes. Writing the result again must
// give the same text, and importing that text over its own result must change nothing.
TEST(ConfigText, WrittenAndReadBackGivesTheSameRecordsAndTheSameText) {
    const ProjectConfiguration varied = variedConfiguration();
    const std::string text = configText(varied, 1);
    const ConfigTextImport result = importConfigText(templateConfiguration(), readIniText(text), {}, false);
    ASSERT_TRUE(result.accepted()) << joined(result.errors);
    EXPECT_EQ(bytesOf(result.config.set), bytesOf(varied.set));
    EXPECT_EQ(bytesOf(result.config.limits), bytesOf(varied.limits));
    EXPECT_EQ(bytesOf(result.config.display), bytesOf(varied.display));
    EXPECT_EQ(bytesOf(result.config.nodes), bytesOf(varied.nodes));
    EXPECT_EQ(configText(result.config, 1), text);

    const ConfigTextImport again = importConfigText(result.config, readIniText(text), {}, false);
    EXPECT_EQ(again.changedValues, 0);
}

// Makes the same single change by hand in the expected configuration, so the comparison covers
// each other field of the set as well as the changed one.
TEST(ConfigText, KeysLeftOutKeepTheirValues) {
    ProjectConfiguration stored = variedConfiguration();
    const ConfigTextImport result = importSet(stored, {"channel 3.EuPerVolt=20"});
    ASSERT_TRUE(result.accepted()) << joined(result.errors);
    stored.set.chan.EuPerVolt[3] = 20.0;
    EXPECT_EQ(bytesOf(result.config.set), bytesOf(stored.set));
    EXPECT_EQ(result.config.limits, stored.limits);
    EXPECT_EQ(result.changedValues, 1);
}

// One side of a pair is entered, and the import must carry both the pairing and the clearance to
// channel 3.
TEST(ConfigText, APairingAndAnEdgeFollowAsInTheDialog) {
    ProjectConfiguration stored = templateConfiguration();
    // Cleared first, so that the check at the end can only pass if entering a band edge marks the
    // band as defined.
    stored.limits.table.BandDefined[LimitTable::cell(2, 7, 1)] = false;
    const ConfigTextImport result =
        importSet(stored, {"channel 1.ProbePair=3", "channel 1.BearingClearance=6",
                           "bands channel 2 tach 1.BandLow 7=2.5"});
    ASSERT_TRUE(result.accepted()) << joined(result.errors);
    EXPECT_EQ(result.config.set.chan.ProbePair[3], 1);
    EXPECT_EQ(result.config.set.chan.BearingClearance[3], 6.0);
    EXPECT_TRUE(result.config.limits.table.BandDefined[LimitTable::cell(2, 7, 1)]);
}

// Channel 8 is the template's only tach, so making it an accelerometer leaves none. Without
// history this is accepted; with history it is refused unless the second option gives the
// confirmation beforehand.
TEST(ConfigText, RemovingEveryTachFromAProjectWithHistoryNeedsTheAnswerYes) {
    const std::vector<std::string> noTach = {"channel 8.ChannelType=A"};
    EXPECT_TRUE(importSet(templateConfiguration(), noTach, false).accepted());
    const ConfigTextImport refused = importSet(templateConfiguration(), noTach, true);
    ASSERT_FALSE(refused.accepted());
    EXPECT_NE(refused.errors[0].find("Removing all Tachs"), std::string::npos) << refused.errors[0];
    EXPECT_TRUE(
        importConfigText(templateConfiguration(), assignments(noTach), {false, true}, true).accepted());
}

// The template has blocks of 2048, so 1024 is a reduction. Both values lie within their ranges,
// which is why they give warnings and the import is still accepted.
TEST(ConfigText, SmallerBlocksAndFewerRecordsAreWarnedOfNotRefused) {
    const ConfigTextImport result =
        importSet(templateConfiguration(), {"acquisition.BlockSize=1024", "acquisition.AlarmLogRecords=50"});
    ASSERT_TRUE(result.accepted()) << joined(result.errors);
    // The count is asserted before the first warning is read, since indexing an empty vector would
    // be undefined.
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_NE(result.warnings[0].find("[acquisition] BlockSize: WARNING!!! Reducing the blocksize"),
              std::string::npos);
}

// Looks up single values in the form the text uses. A double of 1/3 keeps 16 digits, while the
// single 0.1f is written as 0.1 and not with the digits of its double value.
TEST(ConfigText, GetNamesOneValueAsTheTextWritesIt) {
    const ProjectConfiguration c = variedConfiguration();
    EXPECT_EQ(configValue(c, "channel 3.EuPerVolt"), "0.3333333333333333");
    EXPECT_EQ(configValue(c, "acquisition.DeltaSpeed"), "0.1");
    // Keys count from 1 and the array from 0, so TraceColor 1 is element 0.
    EXPECT_EQ(configValue(c, "display.TraceColor 1"), "0x80000005");
    EXPECT_EQ(configValue(c, "limits channel 2 tach 1.Limit 1 HI"), "1.1");
    // A tach that is not in use can still be asked for, although the text leaves its sections out.
    EXPECT_EQ(configValue(c, "limits channel 2 tach 3.Limit 1 HI"), "0");
    // No value comes back for the beginning of a key's name, nor for a key without its section.
    EXPECT_FALSE(configValue(c, "channel 3.Eu"));
    EXPECT_FALSE(configValue(c, "EuPerVolt"));
}

// With no tach in use the sections for tach 1 are still written, but none for tach 2. With three
// tachs the sections reach tach 3 for channel 8, the last channel.
TEST(ConfigText, TheBandAndLimitSectionsFollowTheTachsInUse) {
    const std::string one = configText(templateConfiguration(), 0);
    EXPECT_NE(one.find("[limits channel 8 tach 1]"), std::string::npos);
    EXPECT_EQ(one.find("tach 2]"), std::string::npos);
    EXPECT_NE(configText(templateConfiguration(), 3).find("[bands channel 8 tach 3]"), std::string::npos);
}

// Ties the manual page to the key rules: a change of a key, range or description fails here until
// the page is written again. The page is read in binary, so the line endings must match too.
TEST(ConfigText, TheManualListsEveryKeyAsTheRulesDescribeIt) {
    std::ifstream in(std::filesystem::path(VARNEK_MANUAL_DIR) / "configtext.md", std::ios::binary);
    std::ostringstream page;
    page << in.rdbuf();
    EXPECT_NE(page.str().find(configKeyManual()), std::string::npos)
        << "docs/manual/configtext.md ends with the output of varnek-cli config keys; write it again";
}

TEST(IniText, ReadsSectionsKeysAndCommentsAndNamesWhatItCannotRead) {
    const IniRead read =
        readIniText("; comment\r\n[acquisition]\r\n  BlockSize =  4096  \r\n# also a comment\n"
                    "[channel 1]\nChannelName = \"\\x01 a\\\\b\\\"\" \nbroken line\n[open\n"
                    "Units = \"no end\n");
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].section, "acquisition");
    EXPECT_EQ(read.entries[0].key, "BlockSize");
    EXPECT_EQ(read.entries[0].value, "4096");
    EXPECT_EQ(read.entries[0].origin, "line 3");
    EXPECT_EQ(read.entries[1].value, "\x01 a\\b\"");
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.problems[0], "line 7: \"broken line\" is neither a section nor key = value");
    EXPECT_EQ(read.problems[1], "line 8: a section line must end in ']'");
    EXPECT_EQ(read.problems[2], "line 9: the quoted value has no closing quote");
    EXPECT_EQ(readIniText("Key = 1\n").problems.at(0), "line 1: a key before the first [section]");
}

// Each value must survive being written and read, whether quoted or not. The line after the loop
// guards the other side: spaces inside a name alone are no reason for quotes.
TEST(IniText, QuotesExactlyTheValuesThatWouldNotReadBack) {
    for (const std::string& value : std::vector<std::string>{"plain", "", "a = b ; c", " lead", "trail\t",
                                                             "\"q", "x\ry", std::string("\x7f", 1), "\xB0"}) {
        const IniRead read = readIniText("[s]\nk = " + iniValueText(value) + "\n");
        ASSERT_EQ(read.entries.size(), 1u) << value;
        EXPECT_EQ(read.entries[0].value, value);
    }
    EXPECT_EQ(iniValueText("Motor NDE Horiz"), "Motor NDE Horiz");
}

} // namespace
} // namespace varnek
