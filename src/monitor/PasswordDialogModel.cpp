/*
 * Drives the password dialog as a small state machine that a view sends events to and reads back.
 * Return and the close box both go through click(), which ignores hidden or disabled buttons and
 * then runs the matching handler. Entry mode ends in Enter(), which sets the station's security
 * level; Edit mode goes from Save() to Confirm(), which share pending_ and changed_, and ends by
 * saving the header. Once closed_ is set, no frame or button is visible, so later keys and clicks
 * do nothing.
 */
#include "monitor/PasswordDialogModel.h"

#include "monitor/MasterPasswords.h"
#include "monitor/Permissions.h"

#include <utility>

namespace varnek {

std::string_view frameCaption(PasswordFrame frame) {
    switch (frame) {
    case PasswordFrame::Enter:
        return "Enter Password";
    case PasswordFrame::Confirm:
        return "Confirm Password";
    case PasswordFrame::Edit:
        return "Edit Password";
    }
    return {};
}

std::string_view boxLabel(PasswordBox box) {
    // The entry and confirmation labels have two spaces before "(Manager)", the edit label one.
    switch (box) {
    case PasswordBox::Enter:
    case PasswordBox::Confirm:
        return "Level 3  (Manager):";
    case PasswordBox::Edit:
        return "Level 3 (Manager):";
    }
    return {};
}

std::string_view buttonCaption(PasswordButton button) {
    switch (button) {
    case PasswordButton::Enter:
        return "&Enter";
    case PasswordButton::Confirm:
        return "Confirm";
    case PasswordButton::Save:
        return "&Save";
    case PasswordButton::Cancel:
        return "&Cancel";
    }
    return {};
}

// station and messages are kept as references, so both must outlive the model.
PasswordDialogModel::PasswordDialogModel(PasswordDialogMode mode, Station& station, UserMessages& messages,
                                         HeaderWriter saveHeader, int digestIterations)
    : mode_(mode), st_(station), messages_(messages), saveHeader_(std::move(saveHeader)),
      digestIterations_(digestIterations),
      frame_(mode == PasswordDialogMode::Entry ? PasswordFrame::Enter : PasswordFrame::Edit),
      focus_(mode == PasswordDialogMode::Entry ? PasswordBox::Enter : PasswordBox::Edit) {
    // Without a manager password there is nothing to fall back to: the dialog must set one.
    enable(PasswordButton::Cancel, !st_.header.Password3.empty());
    // Taken once at opening, so the introduction does not change when Confirm() stores the first
    // password.
    choosingFirstPassword_ = mode_ == PasswordDialogMode::Edit && st_.header.Password3.empty();
}

bool PasswordDialogModel::frameVisible(PasswordFrame frame) const {
    return !closed_ && frame == frame_;
}

bool PasswordDialogModel::buttonVisible(PasswordButton button) const {
    if (closed_)
        return false;
    // Visibility follows the mode, not the frame: in Edit mode Save and Confirm are both visible
    // throughout, and the enabled flags decide which of them can run.
    switch (button) {
    case PasswordButton::Enter:
        return mode_ == PasswordDialogMode::Entry;
    case PasswordButton::Confirm:
    case PasswordButton::Save:
        return mode_ == PasswordDialogMode::Edit;
    case PasswordButton::Cancel:
        return true;
    }
    return false;
}

bool PasswordDialogModel::buttonEnabled(PasswordButton button) const {
    return enabled_[static_cast<std::size_t>(button)];
}

const std::string& PasswordDialogModel::text(PasswordBox box) const {
    return texts_[index(box)];
}

PasswordFrame PasswordDialogModel::frameOf(PasswordBox box) {
    switch (box) {
    case PasswordBox::Enter:
        return PasswordFrame::Enter;
    case PasswordBox::Confirm:
        return PasswordFrame::Confirm;
    case PasswordBox::Edit:
        return PasswordFrame::Edit;
    }
    return PasswordFrame::Enter;
}

PasswordButton PasswordDialogModel::buttonOf(PasswordBox box) {
    switch (box) {
    case PasswordBox::Enter:
        return PasswordButton::Enter;
    case PasswordBox::Confirm:
        return PasswordButton::Confirm;
    case PasswordBox::Edit:
        return PasswordButton::Save;
    }
    return PasswordButton::Cancel;
}

void PasswordDialogModel::keyPressed(PasswordBox box) {
    // Keys reach only the box of the visible frame.
    if (!frameVisible(frameOf(box)))
        return;
    enable(buttonOf(box), true);
    defaultButton_ = buttonOf(box);
}

void PasswordDialogModel::setText(PasswordBox box, std::string text) {
    // Unlike a key press, new text is accepted for a box whose frame is hidden, and it enables no
    // button.
    if (closed_)
        return;
    texts_[index(box)] = std::move(text);
    // New text ends the request to select everything; otherwise a view reading the state back
    // would keep selecting what is being typed.
    selectAll_ = false;
}

void PasswordDialogModel::type(PasswordBox box, std::string text) {
    keyPressed(box);
    setText(box, std::move(text));
}

void PasswordDialogModel::returnPressed(PasswordBox box) {
    if (!frameVisible(frameOf(box)))
        return;
    // Return in an untouched box still has to reach the handler, and click() would refuse the
    // button while it is disabled.
    keyPressed(box);
    click(buttonOf(box));
}

void PasswordDialogModel::editBoxLostFocus() {
    if (closed_ || mode_ != PasswordDialogMode::Edit)
        return;
    pending_ = passwordUpper(text(PasswordBox::Edit));
    // The flag is set here but not cleared: after a different password was left in the box, typing
    // the old one back still takes Save() to the confirm frame.
    if (differsFromManagerPassword(pending_))
        changed_ = true;
}

bool PasswordDialogModel::click(PasswordButton button) {
    // True means that the handler ran, not that the dialog closed: a wrong password also returns
    // true.
    if (!buttonVisible(button) || !buttonEnabled(button))
        return false;
    switch (button) {
    case PasswordButton::Enter:
        Enter();
        break;
    case PasswordButton::Confirm:
        Confirm();
        break;
    case PasswordButton::Save:
        Save();
        break;
    case PasswordButton::Cancel:
        Cancel();
        break;
    }
    return true;
}

bool PasswordDialogModel::closeBoxClicked() {
    return click(PasswordButton::Cancel);
}

void PasswordDialogModel::Enter() {
    const std::string entry = passwordUpper(text(PasswordBox::Enter));
    const ProjectHeader& h = st_.header;
    // Password2 is tried first, so an entry that matches both project passwords gives level 2.
    if (verifyPassword(h.Password2, entry)) {
        // The raise accepts only the manager level, so this closes the dialog without raising.
        st_.gSecurityLevel = 2;
        closed_ = true;
    } else if (verifyPassword(h.Password3, entry) || matchesMasterPassword(st_.gMasterPasswords, entry)) {
        st_.gSecurityLevel = kManagerLevel;
        closed_ = true;
    } else {
        // The dialog stays open and the typed text stays in the box, marked for selection so that
        // typing replaces it.
        inform(kInvalidPasswordMessage);
        setFocus(PasswordBox::Enter, true);
    }
}

void PasswordDialogModel::Save() {
    // Return runs Save() without a call to editBoxLostFocus(), so the pending password and the
    // flag are brought up to date here as well.
    pending_ = passwordUpper(text(PasswordBox::Edit));
    if (differsFromManagerPassword(pending_))
        changed_ = true;
    if (pending_.empty()) {
        inform(kPasswordMustBeSetMessage);
        setFocus(PasswordBox::Edit);
    } else if (changed_) {
        showFrame(PasswordFrame::Confirm);
        // Save remains visible beside the confirm frame, so it has to be disabled here; Confirm is
        // ready without a key press.
        enable(PasswordButton::Save, false);
        enable(PasswordButton::Confirm, true);
        setFocus(PasswordBox::Confirm);
    } else {
        inform(kNoChangesMadeMessage);
        closed_ = true;
    }
}

void PasswordDialogModel::Confirm() {
    // Both sides are converted to upper case, so "Abc1" confirmed as "aBC1" matches.
    if (passwordUpper(text(PasswordBox::Confirm)) != passwordUpper(text(PasswordBox::Edit))) {
        inform(kPasswordMismatchMessage);
        showFrame(PasswordFrame::Edit);
        enable(PasswordButton::Confirm, false);
        enable(PasswordButton::Save, true);
        // Either entry could hold the typing error, so both are dropped; the next Save()
        // overwrites pending_.
        texts_[index(PasswordBox::Confirm)].clear();
        texts_[index(PasswordBox::Edit)].clear();
        setFocus(PasswordBox::Edit);
        return;
    }
    std::string& stored = st_.header.Password3;
    // saveHeader_ takes no argument, so the new digest must be in the header before the call; this
    // copy lets the catch block put the old one back.
    const std::string previous = stored;
    if (changed_)
        stored = makeDigest(pending_, digestIterations_);
    else
        inform(kNoChangesMadeMessage);
    try {
        saveHeader_();
    } catch (...) {
        // The new password counts only once it is on disk; the dialog stays open for another try.
        stored = previous;
        throw;
    }
    closed_ = true;
}

void PasswordDialogModel::Cancel() {
    closed_ = true;
}

void PasswordDialogModel::showFrame(PasswordFrame frame) {
    frame_ = frame;
}

void PasswordDialogModel::enable(PasswordButton button, bool on) {
    enabled_[static_cast<std::size_t>(button)] = on;
}

void PasswordDialogModel::setFocus(PasswordBox box, bool selectAll) {
    focus_ = box;
    // Callers that leave selectAll out also cancel an earlier request to select the text.
    selectAll_ = selectAll;
}

bool PasswordDialogModel::differsFromManagerPassword(std::string_view entered) const {
    const std::string& stored = st_.header.Password3;
    // With nothing stored, a non-empty entry counts as a change and an empty one does not; Save()
    // turns the empty one away with its own message.
    if (stored.empty())
        return !entered.empty();
    // The header holds a digest, so the entry has to be verified against it; comparing the two
    // strings would not tell whether they are the same password.
    return !verifyPassword(stored, entered);
}

void PasswordDialogModel::inform(std::string_view text) {
    messages_.information(std::string(text));
}

} // namespace varnek
