// The machine class tab's rules: the default set of bearing-housing channels follows the channel
// types, the first pick turns it into an explicit choice, and only A and V channels can be chosen.

#include "config/MachineClassRules.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

/// Channels 1 and 2 accelerometers, 3 a velocity pickup, 4 a displacement probe, 5 a tach, 6..8 unused.
ChannelConfig mixedChannels() {
    ChannelConfig chan;
    // Channels count from 1, so the empty first entry only fills index 0 and the loop can use the
    // channel number directly.
    const char* types[] = {"", "A", "A", "V", "X", "K", "U", "U", "U"};
    for (int c = 1; c <= kChannels; ++c)
        chan.ChannelType[static_cast<std::size_t>(c)] = types[c];
    chan.ChannelName[1] = "Motor DE";
    return chan;
}

// Lists the chosen channel numbers in the order bearingChoices gives them. The result depends on
// the channels passed in as well as on the edit, which is how the tests see the default set move
// with the types.
std::vector<int> chosenChannels(const MachineClassEdit& edit, const ChannelConfig& chan) {
    std::vector<int> out;
    for (const BearingChoice& choice : edit.bearingChoices(chan))
        if (choice.chosen)
            out.push_back(choice.channel);
    return out;
}

TEST(MachineClassRules, TheDefaultChoiceFollowsTheChannelTypes) {
    ChannelConfig chan = mixedChannels();
    MachineClassEdit edit{MachineClass{}};
    EXPECT_EQ(chosenChannels(edit, chan), (std::vector<int>{1, 2, 3}));
    const std::vector<BearingChoice> choices = edit.bearingChoices(chan);
    // The choices are indexed from 0 and the channels from 1: choices[0] is channel 1, choices[2]
    // the V on channel 3 and choices[3] the X on channel 4.
    EXPECT_EQ(choices[0].caption, "1  A  Motor DE");
    EXPECT_TRUE(choices[2].eligible);
    EXPECT_FALSE(choices[3].eligible);
    chan.ChannelType[6] = "V"; // a channel turned into a velocity pickup joins while the default holds
    EXPECT_EQ(chosenChannels(edit, chan), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_TRUE(edit.usesDefaultChannels());
    // The default is saved as no set at all rather than as the list 1, 2, 3, 6, which would freeze
    // the channels of the moment.
    EXPECT_FALSE(edit.forSave(chan).bearingChannels);
}

TEST(MachineClassRules, TheFirstPickMakesTheDefaultExplicit) {
    const ChannelConfig chan = mixedChannels();
    MachineClassEdit edit{MachineClass{}};
    // The pick starts from the default set, not from an empty one: taking channel 2 out of 1, 2, 3
    // leaves 1 and 3.
    ASSERT_TRUE(edit.chooseBearingChannel(chan, 2, false));
    EXPECT_FALSE(edit.usesDefaultChannels());
    EXPECT_EQ(chosenChannels(edit, chan), (std::vector<int>{1, 3}));
    edit.useDefaultChannels();
    EXPECT_EQ(chosenChannels(edit, chan), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(edit.usesDefaultChannels());
}

TEST(MachineClassRules, OnlyAccelerometersAndVelocityPickupsCanBeChosen) {
    const ChannelConfig chan = mixedChannels();
    struct Case {
        int channel;
        bool chosen;
        bool accepted;
    };
    // Channel 4 may not be chosen but may be cleared, which is harmless for a channel of any type.
    // Numbers outside 1 to 8 are refused, and for 9 this holds even when clearing.
    const Case cases[] = {{3, true, true},  {4, true, false}, {5, true, false},
                          {4, false, true}, {0, true, false}, {9, false, false}};
    for (const Case& k : cases) {
        // A new edit for each case, because an accepted pick ends the default and would spoil the
        // check that a refusal keeps it.
        MachineClassEdit edit{MachineClass{}};
        const EditResult r = edit.chooseBearingChannel(chan, k.channel, k.chosen);
        EXPECT_EQ(r.accepted(), k.accepted) << k.channel;
        if (!r.accepted()) {
            EXPECT_TRUE(edit.usesDefaultChannels()) << "a refusal changes nothing";
            EXPECT_FALSE(r.message().empty());
        }
    }
    MachineClassEdit edit{MachineClass{}};
    EXPECT_EQ(edit.chooseBearingChannel(chan, 4, true).message(),
              "Channel 4 is no accelerometer or velocity channel (A or V): only those are judged for "
              "severity.");
}

TEST(MachineClassRules, SaveDropsChannelsThatStoppedBeingVibrationChannels) {
    ChannelConfig chan = mixedChannels();
    MachineClassEdit edit{MachineClass{}};
    edit.setGroup(MachineGroup::Large);
    edit.setSupport(MachineSupport::Flexible);
    // Leaves the explicit set 2 and 3. Channel 3 then becomes type S, so only channel 2 may reach
    // the saved record.
    ASSERT_TRUE(edit.chooseBearingChannel(chan, 1, false));
    chan.ChannelType[3] = "S";
    const MachineClass saved = edit.forSave(chan);
    EXPECT_EQ(saved.group, MachineGroup::Large);
    EXPECT_EQ(saved.support, MachineSupport::Flexible);
    ASSERT_TRUE(saved.bearingChannels);
    ChannelArray<bool> expected{};
    expected[2] = true;
    EXPECT_EQ(*saved.bearingChannels, expected);
    EXPECT_FALSE(bearingChannelProblem(saved, chan));
    // forSave filters a copy and leaves the edit alone, so the edit still names channel 3 and is
    // reported as a problem while the saved record is not.
    EXPECT_TRUE(bearingChannelProblem(edit.machine(), chan)); // channel 3 is no longer a V channel
}

} // namespace
} // namespace varnek
