/*
 * Drives the password dialog's model without a window: the tests open it for entry or for editing,
 * type, click, and compare what would be visible as one line of text. Entry checks the typed text
 * against the stored passwords and sets the station's security level. Editing goes from the Edit
 * frame through Save to the Confirm frame, where a matching confirmation stores a digest and calls
 * the header writer. The fixture's station, recorded messages and count of header writes show what
 * each path changed, or that it changed nothing.
 */
#include "monitor/PasswordDialogModel.h"

#include "storage/PasswordDigest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {
namespace {

using Box = PasswordBox;
using Button = PasswordButton;
using Mode = PasswordDialogMode;

// Password digests are slow on purpose. The lowest permitted iteration count keeps the many
// digests made here quick.
constexpr int kFast = kMinDigestIterations;
const std::string kMustBeSet = "Initializing Varnek Project.\r\nLevel 3 PassWord Must Be Set.";

std::string digest(const std::string& clear) {
    return makeDigest(clear, kFast);
}

/// Everything the window shows, in one line: visible frame | shown buttons | enabled buttons | focus
/// | default button, or "closed".
std::string viewState(const PasswordDialogModel& d) {
    if (d.isClosed())
        return "closed";
    // These names are looked up by enum value, so they must stay in the order of PasswordFrame and
    // PasswordButton. focus() returns a box, which shares the order of the frames.
    const char* frames[] = {"Enter", "Confirm", "Edit"};
    const char* buttons[] = {"Enter", "Confirm", "Save", "Cancel"};
    std::string out;
    for (int f = 0; f < 3; ++f)
        if (d.frameVisible(static_cast<PasswordFrame>(f)))
            out += frames[f];
    out += " | shown:";
    for (int b = 0; b < 4; ++b)
        if (d.buttonVisible(static_cast<Button>(b)))
            out += std::string(" ") + buttons[b];
    out += " | enabled:";
    for (int b = 0; b < 4; ++b)
        if (d.buttonEnabled(static_cast<Button>(b)))
            out += std::string(" ") + buttons[b];
    out += std::string(" | focus: ") + frames[static_cast<int>(d.focus())];
    if (d.focusTextSelected())
        out += " (selected)";
    out += " | default: ";
    out += d.defaultButton() ? buttons[static_cast<int>(*d.defaultButton())] : "none";
    return out;
}

class PasswordDialog : public ::testing::Test {
protected:
    Station st;
    test::RecordingMessages messages;
    int headerWrites = 0;
    // A test can replace this function, for example with one that throws.
    std::function<void()> writeHeader = [this] { ++headerWrites; };

    // By default a manager password exists. Tests of the first set-up clear it before they open a
    // dialog.
    void SetUp() override { st.header.Password3 = digest("Manager"); }

    PasswordDialogModel open(Mode mode) {
        // The lambda looks up writeHeader when it is called, so a replacement takes effect even
        // for a dialog that is already open.
        return PasswordDialogModel(
            mode, st, messages, [this] { writeHeader(); }, kFast);
    }
};

TEST_F(PasswordDialog, OpensWithTheModeFrameAndOnlyCancelEnabled) {
    struct Case {
        Mode mode;
        bool managerPasswordSet;
        const char* state;
    } cases[] = {
        {Mode::Entry, true, "Enter | shown: Enter Cancel | enabled: Cancel | focus: Enter | default: none"},
        {Mode::Edit, true,
         "Edit | shown: Confirm Save Cancel | enabled: Cancel | focus: Edit | default: none"},
        // Without a manager password Cancel is disabled in both modes.
        {Mode::Entry, false, "Enter | shown: Enter Cancel | enabled: | focus: Enter | default: none"},
        {Mode::Edit, false, "Edit | shown: Confirm Save Cancel | enabled: | focus: Edit | default: none"},
    };
    for (const Case& c : cases) {
        // Set before open(), so the dialog finds the password state of this case when it is
        // constructed.
        st.header.Password3 = c.managerPasswordSet ? digest("Manager") : "";
        const PasswordDialogModel d = open(c.mode);
        EXPECT_EQ(viewState(d), c.state);
        EXPECT_FALSE(d.changed());
        for (Box b : {Box::Enter, Box::Confirm, Box::Edit})
            EXPECT_EQ(d.text(b), "");
    }
}

TEST_F(PasswordDialog, TextsOfTheDialog) {
    EXPECT_EQ(kPasswordDialogCaption, "Project Password");
    EXPECT_EQ(frameCaption(PasswordFrame::Enter), "Enter Password");
    EXPECT_EQ(frameCaption(PasswordFrame::Confirm), "Confirm Password");
    EXPECT_EQ(frameCaption(PasswordFrame::Edit), "Edit Password");
    EXPECT_EQ(boxLabel(Box::Enter), "Level 3  (Manager):");
    EXPECT_EQ(boxLabel(Box::Confirm), "Level 3  (Manager):");
    // One space after "Level 3" here, two in the labels above; the comparison is exact.
    EXPECT_EQ(boxLabel(Box::Edit), "Level 3 (Manager):");
    EXPECT_EQ(buttonCaption(Button::Enter), "&Enter");
    EXPECT_EQ(buttonCaption(Button::Confirm), "Confirm");
    EXPECT_EQ(buttonCaption(Button::Save), "&Save");
    EXPECT_EQ(buttonCaption(Button::Cancel), "&Cancel");
}

TEST_F(PasswordDialog, FirstKeyEnablesTheBoxButtonAndMakesItTheDefault) {
    PasswordDialogModel entry = open(Mode::Entry);
    EXPECT_FALSE(entry.click(Button::Enter)) << "disabled until a key is pressed";
    entry.keyPressed(Box::Enter);
    EXPECT_EQ(viewState(entry),
              "Enter | shown: Enter Cancel | enabled: Enter Cancel | focus: Enter | default: Enter");

    PasswordDialogModel edit = open(Mode::Edit);
    // Keys for a box whose frame is hidden must be ignored. Neither of these two calls may enable
    // a button or change the default.
    edit.keyPressed(Box::Enter); // not shown in edit mode
    edit.keyPressed(Box::Confirm);
    EXPECT_EQ(viewState(edit),
              "Edit | shown: Confirm Save Cancel | enabled: Cancel | focus: Edit | default: none");
    edit.keyPressed(Box::Edit);
    EXPECT_EQ(viewState(edit),
              "Edit | shown: Confirm Save Cancel | enabled: Save Cancel | focus: Edit | default: Save");
}

TEST_F(PasswordDialog, HiddenOrDisabledButtonsDoNothing) {
    PasswordDialogModel entry = open(Mode::Entry);
    // Typing enables the Enter button, so the refusals that follow concern buttons that are hidden
    // in this mode.
    entry.type(Box::Enter, "Manager");
    EXPECT_FALSE(entry.click(Button::Save));
    EXPECT_FALSE(entry.click(Button::Confirm));
    PasswordDialogModel edit = open(Mode::Edit);
    edit.type(Box::Edit, "Other");
    EXPECT_FALSE(edit.click(Button::Enter));
    EXPECT_FALSE(edit.click(Button::Confirm)) << "Confirm waits for Save";
    EXPECT_FALSE(edit.isClosed());
    // A refused click must also stay silent: no message reaches the operator.
    EXPECT_TRUE(messages.entries.empty());
}

// One attempt at entry: the stored passwords, the text typed and the expected result. A wrong
// entry leaves the level at 0 and the dialog open.
struct EnterCase {
    const char* name;
    std::string password2;
    std::string password3;
    std::array<std::string, 2> masters;
    std::string entry;
    int16_t level; // gSecurityLevel afterwards (starts at 0)
    bool closes;
};

TEST_F(PasswordDialog, EnterGrantsTheLevelOfTheMatchingPassword) {
    const std::string mgr = digest("Manager");
    const std::string tech = digest("Tech");
    // Case does not count in any comparison. In the "same" row both stored passwords match the
    // entry, so ending at level 2 shows that Password2 is tried before Password3. A project may
    // still hold a clear password instead of a digest, and this is accepted as well. Empty stored
    // passwords must not match an empty entry, or a project without a level-2 or master password
    // would open to anyone pressing Enter.
    const EnterCase cases[] = {
        {"manager password", tech, mgr, {}, "Manager", 3, true},
        {"manager password in lower case", tech, mgr, {}, "manager", 3, true},
        {"level-2 password closes at level 2", tech, mgr, {}, "TECH", 2, true},
        {"level-2 password is tried first", digest("same"), digest("SAME"), {}, "same", 2, true},
        {"first master password", tech, mgr, {digest("Master1"), ""}, "master1", 3, true},
        {"second master password", tech, mgr, {"", digest("Master2")}, "MASTER2", 3, true},
        {"older project's clear password", "", "OLDPASS", {}, "oldPass", 3, true},
        {"wrong password", tech, mgr, {digest("Master1"), ""}, "Managers", 0, false},
        {"empty entry never matches empty passwords", "", mgr, {"", ""}, "", 0, false},
        {"damaged digest matches nothing", "", "$pbkdf2-sha256$1000$xx$yy", {}, "xx", 0, false},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's messages and station, so both are set afresh for each one.
        messages.entries.clear();
        st.gSecurityLevel = 0;
        st.header.Password2 = c.password2;
        st.header.Password3 = c.password3;
        st.gMasterPasswords = c.masters;
        PasswordDialogModel d = open(Mode::Entry);
        d.type(Box::Enter, c.entry);
        // The return value tells that the button was active, not that the password was right: it
        // is true for wrong entries too.
        EXPECT_TRUE(d.click(Button::Enter));
        EXPECT_EQ(st.gSecurityLevel, c.level);
        EXPECT_EQ(d.isClosed(), c.closes);
        if (c.closes) {
            EXPECT_TRUE(messages.entries.empty());
        } else {
            EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid PassWord"});
            EXPECT_EQ(messages.entries[0].kind, "information");
            EXPECT_EQ(d.text(Box::Enter), c.entry) << "the entry stays, selected";
            EXPECT_EQ(viewState(d), "Enter | shown: Enter Cancel | enabled: Enter Cancel | focus: Enter "
                                    "(selected) | default: Enter");
        }
        // Entering a password reads the header but must not write it, whatever the outcome.
        EXPECT_EQ(headerWrites, 0);
    }
}

TEST_F(PasswordDialog, AfterAWrongPasswordTheOperatorTriesAgain) {
    PasswordDialogModel d = open(Mode::Entry);
    d.type(Box::Enter, "wrong");
    d.click(Button::Enter);
    // The rejected text is left selected so that new typing replaces it; the next type() has to
    // clear the selection mark.
    ASSERT_TRUE(d.focusTextSelected());
    d.type(Box::Enter, "MANAGER");
    EXPECT_FALSE(d.focusTextSelected());
    d.click(Button::Enter);
    EXPECT_TRUE(d.isClosed());
    EXPECT_EQ(st.gSecurityLevel, 3);
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(PasswordDialog, ReturnInABoxRunsItsButton) {
    PasswordDialogModel entry = open(Mode::Entry);
    // Return works although no key has enabled the Enter button yet, where a click would be
    // refused. The empty entry is then judged like any other wrong password.
    entry.returnPressed(Box::Enter); // nothing typed: an empty entry
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid PassWord"});
    entry.setText(Box::Enter, "manager");
    entry.returnPressed(Box::Enter);
    EXPECT_TRUE(entry.isClosed());

    messages.entries.clear();
    PasswordDialogModel edit = open(Mode::Edit);
    edit.returnPressed(Box::Edit);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kMustBeSet});
    edit.setText(Box::Edit, "New1");
    // Return in the edit box acts as Save and leads to the Confirm frame; Return in the confirm
    // box then acts as Confirm and completes the change.
    edit.returnPressed(Box::Edit);
    ASSERT_TRUE(edit.frameVisible(PasswordFrame::Confirm));
    edit.setText(Box::Confirm, "new1");
    edit.returnPressed(Box::Confirm);
    EXPECT_TRUE(edit.isClosed());
    EXPECT_TRUE(verifyPassword(st.header.Password3, "NEW1"));
}

TEST_F(PasswordDialog, SaveWithAnEmptyPasswordAsksForOne) {
    // An empty password is refused both when one would be replaced and when the first one is being
    // set.
    for (bool managerPasswordSet : {true, false}) {
        SCOPED_TRACE(managerPasswordSet);
        messages.entries.clear();
        st.header.Password3 = managerPasswordSet ? digest("Manager") : "";
        const std::string before = st.header.Password3;
        PasswordDialogModel d = open(Mode::Edit);
        // Typing an empty text still counts as a key press. Without it Save would stay disabled
        // and the click would bring no message.
        d.type(Box::Edit, "");
        d.click(Button::Save);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kMustBeSet});
        EXPECT_FALSE(d.isClosed());
        EXPECT_TRUE(d.frameVisible(PasswordFrame::Edit));
        EXPECT_EQ(d.focus(), Box::Edit);
        EXPECT_EQ(st.header.Password3, before);
    }
    EXPECT_EQ(headerWrites, 0);
}

TEST_F(PasswordDialog, SaveWithoutAChangeClosesWithoutWriting) {
    const std::string before = st.header.Password3;
    PasswordDialogModel d = open(Mode::Edit);
    // The same password in different case. It verifies against the stored digest, so leaving the
    // box does not mark the entry as changed.
    d.type(Box::Edit, "mAnAgEr");
    d.editBoxLostFocus();
    EXPECT_FALSE(d.changed());
    d.click(Button::Save);
    EXPECT_TRUE(d.isClosed());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No Changes Made"});
    EXPECT_EQ(st.header.Password3, before);
    // Saving an unchanged password must not touch the header, not even to store a fresh digest of
    // the same text.
    EXPECT_EQ(headerWrites, 0);
}

TEST_F(PasswordDialog, NewPasswordIsConfirmedThenStoredAsADigest) {
    PasswordDialogModel d = open(Mode::Edit);
    d.type(Box::Edit, "Turbine 7");
    d.editBoxLostFocus();
    EXPECT_TRUE(d.changed());
    d.click(Button::Save);
    // Save stays visible and remains the default but is disabled, and Confirm waits for a first
    // key in its own box.
    EXPECT_EQ(
        viewState(d),
        "Confirm | shown: Confirm Save Cancel | enabled: Confirm Cancel | focus: Confirm | default: Save");
    EXPECT_TRUE(verifyPassword(st.header.Password3, "Manager")) << "nothing stored before Confirm";
    EXPECT_EQ(headerWrites, 0);

    d.type(Box::Confirm, "turbine 7");
    d.click(Button::Confirm);
    EXPECT_TRUE(d.isClosed());
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(headerWrites, 1);
    const std::string& stored = st.header.Password3;
    EXPECT_TRUE(isDigest(stored));
    // The first letter is left out so that the search finds the password whether it begins with a
    // capital or not; the next line covers an upper-case form.
    EXPECT_EQ(stored.find("urbine"), std::string::npos);
    EXPECT_EQ(stored.find("URBINE"), std::string::npos);
    EXPECT_TRUE(verifyPassword(stored, "TURBINE 7"));
    EXPECT_FALSE(verifyPassword(stored, "Manager"));
}

TEST_F(PasswordDialog, MismatchedConfirmationGoesBackToEditWithEmptyBoxes) {
    PasswordDialogModel d = open(Mode::Edit);
    d.type(Box::Edit, "Alpha");
    // The edit box has not lost focus here, so Save itself must notice that the text differs.
    d.click(Button::Save);
    d.type(Box::Confirm, "Alpah");
    d.click(Button::Confirm);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Level 3 PassWord Does Not Match"});
    // After the mismatch Save can be used at once, while Confirm is disabled again until the next
    // Save. Confirm is still the default, because the last key was pressed in its box.
    EXPECT_EQ(viewState(d),
              "Edit | shown: Confirm Save Cancel | enabled: Save Cancel | focus: Edit | default: Confirm");
    // Both boxes are emptied, so the new password must be typed twice again and the old attempt
    // cannot be confirmed by accident.
    EXPECT_EQ(d.text(Box::Edit), "");
    EXPECT_EQ(d.text(Box::Confirm), "");
    EXPECT_TRUE(verifyPassword(st.header.Password3, "Manager"));
    EXPECT_EQ(headerWrites, 0);

    // A second attempt goes through.
    d.type(Box::Edit, "Beta");
    d.click(Button::Save);
    d.type(Box::Confirm, "BETA");
    d.click(Button::Confirm);
    EXPECT_TRUE(d.isClosed());
    EXPECT_TRUE(verifyPassword(st.header.Password3, "beta"));
    EXPECT_EQ(headerWrites, 1);
}

TEST_F(PasswordDialog, ChangedFlagOnceSetStaysForTheDialog) {
    // Leaving the edit box with a different text marks the entry changed; typing the old password back
    // before Save still goes through confirmation and stores it again.
    PasswordDialogModel d = open(Mode::Edit);
    d.type(Box::Edit, "Other");
    d.editBoxLostFocus();
    d.type(Box::Edit, "manager");
    d.click(Button::Save);
    EXPECT_TRUE(d.frameVisible(PasswordFrame::Confirm));
    d.type(Box::Confirm, "MANAGER");
    d.click(Button::Confirm);
    EXPECT_TRUE(d.isClosed());
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(verifyPassword(st.header.Password3, "Manager"));
    // One write takes place although the password is the same as before, because the changed mark
    // decides and not the final text.
    EXPECT_EQ(headerWrites, 1);
}

TEST_F(PasswordDialog, OnlyTheFirstManagerPasswordIsIntroduced) {
    EXPECT_TRUE(open(Mode::Edit).introduction().empty()) << "changing a password set before";
    st.header.Password3.clear();
    EXPECT_TRUE(open(Mode::Entry).introduction().empty());
    // The dialog is a temporary that ends with this statement, so its text is copied into a string
    // first.
    const std::string intro(open(Mode::Edit).introduction());
    EXPECT_NE(intro.find("choose the manager password (Level 3)"), std::string::npos) << intro;
}

// Without a manager password there is nothing to go back to, so both Cancel and the close box are
// refused. This must hold in the Edit frame and, after Save, in the Confirm frame; storing a
// password is the way out tested here.
TEST_F(PasswordDialog, FirstManagerPasswordCannotBeCancelled) {
    st.header.Password3.clear();
    PasswordDialogModel d = open(Mode::Edit);
    EXPECT_FALSE(d.closeBoxClicked());
    EXPECT_FALSE(d.click(Button::Cancel));
    d.type(Box::Edit, "First");
    d.click(Button::Save);
    EXPECT_FALSE(d.buttonEnabled(Button::Cancel));
    EXPECT_FALSE(d.closeBoxClicked());
    d.type(Box::Confirm, "first");
    d.click(Button::Confirm);
    EXPECT_TRUE(d.isClosed());
    EXPECT_TRUE(verifyPassword(st.header.Password3, "FIRST"));
}

TEST_F(PasswordDialog, CancelAndTheCloseBoxChangeNothing) {
    const std::string before = st.header.Password3;
    PasswordDialogModel confirming = open(Mode::Edit);
    confirming.type(Box::Edit, "Gamma");
    confirming.click(Button::Save);
    // Cancelled between Save and Confirm: the new text has been accepted for confirmation but must
    // not reach the header.
    EXPECT_TRUE(confirming.click(Button::Cancel));
    EXPECT_TRUE(confirming.isClosed());

    PasswordDialogModel entering = open(Mode::Entry);
    entering.type(Box::Enter, "Manager");
    EXPECT_TRUE(entering.closeBoxClicked());
    EXPECT_TRUE(entering.isClosed());
    EXPECT_FALSE(entering.click(Button::Enter)) << "a closed dialog takes no more clicks";

    EXPECT_EQ(st.header.Password3, before);
    // The right password was typed but not submitted, so closing the window must not grant its
    // level.
    EXPECT_EQ(st.gSecurityLevel, 0);
    EXPECT_EQ(headerWrites, 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(PasswordDialog, FailedHeaderWriteKeepsTheOldPasswordAndTheDialog) {
    writeHeader = [] { throw std::runtime_error("disk full"); };
    const std::string before = st.header.Password3;
    PasswordDialogModel d = open(Mode::Edit);
    d.type(Box::Edit, "Delta");
    d.click(Button::Save);
    d.type(Box::Confirm, "Delta");
    // The writer's exception must pass through click() to the caller, so that the failure can be
    // reported.
    EXPECT_THROW(d.click(Button::Confirm), std::runtime_error);
    // The header in memory has to match what is on disk: the new digest was not written, so the
    // old one must still be there. The dialog stays open, which leaves room for another attempt.
    EXPECT_EQ(st.header.Password3, before);
    EXPECT_FALSE(d.isClosed());
}

} // namespace
} // namespace varnek
