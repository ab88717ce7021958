/*
 * Checks how master passwords are set, loaded and matched, using a real settings file in a
 * temporary folder. Values get into the file through setMasterPassword or are put there directly;
 * load then returns the two digests, and typed entries are matched against them. Several tests
 * also read the raw file, because loading can rewrite it and clear text must not remain there.
 */
#include "monitor/MasterPasswords.h"
#include "storage/PasswordDigest.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace varnek {
namespace {

constexpr int kFast = kMinDigestIterations;

// Returns the raw text, not the parsed settings, so a search finds a password wherever it stands
// in the file.
std::string fileText(const std::filesystem::path& file) {
    const auto bytes = test::readAll(file);
    return std::string(bytes.begin(), bytes.end());
}

class MasterPasswords : public ::testing::Test {
protected:
    test::TempDir dir;
    // Needs dir to be built first. The file itself doesn't exist until a value is written.
    StationSettings settings = StationSettings::inFolder(dir.path());
    test::RecordingMessages messages;

    MasterPasswordDigests load() { return loadMasterPasswords(settings, messages, kFast); }
};

TEST_F(MasterPasswords, NoneByDefaultAndNoneMatches) {
    const MasterPasswordDigests masters = load();
    EXPECT_EQ(masters, (MasterPasswordDigests{"", ""}));
    // An unset slot is an empty string, and the empty entry must not match it; otherwise Enter in
    // an empty box would count as a master password.
    for (const char* entry : {"", " ", "master"})
        EXPECT_FALSE(matchesMasterPassword(masters, entry)) << entry;
    EXPECT_FALSE(std::filesystem::exists(settings.file())) << "reading writes nothing";
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(MasterPasswords, SetOnesAreStoredAsDigestsAndMatchInAnyCase) {
    setMasterPassword(settings, 1, "Site Key", kFast);
    setMasterPassword(settings, 2, "Backup", kFast);
    const std::string text = fileText(settings.file());
    for (const char* clear : {"Site Key", "SITE KEY", "Backup", "BACKUP"})
        EXPECT_EQ(text.find(clear), std::string::npos) << clear;
    // Shows that the file really holds the setting. Without this, the searches above would also
    // pass on an empty file.
    EXPECT_NE(text.find("master1"), std::string::npos);

    const MasterPasswordDigests masters = load();
    EXPECT_TRUE(isDigest(masters[0]));
    EXPECT_TRUE(matchesMasterPassword(masters, "site key"));
    EXPECT_TRUE(matchesMasterPassword(masters, "BACKUP"));
    EXPECT_FALSE(matchesMasterPassword(masters, "Site"));

    // An empty password clears its own slot; the second one must keep working.
    setMasterPassword(settings, 1, "", kFast);
    const MasterPasswordDigests after = load();
    EXPECT_EQ(after[0], "");
    EXPECT_FALSE(matchesMasterPassword(after, "site key"));
    EXPECT_TRUE(matchesMasterPassword(after, "backup"));
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(MasterPasswords, ClearTextTypedIntoTheFileIsReplacedByItsDigest) {
    const std::string ini = "[security]\nmaster2=Hand Typed\n";
    test::writeAll(settings.file(), std::vector<unsigned char>(ini.begin(), ini.end()));
    const MasterPasswordDigests masters = load();
    EXPECT_TRUE(isDigest(masters[1]));
    EXPECT_TRUE(matchesMasterPassword(masters, "HAND TYPED"));
    const std::string text = fileText(settings.file());
    EXPECT_EQ(text.find("Hand Typed"), std::string::npos);
    // Loading writes the digest back, and the file and the returned value hold the same one.
    EXPECT_EQ(settings.value(masterPasswordKey(2), ""), masters[1]);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(MasterPasswords, DamagedDigestIsReportedAndMatchesNothing) {
    // Starts like a digest but is not a complete one. It must not be taken for clear text either,
    // so typing the whole string is tried below as well.
    const std::string damaged = "$pbkdf2-sha256$1000$abc";
    settings.setValue(masterPasswordKey(1), damaged);
    const std::string before = fileText(settings.file());
    const MasterPasswordDigests masters = load();
    EXPECT_FALSE(matchesMasterPassword(masters, "abc"));
    EXPECT_FALSE(matchesMasterPassword(masters, damaged));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, "warning");
    EXPECT_NE(messages.entries[0].text.find("security/master1"), std::string::npos);
    EXPECT_EQ(fileText(settings.file()), before) << "the damaged value is left for the operator to fix";
}

TEST_F(MasterPasswords, OnlyTwoNumbers) {
    EXPECT_EQ(masterPasswordKey(1), "security/master1");
    EXPECT_EQ(masterPasswordKey(2), "security/master2");
    EXPECT_THROW(masterPasswordKey(0), std::out_of_range);
    EXPECT_THROW(setMasterPassword(settings, 3, "x", kFast), std::out_of_range);
    // Number 3 is rejected before anything is written, so no file appears.
    EXPECT_FALSE(std::filesystem::exists(settings.file()));
}

} // namespace
} // namespace varnek
