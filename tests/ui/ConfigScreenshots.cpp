// Pictures of the configuration dialogs for the documentation. Runs only when VARNEK_SCREENSHOT_DIR
// names a folder (run it under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb); otherwise
// skipped.

#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "ui/dialogs/frmConfig.h"
#include "ui/dialogs/frmDisplayPrefs.h"
#include "ui/dialogs/frmEditLimits.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace varnek::test {
namespace {

// Opens three dialogs from the main window's menu actions, one after another, and saves a picture
// of each state worth showing. The station is prepared with demo names and limits before the
// window opens. Each dialog is then opened, put on the wanted tab or cell, saved and closed before
// the next one.
class ConfigScreenshots : public Screenshots<WindowTest> {
protected:
    // Triggers the action by object name, then looks up the dialog by type among the window's
    // direct children, so the action must return while the dialog is still open. A missing dialog
    // is recorded with EXPECT, since ASSERT cannot be used in a function returning a value; the
    // caller's ASSERT on the null result ends the test.
    template <typename Dialog> Dialog* open(const char* menuItem) {
        window->findChild<QAction*>(QString::fromLatin1(menuItem))->trigger();
        auto* dialog = window->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }
    static void machine(Station& st) {
        nameDemoChannels(st);
        for (int c = 1; c <= 7; ++c) {
            st.limits.table.limit(c, 1, HiHi, 1) = 1.6f;
            st.limits.table.limit(c, 1, Hi, 1) = 1.2f;
            st.limits.table.limit(c, 3, Hi, 1) = 0.8f;
        }
    }
};

TEST_F(ConfigScreenshots, TheThreeDialogs) {
    prepareStation(StationSetup().level(3).adjusting(machine));
    openWindow();

    auto* config = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(config, nullptr);
    save(config, "config-acquisition.png");
    config->tabs()->setCurrentIndex(frmConfig::ChannelTab);
    // Rows and columns count from zero, so this is the first row's third cell.
    config->channelGrid()->setCurrentCell(0, 2);
    save(config, "config-channels.png");
    config->tabs()->setCurrentIndex(frmConfig::BandTab);
    save(config, "config-bands.png");
    config->tabs()->setCurrentIndex(frmConfig::StorageTab);
    save(config, "config-storage.png");
    config->close();

    auto* limits = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(limits, nullptr);
    limits->grid()->setCurrentCell(0, 5);
    save(limits, "config-limits.png");
    limits->close();

    auto* prefs = open<frmDisplayPrefs>("mnuDisplayPrefs");
    ASSERT_NE(prefs, nullptr);
    prefs->machineNameBox()->setText(QStringLiteral("Boiler Feed Pump 2"));
    save(prefs, "config-display-preferences.png");
    prefs->close();
}

} // namespace
} // namespace varnek::test
