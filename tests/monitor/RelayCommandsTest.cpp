/*
 * Covers the relay code that needs no serial line: command strings, decoding of input replies,
 * alarm maps, message texts, port names and the rules of the configuration dialog. The tests pass
 * in plain values and compare exact results, so a failure points at a rule and not at timing. The
 * two module models use different commands and replies, so those cases carry the model number and
 * share one test body. Outputs, inputs and alarm channels count from 1 in the calls, while
 * AlarmMap, NormallyClosed and the digits in the commands count from 0.
 */
#include "monitor/RelayCommands.h"

#include "model/DisplayPrefs.h"
#include "model/UserMessages.h"
#include "monitor/DioDialogRules.h"
#include "monitor/DioPortNames.h"
#include "monitor/RelayMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// --- command sets -------------------------------------------------------------------------------

struct CommandCase {
    int model;
    // Counted from 1, while the command carries k - 1: 4 on the first model gives the digit 3 in
    // "#011301".
    int k;
    const char* energize;
    const char* deEnergize;
};

class RelayCommandSetTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(RelayCommandSetTest, OutputCommandsCarryTheChannelMinusOne) {
    const CommandCase& c = GetParam();
    EXPECT_EQ(energizeCommand(c.model, c.k), c.energize);
    EXPECT_EQ(deEnergizeCommand(c.model, c.k), c.deEnergize);
}

INSTANTIATE_TEST_SUITE_P(BothModels, RelayCommandSetTest,
                         ::testing::Values(CommandCase{kQRXRelay1, 1, "#011001", "#011000"},
                                           CommandCase{kQRXRelay1, 4, "#011301", "#011300"},
                                           CommandCase{kQRXRelay2, 1, "SK0", "RK0"},
                                           CommandCase{kQRXRelay2, 3, "SK2", "RK2"},
                                           // A damaged model number falls back to the first set.
                                           CommandCase{7, 2, "#011101", "#011100"}));

TEST(RelayCommandsTest, ReadAndSetupCommandsOfEachModel) {
    EXPECT_EQ(readInputsCommand(kQRXRelay1), "$01L1");
    EXPECT_EQ(readInputsCommand(kQRXRelay2), "RPA");
    EXPECT_EQ(inputSetupCommand(kQRXRelay1), "#01C");
    // The second model's setup command is the same text as its read command, so an "RPA" in a
    // command log can stem from either.
    EXPECT_EQ(inputSetupCommand(kQRXRelay2), "RPA");
    EXPECT_STREQ(kAfterReadCommand, "$01C");
    // The command functions above return bare text; the carriage return that ends a command on the
    // line is added here.
    EXPECT_EQ(commandLine("RPA"), "RPA\r");
}

TEST(RelayCommandsTest, NormallyClosedOutputsAreDeEnergizedWhenActivated) {
    DioConfig dio;
    dio.RelayModel = kQRXRelay2;
    dio.NormallyClosed = {true, false, false, false};
    // A normally closed output rests energized, so activating it means de-energizing: output 1
    // gets RK0 and returns with SK0, while the normally open output 2 gets SK1 and returns with
    // RK1.
    EXPECT_EQ(activationCommand(dio, 1), "RK0");
    EXPECT_EQ(normalStateCommand(dio, 1), "SK0");
    EXPECT_EQ(activationCommand(dio, 2), "SK1");
    EXPECT_EQ(normalStateCommand(dio, 2), "RK1");
}

// --- input replies ------------------------------------------------------------------------------

struct ReplyCase {
    const char* name;
    int model;
    std::string reply;
    // When false, the reply must yield no value at all, and `active` is not looked at.
    bool decodes;
    DioInputStates active; // inputs 1..4
};

class RelayReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(RelayReplyTest, DecodesByTheModelsRule) {
    const ReplyCase& c = GetParam();
    const auto states = decodeInputReply(c.model, c.reply);
    // ASSERT and not EXPECT, since the dereference below needs a value.
    ASSERT_EQ(states.has_value(), c.decodes);
    if (c.decodes) {
        EXPECT_EQ(*states, c.active);
    }
}

// For the first model, characters 2 to 5 are a hex number in which a clear bit k - 1 makes input k
// active: "!00fa00" holds 0x00FA, low bits 1010, so bits 0 and 2 are clear and inputs 1 and 3 are
// active. For the second, characters 1, 3, 5 and 7 stand for inputs 4, 3, 2 and 1, and a printable
// character other than '1' is active: "A,1,b,1" gives inputs 4 and 2. Seven characters are too few
// for both.
INSTANTIATE_TEST_SUITE_P(
    BothModels, RelayReplyTest,
    ::testing::Values(
        ReplyCase{"FirstAllBitsSetAllInactive", kQRXRelay1, "!000F00\r", true, {false, false, false, false}},
        ReplyCase{"FirstClearBitIsActive", kQRXRelay1, "!000E00\r", true, {true, false, false, false}},
        ReplyCase{"FirstBitThreeIsInputFour", kQRXRelay1, "!FFF7FF\r", true, {false, false, false, true}},
        ReplyCase{"FirstLowerCaseHex", kQRXRelay1, "!00fa00\r", true, {true, false, true, false}},
        ReplyCase{"FirstOnlyCharactersTwoToFive", kQRXRelay1, "?000F???", true, {false, false, false, false}},
        ReplyCase{"FirstLongerReply", kQRXRelay1, "!00000000\r", true, {true, true, true, true}},
        ReplyCase{"FirstNotHex", kQRXRelay1, "!00G000\r", false, {}},
        ReplyCase{"FirstSevenCharacters", kQRXRelay1, "!000F00", false, {}},
        ReplyCase{"FirstEmpty", kQRXRelay1, "", false, {}},
        ReplyCase{"SecondAllOnesAllInactive", kQRXRelay2, "1,1,1,1\r", true, {false, false, false, false}},
        ReplyCase{
            "SecondFirstCharacterIsInputFour", kQRXRelay2, "0,1,1,1\r", true, {false, false, false, true}},
        ReplyCase{
            "SecondSeventhCharacterIsInputOne", kQRXRelay2, "1x1y1z0w", true, {true, false, false, false}},
        ReplyCase{"SecondAnythingButOneIsActive", kQRXRelay2, "A,1,b,1\r", true, {false, true, false, true}},
        ReplyCase{"SecondSevenCharacters", kQRXRelay2, "1,1,1,1", false, {}},
        ReplyCase{"SecondLineNoise", kQRXRelay2, std::string("\x81,1,1,1\r", 8), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RelayCommandsTest, AlarmMapCharacterIsTheLevelForThatChannel) {
    DioConfig dio;
    // One map per output, one character per channel: the '2' in third place of the first map makes
    // channel 3 fire output 1 at Hi. The last two maps are short, and one holds a letter; such
    // places must read as 0 without spoiling the valid digits beside them.
    dio.AlarmMap = {"00200000", "        ", "12", "4x3"};
    EXPECT_EQ(alarmMapLevel(dio, 1, 3), Hi);
    EXPECT_EQ(alarmMapLevel(dio, 1, 2), 0);
    EXPECT_EQ(alarmMapLevel(dio, 2, 1), 0); // a reset (blank) map fires nothing
    EXPECT_EQ(alarmMapLevel(dio, 3, 1), HiHi);
    EXPECT_EQ(alarmMapLevel(dio, 3, 8), 0); // beyond a short map
    EXPECT_EQ(alarmMapLevel(dio, 4, 2), 0);
    EXPECT_EQ(alarmMapLevel(dio, 4, 3), Lo);
    // Channels 0 and 9 lie just outside the eight that a map covers.
    EXPECT_EQ(alarmMapLevel(dio, 1, 0), 0);
    EXPECT_EQ(alarmMapLevel(dio, 1, 9), 0);
}

// --- messages -----------------------------------------------------------------------------------

TEST(RelayMessagesTest, RunTimeErrorNamesTheTaskAndNumber) {
    const std::string advice = std::string("A COM port Error occurred.\r\n") +
                               "The COM port may not exist or is being used by another device.\r\n" +
                               "Change the COM port number in the Automation configuration.\r\n" +
                               "Do not enable Output Relay Control until a COM port is configured.\r\n";
    EXPECT_EQ(relaySerialErrorMessage(RelayTask::FireOutputRelay, 1),
              advice + "(Fire Output Relay)   Err No. = 1");
    EXPECT_EQ(relaySerialErrorMessage(RelayTask::ReadDigitalInput, 12),
              advice + "(Read Digital Input)   Err No. = 12");
}

TEST(RelayMessagesTest, ApplyErrorShowsTheNumberWithoutPadding) {
    EXPECT_EQ(relayApplyErrorMessage(1), "Error: 1\r\nInvalid COM Port Number");
    EXPECT_EQ(relayApplyErrorMessage(12345), "Error: 12345\r\nInvalid COM Port Number");
}

// --- port names ---------------------------------------------------------------------------------

TEST(DioPortNamesTest, PortsMapToSettingsOrTheUsbDefaults) {
    test::TempDir dir;
    StationSettings settings(dir / "settings.ini");
    const DioPortNames names(settings);
    // Without a setting, port n falls back to ttyUSB followed by n - 1. Numbers outside 1..4 give
    // no name, not a default.
    EXPECT_EQ(names.device(1), "/dev/ttyUSB0");
    EXPECT_EQ(names.device(4), "/dev/ttyUSB3");
    EXPECT_EQ(names.device(0), std::nullopt);
    EXPECT_EQ(names.device(5), std::nullopt);

    settings.setValue("relay/port2", "/dev/ttyS1");
    EXPECT_EQ(names.device(2), "/dev/ttyS1"); // read when asked: a changed setting applies at once
    EXPECT_EQ(names.device(1), "/dev/ttyUSB0");
    EXPECT_EQ(DioPortNames::settingsKey(3), "relay/port3");
}

// --- configuration dialog -------------------------------------------------------------------------

TEST(DioDialogRulesTest, AlarmConditionCyclesThroughTheFourLevels) {
    DioConfig dio;
    dio.AlarmMap[1] = "        "; // a reset map
    std::string seen;
    // Six clicks show the whole cycle and its wrap: a blank counts as 0, so the first gives 1, the
    // fifth returns to 0 and the sixth gives 1 again.
    for (int click = 0; click < 6; ++click) {
        cycleAlarmCondition(dio, 2, 3);
        seen += alarmCondition(dio, 2, 3);
    }
    EXPECT_EQ(seen, "123401");
    // The blanks of the seven other channels have become zeros as well.
    EXPECT_EQ(dio.AlarmMap[1], "00100000");
    EXPECT_EQ(alarmMapLevel(dio, 2, 3), HiHi);

    DioConfig empty;
    cycleAlarmCondition(empty, 4, 8); // a never-written map grows to eight characters
    EXPECT_EQ(empty.AlarmMap[3], "00000001");
    // Channel 9 has no place in a map, so the click must neither change nor lengthen it.
    cycleAlarmCondition(empty, 4, 9);
    EXPECT_EQ(empty.AlarmMap[3], "00000001");
}

TEST(DioDialogRulesTest, ButtonColourIsTheLevelsAlarmColour) {
    DisplayPrefs prefs;
    // The digit picks the entry, so '4' gives 0xFF0000. Entry 0 holds a value of its own to show
    // that '0' gives no colour and not that entry.
    prefs.AlarmColor = {0x111, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF0000};
    EXPECT_EQ(alarmConditionColour('0', prefs), std::nullopt);
    EXPECT_EQ(alarmConditionColour('1', prefs), 0x0000FF);
    EXPECT_EQ(alarmConditionColour('4', prefs), 0xFF0000);
    EXPECT_EQ(alarmConditionColour(' ', prefs), std::nullopt);
}

TEST(DioDialogRulesTest, ButtonDigitsNameTheirLevel) {
    // A blank and a digit beyond 4 must still give a name, since a map can hold either.
    const std::vector<std::pair<char, std::string>> cases{{'0', "none"}, {'1', "HI-HI"}, {'2', "HI"},
                                                          {'3', "LO"},   {'4', "LO-LO"}, {' ', "none"},
                                                          {'9', "none"}};
    for (const auto& [condition, name] : cases)
        EXPECT_EQ(alarmConditionName(condition), name) << condition;
}

TEST(DioDialogRulesTest, UnusedChannelsGetNoAlarmButton) {
    ChannelConfig channels;
    for (int c = 1; c <= kChannels; ++c)
        channels.ChannelType[c] = "A";
    // Type "U" and an empty type both take a channel off the list; the rest keep their channel
    // numbers, not their positions.
    channels.ChannelType[2] = "U";
    channels.ChannelType[8] = "";
    EXPECT_EQ(alarmConditionChannels(channels), (std::vector<int>{1, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace varnek
