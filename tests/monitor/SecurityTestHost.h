#pragma once
// A main window stand-in for the security tests: records what the level change asked of it and plays
// a scripted operator in the password dialog.

#include "model/Station.h"
#include "monitor/PasswordDialogModel.h"
#include "monitor/SecurityLevels.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varnek::test {

/// What the operator does in one password dialog.
using DialogScript = std::function<void(PasswordDialogModel&)>;

/// Types `password` and clicks Enter; gives up with Cancel when the dialog stays open.
inline DialogScript enterPassword(std::string password) {
    return [password](PasswordDialogModel& d) {
        d.type(PasswordBox::Enter, password);
        d.click(PasswordButton::Enter);
        if (!d.isClosed())
            d.click(PasswordButton::Cancel);
    };
}

/// Types `password` in the edit box, Save, the same again in the confirmation box, Confirm.
inline DialogScript setManagerPassword(std::string password) {
    return [password](PasswordDialogModel& d) {
        d.type(PasswordBox::Edit, password);
        d.editBoxLostFocus();
        d.click(PasswordButton::Save);
        d.type(PasswordBox::Confirm, password);
        d.click(PasswordButton::Confirm);
    };
}

struct ScriptedHost : SecurityHost {
    explicit ScriptedHost(const Station& s) : station(s) {}

    const Station& station;
    std::set<std::string, std::less<>> openWindows;
    std::vector<DialogScript> scripts; // one per dialog, in order
    std::vector<int16_t> selectedButtons;
    std::vector<int16_t> applied;
    std::vector<PasswordDialogMode> dialogs; // modes of the dialogs shown
    std::vector<bool> cancelAtOpen;          // Cancel enabled when each dialog opened
    std::vector<bool> entryFlagInDialog;     // gPasswordEntryMode while each dialog was open
    std::vector<int16_t> storedLevelAtWrite; // header SecurityLevel at each header write
    std::function<void()> writeHeader;       // the real write, when a project is behind

    bool isWindowOpen(std::string_view name) const override { return openWindows.contains(name); }
    void selectLevelButton(int16_t level) override { selectedButtons.push_back(level); }
    void ApplySecurityLevel(int16_t level) override { applied.push_back(level); }
    void SaveHeader() override {
        storedLevelAtWrite.push_back(station.header.SecurityLevel);
        if (writeHeader)
            writeHeader();
    }
    void showPasswordDialog(PasswordDialogModel& d) override {
        dialogs.push_back(d.mode());
        cancelAtOpen.push_back(d.buttonEnabled(PasswordButton::Cancel));
        entryFlagInDialog.push_back(station.gPasswordEntryMode);
        const std::size_t n = dialogs.size() - 1;
        if (n < scripts.size())
            scripts[n](d);
    }
};

} // namespace varnek::test
