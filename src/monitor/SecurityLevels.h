#pragma once
// The security level in force and how it changes: the level buttons of the main window, the password
// dialog that a raise needs, the "Change PassWord" menu entry and the security step of a project load.
// The main window implements SecurityHost (its widgets); everything else happens here, so the rules
// are tested without a screen.
//
// Wiring to the project load: Project's load calls ProjectView::askForManagerPassword when the project
// has no manager password and then ProjectView::selectSecurityLevel(level); a window's view forwards them
// to askForManagerPassword() and levelClicked(level). InitSecurity() is the same step in one call for
// hosts that load a project some other way.

#include "model/Station.h"
#include "model/UserMessages.h"
#include "monitor/PasswordDialogModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr int kSecurityLevelCount = 4;
/// The level buttons stand from the top down in this order.
inline constexpr std::array<int16_t, kSecurityLevelCount> kLevelButtonOrder{3, 2, 1, 0};

/// "Level 0" .. "Level 3".
std::string levelCaption(int level);
/// "Operator User Level" (0 and 1), "Technician User Level" (2), "Manager User Level" (3).
std::string_view levelToolTip(int level);

/// The windows that must be closed before the level may change.
inline constexpr std::array<std::string_view, 10> kLevelChangeBlockingWindows{
    "frmDisplay", "frmHistory",    "frmSpectrum",   "frmExport",     "frmViewALog",
    "frmConfig",  "frmStatistics", "frmEditLimits", "frmPassChange", "frmSelectBins"};

inline constexpr std::string_view kCloseWindowsForLevelMessage =
    "All Other Varnek Windows Must Be Closed Before Changing Security Level.";

/// What the level change needs from the main window.
class SecurityHost {
public:
    virtual ~SecurityHost() = default;
    /// Whether the window of that name (one of kLevelChangeBlockingWindows) is open.
    virtual bool isWindowOpen(std::string_view windowName) const = 0;
    /// Shows the button of `level` as selected without running a level change.
    virtual void selectLevelButton(int16_t level) = 0;
    /// Shows the password dialog modally for `dialog` and returns once dialog.isClosed() (or the window
    /// went away some other way: the model's state then simply counts as cancelled).
    virtual void showPasswordDialog(PasswordDialogModel& dialog) = 0;
    /// Enables the menus, buttons and gauge pointers for `level` (Permissions.h); does not change
    /// gSecurityLevel.
    virtual void ApplySecurityLevel(int16_t level) = 0;
    /// Writes the project header (Project::SaveHeader); may throw.
    virtual void SaveHeader() = 0;
};

class SecurityLevels {
public:
    SecurityLevels(Station& station, SecurityHost& host, UserMessages& messages);

    /// The Click of level button `level` (0..3). Lowering, or clicking the level in force, is free;
    /// raising needs the manager password (or a master password) in the dialog, and is refused while
    /// another analysis window is open. The accepted level is applied and stored in the header.
    /// Returns the level in force afterwards. Throws std::out_of_range for a level outside 0..3.
    int16_t levelClicked(int16_t level);

    /// The "Change &PassWord" menu entry: the password dialog in edit mode.
    void changePasswords();

    /// A project without a manager password: Password2 and Password3 are emptied and the dialog opens in
    /// edit mode, without Cancel, so the operator sets one.
    void askForManagerPassword();

    /// The security step of a project load: asks for a manager password when there is none, then puts
    /// the stored level in force (a stored level outside 0..3 counts as 3), selects its button and runs
    /// its level change, which applies it and writes the header.
    void InitSecurity();

    /// The security step of a project load once the stored level is in gSecurityLevel: selects the
    /// level's button and runs its level change with the level in force (applied, header written).
    /// A start or an opening never grants the manager level by itself: a stored level 3 opens at level
    /// 2 unless this project's manager password was given in this run (entered for a raise, or set when
    /// the project had none). The stored level is kept in the header for an opening where it was.
    void projectOpened(int16_t storedLevel);

    /// The manager password of the open project was given in this run.
    bool managerPasswordGiven() const;

private:
    bool blockingWindowOpen() const;
    bool askForManagerLevel();
    PasswordDialogModel dialog(PasswordDialogMode mode);

    void rememberManagerPassword();

    Station& st_;
    SecurityHost& host_;
    UserMessages& messages_;
    /// The stored manager password (its digest) that was given in this run; empty: none.
    std::string managerPasswordGiven_;
};

} // namespace varnek
