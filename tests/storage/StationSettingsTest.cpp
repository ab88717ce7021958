/*
 * Checks the settings store, which keeps values under "section/key" names in settings.ini. Values
 * are read back through a second object on the same folder, so a pass shows that they reached the
 * file.
 */
#include "storage/StationSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(StationSettings, MissingFileAndKeysGiveTheFallback) {
    test::TempDir dir;
    const auto s = StationSettings::inFolder(dir.path());
    EXPECT_FALSE(s.value("network/port"));
    EXPECT_EQ(s.value("relay/port1", "/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(s.intValue("network/port", 7651), 7651);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.ini"));
}

TEST(StationSettings, ValuesSurviveAReopenAndBadNumbersFallBack) {
    test::TempDir dir;
    {
        auto s = StationSettings::inFolder(dir.path());
        s.setValue("network/port", "7700");
        s.setValue("network/key", "not a number");
        s.setValue("export/folder", "/data/exports with space");
    }
    const auto s = StationSettings::inFolder(dir.path());
    EXPECT_EQ(s.intValue("network/port", 7651), 7700);
    // Text that is not a number gives the caller's fallback, not 0 or an exception.
    EXPECT_EQ(s.intValue("network/key", 5), 5);
    EXPECT_EQ(s.value("export/folder", ""), "/data/exports with space");
}

TEST(StationSettings, AValueWithCommasTypedByHandReadsAsItsText) {
    test::TempDir dir;
    const std::string text = "[frontend]\ninputs = 2,1,0,4\n";
    test::writeAll(dir / "settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
    auto s = StationSettings::inFolder(dir.path());
    // Ini readers may take commas for a list; the whole text must come back.
    EXPECT_EQ(s.value("frontend/inputs", ""), "2,1,0,4");
    s.setValue("frontend/inputs", "8,7");
    EXPECT_EQ(StationSettings::inFolder(dir.path()).value("frontend/inputs", ""), "8,7");
}

TEST(StationSettings, AnUnwritableFileIsAnError) {
    // /proc takes no new folders even from root, so this fails for every user.
    StationSettings s("/proc/varnek-cannot-write/settings.ini");
    EXPECT_THROW(s.setValue("a/b", "c"), std::runtime_error);
}

} // namespace
} // namespace varnek
