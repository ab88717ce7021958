// What the node editor accepts in its cells, and how it shows the table.

#include "network/NodeTableEdit.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace varnek {
namespace {

// The two kinds of "nothing" differ: an empty text is a valid entry that clears the name, while
// nullopt refuses what was typed. Outer blanks are trimmed, but a blank or tab inside the name is
// refused, and so is a character outside ASCII.
TEST(NodeTableEdit, NameEntriesAreHostNamesOrAddressesOfAtMost32Characters) {
    const std::string longest(32, 'n');
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    for (const Case& c : {
             Case{"pump-house", "pump-house"},
             Case{"  10.0.0.7  ", "10.0.0.7"},
             Case{"", ""},
             Case{"   ", ""},
             Case{longest, longest},
             Case{longest + "n", std::nullopt},
             Case{"pump house", std::nullopt},
             Case{"tab\there", std::nullopt},
             Case{"caf\xe9", std::nullopt},
         })
        EXPECT_EQ(nodeNameEntry(c.typed), c.stored) << "[" << c.typed << "]";
}

// The nearest whole second is stored, so 2.6 gives 3 and 0.4 gives 0. 32767 is the largest
// int16_t, and 32768 is refused instead of being cut down. The whole text has to be a number, so
// "3 sec" fails.
TEST(NodeTableEdit, DelayEntriesAreRoundedSecondsThatFitTheTable) {
    struct Case {
        const char* typed;
        std::optional<int16_t> stored;
    };
    for (const Case& c : {
             Case{"2", 2},
             Case{" 2.6 ", 3},
             Case{"0.4", 0},
             Case{"", 0},
             Case{"32767", 32767},
             Case{"32768", std::nullopt},
             Case{"-1", std::nullopt},
             Case{"3 sec", std::nullopt},
             Case{"abc", std::nullopt},
             Case{"nan", std::nullopt},
         })
        EXPECT_EQ(nodeDelayEntry(c.typed), c.stored) << "[" << c.typed << "]";
    // Zero is shown as a blank cell, which matches the entry side, where a blank cell is read as
    // 0.
    EXPECT_EQ(nodeDelayText(0), "");
    EXPECT_EQ(nodeDelayText(12), "12");
}

TEST(NodeTableEdit, PortTimeoutBelowOneShowsFiveAndClearingTouchesNamesAndDelaysOnly) {
    NodeTable table;
    EXPECT_EQ(shownPortTimeout(table), kDefaultPortTimeout);
    table.NodeOption = 9;
    EXPECT_EQ(shownPortTimeout(table), 9);

    table.NodeAddress = {"a", "b", "c", "d", "e", "f", "g"};
    table.NodeDelay = {1, 2, 3, 4, 5, 6, 7};
    // Nodes are numbered from 1 here, so node 2 is slot 1. With seven slots, 0 and 8 are the
    // nearest numbers outside the range.
    clearNode(table, 2);
    clearNode(table, 0); // no such node: nothing changes
    clearNode(table, 8);
    EXPECT_EQ(table.NodeAddress[1], "");
    EXPECT_EQ(table.NodeDelay[1], 0);
    EXPECT_EQ(table.NodeAddress[0], "a");
    EXPECT_EQ(table.NodeAddress[6], "g");
    clearAllNodes(table);
    for (std::size_t i = 0; i < table.NodeAddress.size(); ++i) {
        EXPECT_EQ(table.NodeAddress[i], "") << i;
        EXPECT_EQ(table.NodeDelay[i], 0) << i;
    }
    // The port timeout belongs to the whole table and not to a node, so clearing every node leaves
    // it alone.
    EXPECT_EQ(table.NodeOption, 9);
}

} // namespace
} // namespace varnek
