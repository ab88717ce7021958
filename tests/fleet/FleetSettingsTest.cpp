// The broker settings of settings.ini: off without a host, defaults, and settings that cannot work are
// reported instead of being half used.

#include "fleet/FleetSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(FleetSettingsTest, BrokerAddressesAreParsed) {
    const struct {
        const char* text;
        // Nothing here means the whole text is refused: an empty port, 0, 65536 or "12x" does not
        // fall back to 1883.
        std::optional<BrokerAddress> address;
    } cases[] = {
        {"broker.plant", BrokerAddress{"broker.plant", 1883}},
        {"10.0.0.5:1884", BrokerAddress{"10.0.0.5", 1884}},
        {"[::1]:1885", BrokerAddress{"::1", 1885}},
        {"[fe80::1]", BrokerAddress{"fe80::1", 1883}},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12x", std::nullopt},
        {"::1", std::nullopt},
        {":1883", std::nullopt},
        {"a b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseBrokerAddress(c.text, 1883), c.address) << c.text;
}

TEST(FleetSettingsTest, SettingsFileDecidesWhetherAndWhereToPublish) {
    const struct {
        const char* ini;
        bool publishes;
        // Empty where no problem may be reported. A file without a host gives neither settings nor
        // a problem.
        const char* problemPart;
        // Compared, like group and node, only in the cases that publish.
        BrokerAddress broker;
        const char* group;
        const char* node;
    } cases[] = {
        {"", false, "", {}, "", ""},
        {"[mqtt]\nport=1884\n", false, "", {}, "", ""},
        {"[mqtt]\nhost=broker\n", true, "", {"broker", 1883}, "Varnek", "machine_1"},
        {"[mqtt]\nhost=broker\ntls=true\n", true, "", {"broker", 8883}, "Varnek", "machine_1"},
        {"[mqtt]\nhost=broker:2000\nport=3000\ngroup=Hall2\nnode=pumpA\n",
         true,
         "",
         {"broker", 3000},
         "Hall2",
         "pumpA"},
        {"[mqtt]\nhost=broker\nport=abc\n", false, "mqtt/port", {}, "", ""},
        {"[mqtt]\nhost=broker\ngroup=a/b\n", false, "mqtt/group", {}, "", ""},
        {"[mqtt]\nhost=broker\nnode=#\n", false, "mqtt/node", {}, "", ""},
        {"[mqtt]\nhost=br oker\n", false, "mqtt/host", {}, "", ""},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string text = c.ini;
        test::writeAll(dir / "settings.ini", {text.begin(), text.end()});
        // The second argument supplies the node when the file names none: "machine 1" becomes
        // "machine_1".
        const FleetSettingsRead read = readFleetSettings(StationSettings::inFolder(dir.path()), "machine 1");
        ASSERT_EQ(read.settings.has_value(), c.publishes) << c.ini;
        EXPECT_NE(read.problem.find(c.problemPart), std::string::npos) << c.ini << read.problem;
        // An empty problemPart is found in any string, so the check above cannot notice an
        // unexpected problem; this one does.
        EXPECT_EQ(read.problem.empty(), std::string(c.problemPart).empty()) << c.ini;
        if (!read.settings)
            continue;
        EXPECT_EQ(read.settings->broker, c.broker) << c.ini;
        EXPECT_EQ(read.settings->group, c.group) << c.ini;
        EXPECT_EQ(read.settings->node, c.node) << c.ini;
    }
}

} // namespace
} // namespace varnek
