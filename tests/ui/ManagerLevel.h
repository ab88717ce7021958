#pragma once
// The prepared projects are stored at level 3, which a start does not grant by itself: the test gives
// the manager password through the level button, as the operator does after every start.

#include "WindowTestSupport.h"
#include "ui/dialogs/frmPassChange.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace varnek::test {

/// Raises `window` to level 3 when its project is stored at level 3 and opened lower.
inline void enterStoredManagerLevel(frmGraphics& window) {
    const Station& st = window.station();
    if (st.header.SecurityLevel != 3 || st.gSecurityLevel == 3 || st.header.Password3.empty())
        return;
    whenModal<frmPassChange>([](frmPassChange* dialog) {
        QTest::keyClicks(dialog->box(PasswordBox::Enter), QString::fromLatin1(kManagerPassword));
        dialog->button(PasswordButton::Enter)->click();
    });
    window.findChild<QRadioButton*>(QStringLiteral("optLevel3"))->click();
    EXPECT_EQ(st.gSecurityLevel, 3) << "the manager password of the prepared project";
    // The keyboard goes back to the window, where the start left it.
    if (window.isVisible()) {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

} // namespace varnek::test
