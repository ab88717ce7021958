// Severity zones of the four machine classes, on and around every boundary.

#include "model/SeverityZone.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

// ab, bc and cd are the highest values still in zones A, B and C; anything above cd is zone D.
struct ClassBoundaries {
    MachineGroup group;
    MachineSupport support;
    double ab, bc, cd;
};

// Boundaries in mm/s RMS from the evaluation table for machines above 15 kW.
constexpr ClassBoundaries kClasses[] = {
    {MachineGroup::Large, MachineSupport::Rigid, 2.3, 4.5, 7.1},
    {MachineGroup::Large, MachineSupport::Flexible, 3.5, 7.1, 11.0},
    {MachineGroup::Medium, MachineSupport::Rigid, 1.4, 2.8, 4.5},
    {MachineGroup::Medium, MachineSupport::Flexible, 2.3, 4.5, 7.1},
};

TEST(SeverityZone, ValuesOnABoundaryBelongToTheLowerZone) {
    for (const ClassBoundaries& k : kClasses) {
        MachineClass machine;
        machine.group = k.group;
        machine.support = k.support;
        const std::string name = std::string("group ") + groupText(k.group) + " " + supportText(k.support);
        // Each boundary is tried exactly and 1e-9 above it, so a comparison with the wrong
        // strictness fails. For a large rigid machine 2.3 is A and 2.3 + 1e-9 is B.
        const struct {
            double v;
            SeverityZone zone;
        } cases[] = {
            {0.0, SeverityZone::A},         {k.ab - 1e-9, SeverityZone::A}, {k.ab, SeverityZone::A},
            {k.ab + 1e-9, SeverityZone::B}, {k.bc, SeverityZone::B},        {k.bc + 1e-9, SeverityZone::C},
            {k.cd, SeverityZone::C},        {k.cd + 1e-9, SeverityZone::D}, {100.0, SeverityZone::D},
        };
        // Letters are compared instead of enum values so that a failure prints the zone in
        // readable form.
        for (const auto& c : cases)
            EXPECT_EQ(zoneLetter(severityZone(c.v, machine)), zoneLetter(c.zone)) << name << " at " << c.v;
    }
}

// Every ordered comparison with NaN is false, so a chain of "above this boundary" checks would
// fall through to zone A. The expected D makes a broken reading show up as the worst zone.
TEST(SeverityZone, AReadingThatIsNotANumberIsNeverGood) {
    EXPECT_EQ(severityZone(std::numeric_limits<double>::quiet_NaN(), MachineClass{}), SeverityZone::D);
    EXPECT_EQ(severityZone(std::numeric_limits<double>::infinity(), MachineClass{}), SeverityZone::D);
}

TEST(MachineClass, BearingChannelsDefaultToAccelerometersAndVelocityPickups) {
    ChannelConfig chan;
    // Element 0 is a filler because channels count from 1. The A and V entries at channels 1, 2
    // and 7 give "11....1.".
    const char* types[] = {"", "A", "V", "X", "K", "S", "M", "A", "U"};
    for (int c = 0; c <= kChannels; ++c)
        chan.ChannelType[static_cast<std::size_t>(c)] = types[c];
    // bearingChannels stays unset here, so the channel type alone decides.
    MachineClass machine;
    std::string chosen;
    for (int c = 1; c <= kChannels; ++c)
        chosen += isBearingChannel(machine, chan, c) ? '1' : '.';
    EXPECT_EQ(chosen, "11....1.");

    // An explicit choice narrows the set; a probe or tach is never judged even when chosen.
    machine.bearingChannels = ChannelArray<bool>{};
    (*machine.bearingChannels)[2] = true;
    (*machine.bearingChannels)[3] = true;
    // Channel 3 is chosen but has type X, so it stays out; channels 1 and 7 have a fitting type
    // but were not chosen. Only channel 2 meets both conditions.
    chosen.clear();
    for (int c = 1; c <= kChannels; ++c)
        chosen += isBearingChannel(machine, chan, c) ? '1' : '.';
    EXPECT_EQ(chosen, ".1......");
}

} // namespace
} // namespace varnek
