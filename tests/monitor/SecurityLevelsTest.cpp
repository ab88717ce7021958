/*
 * Drives the level logic against a plain Station, a message recorder and a scripted host, so no
 * real window is needed. A test queues the operator's actions in host.scripts, calls levelClicked,
 * changePasswords or InitSecurity, and then compares the level in force (gSecurityLevel), the
 * level in the header and the calls the host recorded. The host picks a script by the number of
 * dialogs recorded so far, so a test that loops over dialogs must clear host.dialogs whenever it
 * replaces the scripts.
 */
#include "monitor/SecurityLevels.h"

#include "SecurityTestHost.h"
#include "storage/PasswordDigest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {
namespace {

using test::enterPassword;
using test::setManagerPassword;
using Levels = std::vector<int16_t>;

const std::string kCloseWindows = "All Other Varnek Windows Must Be Closed Before Changing Security Level.";

class LevelChange : public ::testing::Test {
protected:
    // Members are built in this order: host keeps a reference to st, and levels is handed all
    // three objects above it, so levels must stay last.
    Station st;
    test::RecordingMessages messages;
    test::ScriptedHost host{st};
    SecurityLevels levels{st, host, messages};

    void SetUp() override {
        // Both passwords are stored as digests, so a raise has to verify what is typed. The
        // minimum iteration count keeps that work small.
        st.header.Password2 = makeDigest("Tech", kMinDigestIterations);
        st.header.Password3 = makeDigest("Manager", kMinDigestIterations);
    }
    // Sets the level in force and the stored one directly, past the level logic, so nothing is
    // recorded in the host.
    void startAt(int16_t level) {
        st.gSecurityLevel = level;
        st.header.SecurityLevel = level;
    }
};

TEST_F(LevelChange, LoweringOrKeepingTheLevelNeedsNoPassword) {
    startAt(3);
    // Covers both kept and lowered levels: 3 to 3, 3 to 2, 2 to 2, 2 to 1, 1 to 0.
    for (int16_t target : {3, 2, 2, 1, 0}) {
        EXPECT_EQ(levels.levelClicked(target), target);
        EXPECT_EQ(st.gSecurityLevel, target);
        EXPECT_EQ(st.header.SecurityLevel, target);
    }
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(host.applied, (Levels{3, 2, 2, 1, 0}));
    // The host samples the header inside SaveHeader, so this also proves that the new level is put
    // in the header before the write. The other order would record the previous level each time.
    EXPECT_EQ(host.storedLevelAtWrite, (Levels{3, 2, 2, 1, 0})) << "the header is written with each level";
    EXPECT_TRUE(host.selectedButtons.empty());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(LevelChange, RaiseWithTheManagerPasswordGivesTheChosenLevel) {
    // The first script answers the raise to 2, the second the raise to 3. The digest was made from
    // "Manager", so the lower-case entry also shows that case is ignored.
    host.scripts = {enterPassword("manager"), enterPassword("Manager")};
    EXPECT_EQ(levels.levelClicked(2), 2);
    EXPECT_EQ(st.header.SecurityLevel, 2);
    EXPECT_EQ(host.applied, Levels{2});
    EXPECT_EQ(host.dialogs, std::vector{PasswordDialogMode::Entry});

    // Level 2 is not the manager level: going to 3 asks again.
    EXPECT_EQ(levels.levelClicked(3), 3);
    EXPECT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.applied, (Levels{2, 3}));
    EXPECT_EQ(host.storedLevelAtWrite, (Levels{2, 3}));
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(LevelChange, EntryModeFlagIsSetOnlyWhileTheRaiseDialogIsOpen) {
    host.scripts = {enterPassword("Manager"), setManagerPassword("Manager")};
    levels.levelClicked(3);
    levels.changePasswords();
    // The flag is sampled while each dialog is open: true for the raise, false for the edit dialog
    // that changePasswords opens.
    EXPECT_EQ(host.entryFlagInDialog, (std::vector<bool>{true, false}));
    EXPECT_FALSE(st.gPasswordEntryMode);
}

struct RefusedRaise {
    const char* name;
    test::DialogScript script;
    // The exact texts expected, in order; an empty list means the raise is refused silently.
    std::vector<std::string> messages;
};

TEST_F(LevelChange, RaiseWithoutTheManagerLevelKeepsTheOldLevel) {
    // "Manger" draws the message and leaves the dialog open, so its script goes on to Cancel.
    // "tech" matches the level-2 password and draws no message, yet it doesn't open level 3.
    const RefusedRaise cases[] = {
        {"wrong password, then Cancel", enterPassword("Manger"), {"Invalid PassWord"}},
        {"level-2 password", enterPassword("tech"), {}},
        {"dialog cancelled", [](PasswordDialogModel& d) { d.click(PasswordButton::Cancel); }, {}},
    };
    for (const RefusedRaise& c : cases) {
        SCOPED_TRACE(c.name);
        messages.entries.clear();
        host.selectedButtons.clear();
        startAt(1);
        // Also restarts the script lookup. The host plays scripts[dialogs.size() - 1], so without
        // this the second case would look for index 1 in a list of one and play nothing.
        host.dialogs.clear();
        host.scripts = {c.script};
        EXPECT_EQ(levels.levelClicked(3), 1);
        EXPECT_EQ(st.gSecurityLevel, 1);
        EXPECT_EQ(st.header.SecurityLevel, 1);
        EXPECT_EQ(host.selectedButtons, Levels{1}) << "the old level's button is selected again";
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(host.dialogs.size(), 1u);
    }
    // These two lists are not cleared in the loop, so the check covers all three cases: a refused
    // raise neither applies a level nor writes the header.
    EXPECT_TRUE(host.applied.empty());
    EXPECT_TRUE(host.storedLevelAtWrite.empty());
    EXPECT_FALSE(st.gPasswordEntryMode);
}

TEST_F(LevelChange, MasterPasswordRaisesLikeTheManagerPassword) {
    // The first slot is empty, so the match has to come from the second. The entry fits neither
    // password in the header.
    st.gMasterPasswords = {"", makeDigest("Station Key", kMinDigestIterations)};
    host.scripts = {enterPassword("STATION KEY")};
    EXPECT_EQ(levels.levelClicked(3), 3);
}

TEST_F(LevelChange, RefusedWhileAnotherAnalysisWindowIsOpen) {
    startAt(2);
    for (std::string_view window : kLevelChangeBlockingWindows) {
        SCOPED_TRACE(std::string(window));
        host.openWindows = {std::string(window), "frmAbout"};
        messages.entries.clear();
        host.selectedButtons.clear();
        // Lowering to 0 is refused just like raising to 3, which gives two messages and two
        // reselections of button 2 per window.
        for (int16_t target : {0, 3}) {
            EXPECT_EQ(levels.levelClicked(target), 2);
            EXPECT_EQ(st.gSecurityLevel, 2);
        }
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{kCloseWindows, kCloseWindows}));
        EXPECT_EQ(host.selectedButtons, (Levels{2, 2}));
    }
    // The raise to 3 showed no dialog either: an open window stops the change before a password is
    // asked for.
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(host.applied.empty());
    EXPECT_TRUE(host.storedLevelAtWrite.empty());

    host.openWindows = {"frmAbout", "frmGraphics"}; // not in the list
    EXPECT_EQ(levels.levelClicked(0), 0);
}

TEST_F(LevelChange, LevelOutsideTheButtonsIsRejected) {
    // 4 and -1 lie just outside the valid range 0 to 3. The level checked below is the untouched
    // starting value.
    EXPECT_THROW(levels.levelClicked(4), std::out_of_range);
    EXPECT_THROW(levels.levelClicked(-1), std::out_of_range);
    EXPECT_EQ(st.gSecurityLevel, 0);
    EXPECT_TRUE(host.applied.empty());
}

TEST_F(LevelChange, ChangePasswordOpensTheEditMode) {
    host.scripts = {setManagerPassword("Rotor")};
    levels.changePasswords();
    EXPECT_EQ(host.dialogs, std::vector{PasswordDialogMode::Edit});
    // Cancel is enabled here because a manager password already exists; when the first one is
    // being set, it is disabled.
    EXPECT_EQ(host.cancelAtOpen, std::vector{true});
    EXPECT_TRUE(verifyPassword(st.header.Password3, "rotor"));
    EXPECT_EQ(host.storedLevelAtWrite.size(), 1u);
}

class InitSecurityStep : public LevelChange {};

TEST_F(InitSecurityStep, ProjectWithoutManagerPasswordAsksForOneFirstAndIsThenAtTheManagerLevel) {
    for (const int16_t storedBefore : {int16_t{0}, int16_t{1}, int16_t{3}}) {
        SCOPED_TRACE(storedBefore);
        // Emptying the dialog list makes each round play scripts[0] again; the other lists are
        // cleared so that each round can be compared on its own.
        host.dialogs.clear();
        host.cancelAtOpen.clear();
        host.selectedButtons.clear();
        host.applied.clear();
        host.storedLevelAtWrite.clear();
        // The empty manager password is what makes InitSecurity open the dialog.
        st.header.Password3.clear();
        st.header.SecurityLevel = storedBefore;
        host.scripts = {setManagerPassword("Bearing")};
        levels.InitSecurity();
        EXPECT_EQ(st.header.Password2, "") << "the level-2 password goes with the manager password";
        EXPECT_EQ(host.dialogs, std::vector{PasswordDialogMode::Edit});
        EXPECT_EQ(host.cancelAtOpen, std::vector{false});
        EXPECT_TRUE(verifyPassword(st.header.Password3, "BEARING"));
        // As the dialog says: the new manager password raises the station to Level 3.
        EXPECT_EQ(st.gSecurityLevel, 3);
        EXPECT_EQ(st.header.SecurityLevel, 3);
        EXPECT_EQ(host.selectedButtons, Levels{3});
        EXPECT_EQ(host.applied, Levels{3});
        // Once by Confirm (the level before), once by the level change.
        EXPECT_EQ(host.storedLevelAtWrite, (Levels{storedBefore, 3}));
    }
}

TEST_F(InitSecurityStep, ADialogLeftWithoutAManagerPasswordRaisesNothing) {
    st.header.Password3.clear();
    st.header.SecurityLevel = 1;
    levels.InitSecurity(); // no script: the dialog closes with nothing set
    EXPECT_TRUE(st.header.Password3.empty());
    // The level in force started at 0, so 1 shows that the stored level is still taken over when
    // no password was set.
    EXPECT_EQ(st.gSecurityLevel, 1);
}

TEST_F(InitSecurityStep, StoredLevelIsPutInForceWithoutAPasswordButNeverTheManagerLevel) {
    struct Case {
        int16_t stored;
        int16_t inForce;
        int16_t kept; // in the header
    } cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 2, 3}, {7, 2, 3}, {-1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        host.applied.clear();
        host.selectedButtons.clear();
        st.gSecurityLevel = 0;
        st.header.SecurityLevel = c.stored;
        levels.InitSecurity();
        EXPECT_EQ(st.gSecurityLevel, c.inForce);
        EXPECT_EQ(st.header.SecurityLevel, c.kept);
        EXPECT_EQ(host.selectedButtons, Levels{c.inForce});
        EXPECT_EQ(host.applied, Levels{c.inForce});
    }
    EXPECT_TRUE(host.dialogs.empty());
    // The level-2 password is dropped only together with a missing manager password; here one
    // exists, so it stays.
    EXPECT_NE(st.header.Password2, "");
}

TEST_F(InitSecurityStep, TheManagerLevelComesBackOnlyWithThisProjectsPasswordGivenInThisRun) {
    host.scripts = {enterPassword("Manager")};
    ASSERT_EQ(levels.levelClicked(3), 3);
    // The same project opened again: its manager password was given.
    st.gSecurityLevel = 0;
    levels.InitSecurity();
    EXPECT_EQ(st.gSecurityLevel, 3);
    EXPECT_TRUE(levels.managerPasswordGiven());

    // Another project with another manager password opens at level 2, its stored 3 kept.
    st.header.Password3 = makeDigest("Other", kMinDigestIterations);
    st.header.SecurityLevel = 3;
    levels.InitSecurity();
    EXPECT_EQ(st.gSecurityLevel, 2);
    EXPECT_EQ(st.header.SecurityLevel, 3);
    EXPECT_FALSE(levels.managerPasswordGiven());
}

TEST_F(InitSecurityStep, WhoeverSetsTheFirstManagerPasswordIsTheManager) {
    st.header.Password3.clear();
    st.header.SecurityLevel = 3;
    // Setting the password counts as giving it, so the stored 3 comes into force without an entry
    // dialog.
    host.scripts = {setManagerPassword("Bearing")};
    levels.InitSecurity();
    EXPECT_EQ(st.gSecurityLevel, 3);
}

TEST(SecurityLevelButtons, CaptionsToolTipsAndOrder) {
    // Indexed by level; levels 0 and 1 share one text.
    const char* tips[] = {"Operator User Level", "Operator User Level", "Technician User Level",
                          "Manager User Level"};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(levelCaption(level), "Level " + std::to_string(level));
        EXPECT_EQ(levelToolTip(level), tips[level]);
    }
    EXPECT_EQ(kLevelButtonOrder, (std::array<int16_t, 4>{3, 2, 1, 0}));
}

} // namespace
} // namespace varnek
