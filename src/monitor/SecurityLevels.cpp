#include "monitor/SecurityLevels.h"

#include "monitor/Permissions.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

std::string levelCaption(int level) {
    return "Level " + std::to_string(level);
}

std::string_view levelToolTip(int level) {
    switch (level) {
    case 0:
    case 1:
        return "Operator User Level";
    case 2:
        return "Technician User Level";
    case 3:
        return "Manager User Level";
    default:
        return {};
    }
}

SecurityLevels::SecurityLevels(Station& station, SecurityHost& host, UserMessages& messages)
    : st_(station), host_(host), messages_(messages) {}

int16_t SecurityLevels::levelClicked(int16_t level) {
    if (level < kLowestSecurityLevel || level > kManagerLevel)
        throw std::out_of_range("A security level is 0 to 3");
    const int16_t old = st_.gSecurityLevel;
    if (blockingWindowOpen()) {
        messages_.information(std::string(kCloseWindowsForLevelMessage));
        host_.selectLevelButton(old);
        return old;
    }
    if (level > old && !askForManagerLevel()) {
        st_.gSecurityLevel = old;
        host_.selectLevelButton(old);
        return old;
    }
    st_.gSecurityLevel = level;
    host_.ApplySecurityLevel(level);
    st_.header.SecurityLevel = level;
    host_.SaveHeader();
    return level;
}

void SecurityLevels::changePasswords() {
    PasswordDialogModel d = dialog(PasswordDialogMode::Edit);
    host_.showPasswordDialog(d);
    // Only the manager may change the passwords: the new manager password was just given.
    if (st_.gSecurityLevel == kManagerLevel || managerPasswordGiven())
        rememberManagerPassword();
}

void SecurityLevels::askForManagerPassword() {
    st_.header.Password2.clear();
    st_.header.Password3.clear();
    PasswordDialogModel d = dialog(PasswordDialogMode::Edit);
    host_.showPasswordDialog(d);
    // Whoever sets the first manager password is the manager.
    rememberManagerPassword();
}

bool SecurityLevels::managerPasswordGiven() const {
    return !st_.header.Password3.empty() && st_.header.Password3 == managerPasswordGiven_;
}

void SecurityLevels::rememberManagerPassword() {
    managerPasswordGiven_ = st_.header.Password3;
}

void SecurityLevels::InitSecurity() {
    int16_t& stored = st_.header.SecurityLevel;
    if (st_.header.Password3.empty()) {
        askForManagerPassword();
        // The dialog promises that the password just chosen raises the station to Level 3.
        if (managerPasswordGiven())
            stored = kManagerLevel;
    }
    if (stored < kLowestSecurityLevel || stored > kManagerLevel)
        stored = kManagerLevel;
    st_.gSecurityLevel = stored;
    projectOpened(stored);
}

void SecurityLevels::projectOpened(int16_t storedLevel) {
    if (storedLevel < kManagerLevel || managerPasswordGiven()) {
        // Selecting the button runs its level change with the level in force: applied, no password.
        st_.gSecurityLevel = storedLevel;
        host_.selectLevelButton(storedLevel);
        levelClicked(storedLevel);
        return;
    }
    // The header keeps the stored level: the next opening with the password given restores it.
    const int16_t level = kManagerLevel - 1;
    st_.gSecurityLevel = level;
    host_.selectLevelButton(level);
    host_.ApplySecurityLevel(level);
}

bool SecurityLevels::blockingWindowOpen() const {
    return std::ranges::any_of(kLevelChangeBlockingWindows,
                               [this](std::string_view name) { return host_.isWindowOpen(name); });
}

bool SecurityLevels::askForManagerLevel() {
    // Only the manager level accepts a raise: a level-2 password closes the dialog at level 2, which
    // is not enough.
    struct EntryMode {
        bool& flag;
        explicit EntryMode(bool& f) : flag(f) { flag = true; }
        ~EntryMode() { flag = false; }
    } entryMode(st_.gPasswordEntryMode);
    PasswordDialogModel d = dialog(PasswordDialogMode::Entry);
    host_.showPasswordDialog(d);
    if (st_.gSecurityLevel != kManagerLevel)
        return false;
    rememberManagerPassword();
    return true;
}

PasswordDialogModel SecurityLevels::dialog(PasswordDialogMode mode) {
    return PasswordDialogModel(mode, st_, messages_, [this] { host_.SaveHeader(); });
}

} // namespace varnek
