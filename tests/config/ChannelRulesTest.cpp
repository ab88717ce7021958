/*
 * Covers the rules beneath the channel settings: what a type resets, which numbers each column
 * takes, how probes pair, how many tachs are allowed and what a save refuses. Two parameterised
 * suites run the type defaults and the numeric columns through tables; the remaining tests build
 * channels from a string of type letters. Entry checks return a result to the caller, while the
 * save check reports through a message object that the tests replace with a recorder, so both its
 * verdict and its texts can be read.
 */
#include "config/ChannelRules.h"

#include "model/ConfigDerivation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// Channels of the given type letters 1..8, with distinctive values in every field a type change must
// reset or keep.
ChannelConfig channelsOf(const std::string& types) {
    // Fields that a type does not set, such as the probe pairs, keep what the template holds. The
    // string needs one letter for each of the kChannels channels.
    ConfigSet set = templateConfigSet();
    for (int c = 1; c <= kChannels; ++c)
        setChannelTypeDefaults(set.chan, c, types[static_cast<std::size_t>(c - 1)]);
    return set.chan;
}

// ---------------------------------------------------------------------------------------------------
// Type defaults

struct TypeCase {
    char type;
    const char* name;
    const char* units;
    // Upper end of the default range; the lower end is 0 for each type.
    double max;
    double euPerVolt; // 0: the previous sensitivity is kept
};

// Runs the test body below once for each TypeCase in the table, so a new type needs just one more
// row there.
class TypeDefaults : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeDefaults, SetTheRowFromItsType) {
    const TypeCase& t = GetParam();
    ChannelConfig chan = templateConfigSet().chan;
    const int c = 3;
    // Values no type default leaves behind, and values a type change must keep.
    chan.RangeMin[c] = -7;
    chan.FullScaleVolts[c] = 5;
    chan.TrigVolts[c] = 3;
    chan.TrigDirection[c] = 1;
    chan.Integration[c] = 2;
    chan.IntegrationChain[c] = 4;
    chan.OffsetEU[c] = 1.5f;
    chan.RotationDir[c] = 1;
    chan.AmpRef1x[c] = 0.7;
    chan.PhaseRef1x[c] = 90;
    chan.GapRefVolts[c] = -4;
    chan.PulsesPerRev[c] = 60;
    // The 123 must survive for the tach alone, whose table row holds 0. The 30 degrees on the next
    // line must survive for the types other than X, Y and Z, which bring an angle of their own.
    chan.EuPerVolt[c] = 123.0;
    chan.Angle[c] = 30.0;
    chan.ProbePair[c] = 4;
    chan.BearingClearance[c] = 8.0;
    chan.OverallChangePct[c] = 12.0f;
    chan.OverallChangeOn[c] = false;

    setChannelTypeDefaults(chan, c, t.type);

    EXPECT_EQ(chan.ChannelType[c], std::string(1, t.type));
    // The default name is the type's prefix followed by the channel number, so the prefixes in the
    // table end in a space: "Static " gives "Static 3".
    EXPECT_EQ(chan.ChannelName[c], std::string(t.name) + "3");
    EXPECT_EQ(chan.Units[c], t.units);
    EXPECT_EQ(chan.RangeMin[c], 0.0);
    EXPECT_EQ(chan.RangeMax[c], t.max);
    EXPECT_DOUBLE_EQ(chan.EuPerVolt[c], t.euPerVolt > 0 ? t.euPerVolt : 123.0);
    EXPECT_EQ(chan.FullScaleVolts[c], 20.0);
    EXPECT_EQ(chan.TrigVolts[c], -1.0);
    EXPECT_EQ(chan.TrigDirection[c], 0);
    EXPECT_EQ(chan.Integration[c], 0);
    EXPECT_EQ(chan.IntegrationChain[c], 0);
    EXPECT_EQ(chan.OffsetEU[c], 0.0f);
    EXPECT_EQ(chan.RotationDir[c], 0);
    EXPECT_EQ(chan.AmpRef1x[c], 0.0);
    EXPECT_EQ(chan.PhaseRef1x[c], 0.0);
    // The 60 set above is replaced for each type: a tach starts with one pulse per revolution, the
    // others with 0.
    EXPECT_EQ(chan.PulsesPerRev[c], t.type == 'K' ? 1.0f : 0.0f);
    const bool probe = t.type == 'X' || t.type == 'Y' || t.type == 'Z';
    EXPECT_EQ(chan.GapRefVolts[c], probe ? -9.0 : 0.0);
    // X and Y probes default to 45 and 315 degrees, which lie 90 degrees apart, and Z to 0. The
    // final 30 is the value set before the call.
    EXPECT_EQ(chan.Angle[c], t.type == 'X' ? 45.0 : t.type == 'Y' ? 315.0 : t.type == 'Z' ? 0.0 : 30.0);
    // Pairing, clearance and the overall-change trigger are not part of a type's defaults.
    EXPECT_EQ(chan.ProbePair[c], 4);
    EXPECT_EQ(chan.BearingClearance[c], 8.0);
    EXPECT_EQ(chan.OverallChangePct[c], 12.0f);
    EXPECT_FALSE(chan.OverallChangeOn[c]);
}

// mV/EU 100 is 10 EU per volt, 200 is 5, 10 is 100, 25 is 40, 1000 is 1.
INSTANTIATE_TEST_SUITE_P(
    EveryType, TypeDefaults,
    ::testing::Values(TypeCase{'A', "Acceleration ", "g's", 2, 10.0},
                      TypeCase{'V', "Velocity ", "ips", 2, 10.0}, TypeCase{'X', "X Probe ", "mils", 5, 5.0},
                      TypeCase{'Y', "Y Probe ", "mils", 5, 5.0}, TypeCase{'Z', "Z Probe ", "mils", 5, 5.0},
                      TypeCase{'S', "Static ", "deg F", 400, 100.0},
                      TypeCase{'K', "Tach Ref ", "RPM", 5000, 0.0},
                      TypeCase{'M', "Microphone ", "dB", 100, 40.0}, TypeCase{'U', "Unused ", "", 1, 1.0}));

// ---------------------------------------------------------------------------------------------------
// Column ranges

struct ColumnCase {
    ChannelColumn column;
    const char* text;
    bool accepted;
};

const std::string kEntred = "Invalid Value Entred.\r\n";

// Gives the full message a rejected entry must produce in a column. A column with a range uses
// that one message for text that is no number too, so "x" as a sensitivity and "2.5" as a partner
// read the same as a value out of range.
std::string messageOf(ChannelColumn column) {
    switch (column) {
    case ChannelColumn::MvPerEu:
        return "Invalid Value Entered.\r\n(Instrument Sensitivity > 0.)";
    case ChannelColumn::Angle:
        return kEntred + "0.0 < Probe Angle <  360.0";
    case ChannelColumn::GapVolt:
        return kEntred + "-FSV < Gap Volt Ref <  +FSV";
    case ChannelColumn::AmpRef1x:
        return kEntred + "Instru Min < Amplitude Ref <  Instru Max";
    case ChannelColumn::PhaseRef1x:
        return kEntred + "0.0 < Phase Reference <  360.0";
    case ChannelColumn::TrigPerRev:
        return kEntred + "1 < Pulses Per Rev <  9999";
    case ChannelColumn::TrigVolt:
        return kEntred + "-FSV < Trigger Voltage <  +FSV";
    case ChannelColumn::PairedTo:
        return "Invalid Value Entered.\r\n1 < Channel Pair < 8";
    // Serves the columns without a fixed range. Besides "low" and an empty entry it covers 1e39 as
    // an offset, which a double can hold but a float, ending near 3.4e38, cannot.
    default:
        return "The value is not a number.";
    }
}

class ColumnRanges : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnRanges, AcceptTheEndsAndRejectJustBeyond) {
    const ColumnCase& t = GetParam();
    ChannelConfig chan = channelsOf("AAAAAAAK");
    // Row 2: FSV 10, range -1..4, so the row's own settings bound Gap Volt, Trig Volt and 1xA Ref.
    chan.FullScaleVolts[2] = 10.0;
    chan.RangeMin[2] = -1.0;
    // The Min and Max entries in the table, -1e6 and 1e6, pass because each still leaves this
    // row's Max above its Min.
    chan.RangeMax[2] = 4.0;
    const auto r = checkChannelEntry(t.column, chan, 2, t.text);
    EXPECT_EQ(r.accepted(), t.accepted);
    if (!t.accepted) {
        EXPECT_EQ(r.message(), messageOf(t.column));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryNumericColumn, ColumnRanges,
    ::testing::Values(
        ColumnCase{ChannelColumn::MvPerEu, "0.001", true}, ColumnCase{ChannelColumn::MvPerEu, "0", false},
        ColumnCase{ChannelColumn::MvPerEu, "-5", false}, ColumnCase{ChannelColumn::MvPerEu, "x", false},
        ColumnCase{ChannelColumn::Angle, "0", true}, ColumnCase{ChannelColumn::Angle, "360", true},
        ColumnCase{ChannelColumn::Angle, "-0.1", false}, ColumnCase{ChannelColumn::Angle, "360.1", false},
        ColumnCase{ChannelColumn::Angle, "north", false}, ColumnCase{ChannelColumn::GapVolt, "-10", true},
        ColumnCase{ChannelColumn::GapVolt, "10", true}, ColumnCase{ChannelColumn::GapVolt, "-10.01", false},
        ColumnCase{ChannelColumn::GapVolt, "10.01", false}, ColumnCase{ChannelColumn::AmpRef1x, "-1", true},
        ColumnCase{ChannelColumn::AmpRef1x, "4", true}, ColumnCase{ChannelColumn::AmpRef1x, "-1.01", false},
        ColumnCase{ChannelColumn::AmpRef1x, "4.01", false}, ColumnCase{ChannelColumn::PhaseRef1x, "0", true},
        ColumnCase{ChannelColumn::PhaseRef1x, "360", true},
        ColumnCase{ChannelColumn::PhaseRef1x, "-0.1", false},
        ColumnCase{ChannelColumn::PhaseRef1x, "360.1", false},
        ColumnCase{ChannelColumn::TrigPerRev, "1", true}, ColumnCase{ChannelColumn::TrigPerRev, "9999", true},
        ColumnCase{ChannelColumn::TrigPerRev, "0.99", false},
        ColumnCase{ChannelColumn::TrigPerRev, "10000", false},
        ColumnCase{ChannelColumn::TrigVolt, "-10", true}, ColumnCase{ChannelColumn::TrigVolt, "10", true},
        ColumnCase{ChannelColumn::TrigVolt, "-10.5", false},
        ColumnCase{ChannelColumn::TrigVolt, "10.5", false}, ColumnCase{ChannelColumn::PairedTo, "0", true},
        ColumnCase{ChannelColumn::PairedTo, "8", true}, ColumnCase{ChannelColumn::PairedTo, "-1", false},
        ColumnCase{ChannelColumn::PairedTo, "9", false}, ColumnCase{ChannelColumn::PairedTo, "2.5", false},
        // Columns without a range take any number, but only a number.
        ColumnCase{ChannelColumn::Min, "-1e6", true}, ColumnCase{ChannelColumn::Max, "1e6", true},
        ColumnCase{ChannelColumn::Offset, "-3", true}, ColumnCase{ChannelColumn::BrgClear, "12", true},
        ColumnCase{ChannelColumn::Min, "low", false}, ColumnCase{ChannelColumn::Offset, "", false},
        ColumnCase{ChannelColumn::Offset, "1e39", false}));

TEST(ColumnRanges, ListAndTextColumnsAreNotNumeric) {
    const ChannelConfig chan = channelsOf("AAAAAAAK");
    // Full scale is picked from a list and the name is free text, so asking for a numeric check of
    // either is a caller's mistake and throws, even where the text could be read as a number.
    EXPECT_THROW(checkChannelEntry(ChannelColumn::Fsv, chan, 1, "20.0"), std::invalid_argument);
    EXPECT_THROW(checkChannelEntry(ChannelColumn::Name, chan, 1, "x"), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------------
// Pairing

TEST(ProbePairing, EnteringAPartnerPairsBothRows) {
    ChannelConfig chan = channelsOf("XYXYAAAK");
    // Type defaults leave pairing alone, so pairs from the template would still be there and would
    // distort the counts below.
    chan.ProbePair.fill(0);
    setProbePair(chan, 1, 2);
    EXPECT_EQ(chan.ProbePair[1], 2);
    EXPECT_EQ(chan.ProbePair[2], 1);
    setProbePair(chan, 3, 4);
    // Counts pairs and not channels: four paired rows make two.
    EXPECT_EQ(probePairCount(chan), 2);
}

TEST(ProbePairing, ZeroClearsOnlyTheRowItIsEnteredOn) {
    ChannelConfig chan = channelsOf("XYXYAAAK");
    chan.ProbePair.fill(0);
    setProbePair(chan, 1, 2);
    // Clearing is one-sided, unlike entering a partner, which writes both rows. Row 2 goes on
    // pointing at row 1 until it is changed itself, so code that reads one side must not assume
    // the other agrees.
    setProbePair(chan, 1, 0);
    EXPECT_EQ(chan.ProbePair[1], 0);
    EXPECT_EQ(chan.ProbePair[2], 1);    // the former partner keeps its pairing
    EXPECT_EQ(probePairCount(chan), 0); // one channel with a partner is no whole pair
}

TEST(ProbePairing, BearingClearanceReachesThePartner) {
    ChannelConfig chan = channelsOf("XYAAAAAK");
    chan.ProbePair.fill(0);
    setProbePair(chan, 1, 2);
    // Entered on row 2, the clearance follows that row's partner number to row 1. The order within
    // the pair does not matter.
    setBearingClearance(chan, 2, 7.5);
    EXPECT_EQ(chan.BearingClearance[1], 7.5);
    EXPECT_EQ(chan.BearingClearance[2], 7.5);
    setBearingClearance(chan, 5, 3.0); // unpaired: only its own row
    EXPECT_EQ(chan.BearingClearance[5], 3.0);
    EXPECT_EQ(chan.BearingClearance[1], 7.5);
}

TEST(ProbePairing, PartnerOutsideTheChannelsIsAProgrammingError) {
    ChannelConfig chan = channelsOf("XYAAAAAK");
    // An operator who types 9 gets a message from the entry check. This function expects a partner
    // that has passed it and throws otherwise.
    EXPECT_THROW(setProbePair(chan, 1, 9), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------------
// Tachs

TEST(TachCount, AFourthTachRowIsRefused) {
    const ChannelConfig three = channelsOf("KKKAAAAA");
    // The question is whether this row may become a tach, given the others. Row 4 would be the
    // fourth and is refused; with two tachs elsewhere it would be the third and is allowed.
    EXPECT_EQ(checkTachAllowed(three, 4).message(), "You can only have a maximum of three tachs!");
    EXPECT_TRUE(checkTachAllowed(three, 1).accepted()); // already a tach: no new one
    EXPECT_TRUE(checkTachAllowed(channelsOf("KKAAAAAA"), 4).accepted());
}

TEST(TachCount, SaveRefusesMoreThanThreeTachs) {
    const ChannelConfig four = channelsOf("KKKKAAAA");
    // Returns the text of the problem, or no value when the count is acceptable. Exactly three
    // tachs is still acceptable.
    EXPECT_EQ(tachCountProblem(four), "Invalid Number of Tachs Channels Defined.0 < Tachs < 3");
    EXPECT_EQ(tachCountProblem(channelsOf("KKKAAAAA")), std::nullopt);

    test::RecordingMessages messages;
    // The arguments are the edited channels, those now in force, and whether history exists. Too
    // many tachs is a plain refusal, so one message is recorded and the save does not go through.
    EXPECT_FALSE(confirmChannelSave(four, channelsOf("AAAAAAAK"), true, messages));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Invalid Number of Tachs Channels Defined.0 < Tachs < 3"});
}

TEST(TachCount, RemovingAllTachsAsksWhenHistoryExists) {
    const std::string question = "WARNING! Removing all Tachs will make VARNEK unstable if you \r\n"
                                 "have already taken data with a Tach. We recommend that you start\r\n"
                                 "a New Project. Do You still Wish to Continue?";
    const ChannelConfig withTach = channelsOf("AAAAAAAK");
    const ChannelConfig noTach = channelsOf("AAAAAAAA");

    test::RecordingMessages no;
    // The recorder hands this back as the operator's reply, so the same save is refused here and
    // goes through below on the answer alone.
    no.answer = false;
    EXPECT_FALSE(confirmChannelSave(noTach, withTach, true, no));
    // Stops the test before entries[0] is read from an empty list.
    ASSERT_EQ(no.entries.size(), 1u);
    EXPECT_EQ(no.entries[0].kind, "question");
    EXPECT_EQ(no.entries[0].text, question);

    test::RecordingMessages yes;
    yes.answer = true;
    EXPECT_TRUE(confirmChannelSave(noTach, withTach, true, yes));

    // No question without history, without a tach before, or with a tach left.
    test::RecordingMessages quiet;
    // The question needs three things at once: history, a tach before and none after. Each of
    // these calls lacks one. In the third the tach has just moved from channel 8 to channel 1,
    // which does not count as removing it.
    EXPECT_TRUE(confirmChannelSave(noTach, withTach, false, quiet));
    EXPECT_TRUE(confirmChannelSave(noTach, noTach, true, quiet));
    EXPECT_TRUE(confirmChannelSave(channelsOf("KAAAAAAA"), withTach, true, quiet));
    EXPECT_TRUE(quiet.entries.empty());
}

// A scale whose Max is not above its Min turns over and stores every block.
TEST(RangeOrder, MaxNotAboveMinIsRefusedNamingTheChannel) {
    const ChannelConfig chan = channelsOf("AAAAAAAK"); // channel 2: Min 0, Max 2
    // Each case offers one new end of the range, which is judged against the other end already
    // stored. Max 0 against Min 0 is refused because equal ends leave no span, while 0.001 is
    // enough.
    const struct {
        ChannelColumn column;
        double value;
        const char* message; // empty: accepted
    } cases[] = {
        {ChannelColumn::Max, -1, "Invalid Value Entered.\r\nChannel 2: Max (-1) must be above Min (0)."},
        {ChannelColumn::Max, 0, "Invalid Value Entered.\r\nChannel 2: Max (0) must be above Min (0)."},
        {ChannelColumn::Min, 2, "Invalid Value Entered.\r\nChannel 2: Max (2) must be above Min (2)."},
        {ChannelColumn::Max, 0.001, ""},
        {ChannelColumn::Min, -5, ""},
        {ChannelColumn::Min, 1.999, ""},
    };
    for (const auto& c : cases) {
        // Takes a number that has already been read from text. An accepted result has an empty
        // message, which lets one comparison cover both outcomes.
        const auto r = checkChannelValue(c.column, chan, 2, c.value);
        EXPECT_EQ(r.message(), c.message) << c.value;
    }
    // Typed text must meet the same order rule as a number passed directly.
    EXPECT_FALSE(checkChannelEntry(ChannelColumn::Max, chan, 2, "-1").accepted());
}

TEST(RangeOrder, SaveRefusesChannelsNoFileCouldHold) {
    const ChannelConfig live = channelsOf("AAAAAAAK");
    ChannelConfig turned = live; // e.g. after Paste Channel or Fill Down
    // Written straight into the copy, past the entry check, so the save is what has to stop it.
    // Its message gives the channel and both ends, Max -1 and Min 0.
    turned.RangeMax[2] = -1;
    test::RecordingMessages messages;
    EXPECT_FALSE(confirmChannelSave(turned, live, true, messages));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Invalid Value Entered.\r\nChannel 2: Max -1 is not above Min 0."});

    ChannelConfig storeEveryBlock = live;
    // A change of 0 percent is refused on saving too, although the channels are otherwise the same
    // as those in force.
    storeEveryBlock.OverallChangePct[4] = 0.0f;
    test::RecordingMessages second;
    EXPECT_FALSE(confirmChannelSave(storeEveryBlock, live, true, second));
    // One message is expected, and it must exist before its text is searched. The search looks for
    // the field and channel, so the rest of the wording may vary.
    ASSERT_EQ(second.texts().size(), 1u);
    EXPECT_NE(second.texts()[0].find("OverallChangePct of channel 4"), std::string::npos)
        << second.texts()[0];
}

} // namespace
} // namespace varnek
