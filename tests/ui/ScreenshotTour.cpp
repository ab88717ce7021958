// Pictures of the station window for the documentation. Runs only when VARNEK_SCREENSHOT_DIR names a
// folder (run it under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb); otherwise skipped.

#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace varnek::test {
namespace {

class ScreenshotTour : public Screenshots<WindowTest> {
protected:
    static void machine(Station& st) {
        nameDemoChannels(st);
        for (int c = 1; c <= 7; ++c) {
            st.limits.table.limit(c, 1, HiHi, 1) = 1.6f;
            st.limits.table.limit(c, 1, Hi, 1) = 1.2f;
        }
        st.limits.table.limit(8, 1, HiHi, 1) = 4200.0f;
        st.limits.table.limit(8, 1, Hi, 1) = 3800.0f;
        st.limits.table.limit(8, 1, Lo, 1) = 600.0f;
    }
};

TEST_F(ScreenshotTour, IdleRunningAndAlarmLog) {
    prepareStation(StationSetup().level(3).adjusting(machine));
    openWindow();
    window->findChild<QLineEdit*>("txtSerialNo")->setText(QStringLiteral("P-101 / 0042"));
    window->findChild<QLineEdit*>("txtSerialNo")->clearFocus();
    save(window.get(), "station-idle.png");

    window->findChild<SwitchButton*>("cwbLC")->click();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.gLimitsPrimed; }, 5000));
    // Two channels drift above their HI limit, one above HI-HI.
    station.limits.table.limit(3, 1, Hi, 1) = 0.3f;
    station.limits.table.limit(5, 1, HiHi, 1) = 0.45f;
    station.limits.table.limit(5, 1, Hi, 1) = 0.3f;
    window->ShowLimitPointers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.header.AlarmCount >= 2; }, 5000));
    window->findChild<QPushButton*>("cmdPeakHold0")->click();
    QTest::qWait(1500);
    save(window.get(), "station-running.png");

    // A few more events of every level for the log: a limit moved across the value and back.
    struct Move {
        int channel;
        int level;
        float across;
        float back;
    };
    for (const Move& m : {Move{2, Lo, 0.9f, 0.0f}, Move{7, Hi, 0.3f, 1.2f}, Move{4, LoLo, 0.95f, 0.0f},
                          Move{1, Hi, 0.3f, 1.2f}, Move{6, HiHi, 0.3f, 1.6f}, Move{2, Lo, 0.9f, 0.0f}}) {
        const int32_t before = station.header.AlarmCount;
        station.limits.table.limit(m.channel, 1, m.level, 1) = m.across;
        ASSERT_TRUE(QTest::qWaitFor([&] { return station.header.AlarmCount > before; }, 5000));
        station.limits.table.limit(m.channel, 1, m.level, 1) = m.back;
        ASSERT_TRUE(waitForBlocks(2));
    }
    switchAcquisitionOff();
    window->findChild<QAction*>("mnuAlarmLog")->trigger();
    ASSERT_NE(window->alarmLogViewer(), nullptr);
    save(window->alarmLogViewer(), "alarm-log.png");
}

TEST_F(ScreenshotTour, SmallScreens) {
    prepareStation(StationSetup().level(3).populating([](Station& st, Project& project) {
        machine(st);
        project.StoreConfigSet();
        st.displayPrefs.MachineName = "Pump P-101 Cooling W";
        project.SaveDisplayPrefs();
    }));
    openWindow();
    // A 1280 x 720 screen under its title bar, and a 1024 wide one.
    window->resize(1280, 690);
    save(window.get(), "station-1280x720.png");
    window->resize(1024, 690);
    save(window.get(), "station-1024.png");
}

} // namespace
} // namespace varnek::test
