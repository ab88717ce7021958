// The machine description's text: round trip, refused texts with their reasons, other sections kept.

#include "model/MachineClassText.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Each group and support pair is written and read back twice, first with the default
// bearingChannels and then with an explicit list, so both forms of the text are covered.
TEST(MachineClassText, RoundTripsEveryClass) {
    for (const MachineGroup g : {MachineGroup::Large, MachineGroup::Medium})
        for (const MachineSupport s : {MachineSupport::Rigid, MachineSupport::Flexible}) {
            MachineClass m;
            m.group = g;
            m.support = s;
            auto parsed = parseMachineClassText(machineClassText(m));
            // The ASSERT guards the std::get on the next line, which throws when the variant holds
            // the other alternative. The streamed error text is evaluated only when the check
            // fails.
            ASSERT_TRUE(std::holds_alternative<MachineClass>(parsed)) << std::get<std::string>(parsed);
            EXPECT_EQ(std::get<MachineClass>(parsed), m);
            // Indexes 1 and 4 are set. Index 0 stays false because the text form accepts channel
            // numbers 1 to 8.
            m.bearingChannels = ChannelArray<bool>{false, true, false, false, true};
            parsed = parseMachineClassText(machineClassText(m));
            ASSERT_TRUE(std::holds_alternative<MachineClass>(parsed));
            EXPECT_EQ(std::get<MachineClass>(parsed), m);
        }
    // Pins the exact default text: the bearingChannels line is absent while no list has been set.
    EXPECT_EQ(machineClassText(MachineClass{}), "[machine]\nversion = 1\ngroup = 2\nsupport = rigid\n");
}

// Messages are compared whole. A missing section or version has no line to point at, so those two
// carry no line number. The CRLF case shows that the reported value is 9 without a trailing
// carriage return.
TEST(MachineClassText, RefusesWhatItCannotReadWithTheLineAndReason) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "there is no [machine] section"},
        {"[machine]\ngroup = 1\n", "the [machine] section has no version"},
        {"[machine]\nversion = 2\n", "line 2: version 2 is not known to this program (it reads version 1)"},
        {"[machine]\nversion = 1\ngroup = 3\n", "line 3: group must be 1 or 2, not 3"},
        {"[machine]\nversion = 1\nsupport = soft\n", "line 3: support must be rigid or flexible, not soft"},
        {"[machine]\r\nversion = 1\r\nbearingChannels = 1 9\r\n",
         "line 3: bearingChannels must list channels 1 to 8, not 9"},
        {"[machine]\nversion = 1\nbearingChannels = 2 2\n", "line 3: bearingChannels names channel 2 twice"},
        {"[machine]\nversion = 1\ngroop = 1\n", "line 3: unknown key groop"},
        {"[machine\n", "line 1: a section name must end with ]"},
        {"[machine]\nversion 1\n", "line 2: expected key = value"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseMachineClassText(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_EQ(std::get<std::string>(parsed), c.problem) << c.text;
    }
}

// The old section ends at the next header, so the old group = 1 disappears while [bearing 1]
// follows the new text unchanged. Parsing the result also shows that keys of other sections are
// not reported as unknown.
TEST(MachineClassText, ReplacingTheClassKeepsOtherSections) {
    const std::string existing = "[machine]\nversion = 1\ngroup = 1\n[bearing 1]\nballs = 9\n";
    MachineClass m;
    m.support = MachineSupport::Flexible;
    const std::string text = withMachineSection(existing, machineClassText(m));
    EXPECT_EQ(text, machineClassText(m) + "[bearing 1]\nballs = 9\n");
    const auto parsed = parseMachineClassText(text);
    ASSERT_TRUE(std::holds_alternative<MachineClass>(parsed));
    EXPECT_EQ(std::get<MachineClass>(parsed), m);
}

} // namespace
} // namespace varnek
