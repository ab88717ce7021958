#pragma once
// The "Project Password" dialog (frmPassChange) without its widgets: which frame, button and box is
// visible, enabled, default or focused, what the boxes hold, and what Enter, Save, Confirm and Cancel do.
// The window is a thin view: it forwards every key, text change, focus loss and click to the model,
// then reads the whole state back and shows it; it closes itself once isClosed() is true.
//
// Entry mode asks for a password to raise the level: a match with Password2 sets gSecurityLevel to 2,
// a match with Password3 or a master password sets it to 3; the level change reads it afterwards.
// Edit mode sets a new manager password (Password3) in two steps, Save then Confirm, and writes the
// project header.
//
// Passwords are compared in upper case and held as digests: the header's Password2/Password3 and the
// station's master passwords are checked with verifyPassword, a new manager password is stored as
// makeDigest of its text. An empty stored password matches nothing, so an empty entry never grants a
// level. The clear text lives only in the boxes and the pending password while the dialog is open.

#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/PasswordDigest.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

enum class PasswordDialogMode { Entry, Edit };

/// The three frames at the same place, one visible at a time.
enum class PasswordFrame { Enter, Confirm, Edit }; // frameEnter, frameConfirm, frameEdit
/// The password box of each frame.
enum class PasswordBox { Enter, Confirm, Edit };            // txtL3e, txtL3c, txtL3
enum class PasswordButton { Enter, Confirm, Save, Cancel }; // cmdEnter, cmdConfirm, cmdSave, cmdCancel

// Texts of the dialog.
inline constexpr std::string_view kPasswordDialogCaption = "Project Password";
inline constexpr char kPasswordMaskChar = '*';
std::string_view frameCaption(PasswordFrame frame);
std::string_view boxLabel(PasswordBox box);
std::string_view buttonCaption(PasswordButton button);

// Messages of the dialog (information boxes).
inline constexpr std::string_view kInvalidPasswordMessage = "Invalid PassWord";
inline constexpr std::string_view kPasswordMustBeSetMessage =
    "Initializing Varnek Project.\r\nLevel 3 PassWord Must Be Set.";
inline constexpr std::string_view kPasswordMismatchMessage = "Level 3 PassWord Does Not Match";
inline constexpr std::string_view kNoChangesMadeMessage = "No Changes Made";
/// Shown above the edit frame while the project has no manager password yet (first start).
inline constexpr std::string_view kChoosingManagerPasswordText =
    "First start: choose the manager password (Level 3).\n"
    "It raises the station to Level 3, which alone may change the\n"
    "configuration, limits and passwords. Type it, Save, then type it\n"
    "again and Confirm. Keep it safe: it cannot be recovered.";

class PasswordDialogModel {
public:
    /// Writes the project header (Project::SaveHeader); may throw.
    using HeaderWriter = std::function<void()>;

    /// Opens the dialog: pending password empty, changed flag clear, the mode's frame and buttons
    /// shown, Enter/Save/Confirm disabled, Cancel disabled when Password3 is empty, the focus in the
    /// mode's box. `digestIterations` is the work of a new manager password's digest.
    PasswordDialogModel(PasswordDialogMode mode, Station& station, UserMessages& messages,
                        HeaderWriter saveHeader, int digestIterations = kDigestIterations);

    // --- state for the view ------------------------------------------------------------------
    PasswordDialogMode mode() const { return mode_; }
    bool isClosed() const { return closed_; }
    bool frameVisible(PasswordFrame frame) const;
    bool buttonVisible(PasswordButton button) const;
    bool buttonEnabled(PasswordButton button) const;
    /// The button Return runs when no box has its own (none until a key is typed).
    std::optional<PasswordButton> defaultButton() const { return defaultButton_; }
    PasswordBox focus() const { return focus_; }
    /// The focused box's whole text is to be selected (after a wrong password).
    bool focusTextSelected() const { return selectAll_; }
    const std::string& text(PasswordBox box) const;
    /// The changed flag: the edit box's entry has differed from Password3 since the dialog opened.
    bool changed() const { return changed_; }
    /// What the operator is doing, above the frames: kChoosingManagerPasswordText while the project has
    /// no manager password yet, else empty.
    std::string_view introduction() const {
        return choosingFirstPassword_ ? kChoosingManagerPasswordText : std::string_view();
    }

    // --- events from the view ----------------------------------------------------------------
    /// A key pressed in `box` (before its text changes): the first one enables the box's button and
    /// makes it the default button.
    void keyPressed(PasswordBox box);
    /// The text of `box` is now `text`.
    void setText(PasswordBox box, std::string text);
    /// Types `text` into `box`: a key press, then the new text.
    void type(PasswordBox box, std::string text);
    /// Return in `box`: a key press, then the box's button runs.
    void returnPressed(PasswordBox box);
    /// The edit box txtL3 lost the focus: the pending password and the changed flag follow its text.
    void editBoxLostFocus();
    /// A click on `button`; a hidden or disabled button does nothing (returns false).
    bool click(PasswordButton button);
    /// The window's close box: Cancel when Cancel is enabled, otherwise refused (returns false), so a
    /// project without a manager password keeps the dialog until one is set.
    bool closeBoxClicked();

private:
    static constexpr std::size_t index(PasswordBox box) { return static_cast<std::size_t>(box); }
    static PasswordFrame frameOf(PasswordBox box);
    static PasswordButton buttonOf(PasswordBox box);
    void Enter();
    void Save();
    void Confirm();
    void Cancel();
    void showFrame(PasswordFrame frame);
    void enable(PasswordButton button, bool on);
    void setFocus(PasswordBox box, bool selectAll = false);
    bool differsFromManagerPassword(std::string_view entered) const;
    void inform(std::string_view text);

    PasswordDialogMode mode_;
    Station& st_;
    UserMessages& messages_;
    HeaderWriter saveHeader_;
    int digestIterations_;

    PasswordFrame frame_;
    std::array<bool, 4> enabled_{};      // by PasswordButton
    std::array<std::string, 3> texts_{}; // by PasswordBox
    std::optional<PasswordButton> defaultButton_;
    PasswordBox focus_;
    bool selectAll_ = false;
    std::string pending_; // upper-case new manager password awaiting confirmation
    bool changed_ = false;
    bool closed_ = false;
    bool choosingFirstPassword_ = false;
};

} // namespace varnek
