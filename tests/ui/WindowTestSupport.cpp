/*
 * Prepares a station folder on disk, opens the station window on it and drives acquisition for GUI
 * tests. prepareStation works through a temporary Station and Project, so its settings reach the
 * fixture's own station by way of the saved files. The acquisition helpers dereference the window,
 * so openWindow must come first; they poll the engine with the event loop running, up to a
 * timeout.
 */
#include "WindowTestSupport.h"

#include "ManagerLevel.h"
#include "model/ConfigDerivation.h"
#include "network/NetworkSettings.h"
#include "storage/PasswordDigest.h"
#include "storage/StationFiles.h"
#include "ui/widgets/SwitchButton.h"

#include <QTest>
#include <fstream>

namespace varnek::test {

QApplication& application() {
    // Created by the test program's main before any test runs.
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The dialog kinds share this one queue, so answers must be queued in the order the dialogs will
// open.
std::optional<QString> ScriptedFiles::next() {
    if (answers.empty())
        return std::nullopt;
    QString a = answers.front();
    answers.pop_front();
    return a;
}

void WindowTest::SetUp() {
    application();
}

void WindowTest::TearDown() {
    if (window) {
        window->close();
        window.reset();
    }
}

void WindowTest::prepareStation(const StationSetup& setup) {
    const StationFolder folder(home.path());
    Station st;
    RecordingMessages quiet;
    {
        // The inner scope destroys the project before the port and function keys are written to
        // the same folder.
        Project project(st, folder, quiet);
        ASSERT_TRUE(project.StartStation());
        if (setup.adjust) {
            setup.adjust(st);
            project.StoreConfigSet();
            // The default bands depend on the tach count and analysis frequency, which adjust may
            // have changed, so they are set again before the limits are saved.
            InitTachs(st);
            SetDefaultBands(st.limits.table, st.gTachCount, st.gConfig.acq.AnalysisFreq);
            project.SaveLimits();
        }
        st.header.Password3 = setup.withManagerPassword ? makeDigest(kManagerPassword, 1000) : std::string();
        st.header.SecurityLevel = setup.securityLevel;
        project.SaveHeader();
        st.stationIni.AcqWasOn = setup.acquisitionWasOn;
        st.stationIni.LimitCheckWasOn = setup.limitCheckWasOn;
        project.SaveStationIni();
        if (setup.populate)
            setup.populate(st, project);
    }
    StationSettings::inFolder(folder.path()).setValue(kNetworkPortKey, std::to_string(freeBasePort()));
    if (!setup.functionKeys.empty()) {
        std::ofstream keys(folder.functionKeyFile(), std::ios::binary);
        keys << setup.functionKeys;
    }
}

void WindowTest::openWindow() {
    UserMessages& shown = boxes ? static_cast<UserMessages&>(*boxes) : messages;
    window = std::make_unique<frmGraphics>(
        StationWindowServices{station, StationFolder(home.path()), shown, textViewer, files, clock, true, 1});
    // The boxes had to exist before the window, so their parent can only be set here.
    if (boxes)
        boxes->setParent(window.get());
    window->resize(1280, 800);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->start();
    enterStoredManagerLevel(*window);
}

bool WindowTest::waitForBlocks(int64_t blocks, int timeoutMs) {
    // Counting is relative to this call: from 40 processed blocks, a wait for 3 ends at 43. With
    // no engine yet it starts from 0.
    const int64_t start = window->engine() ? window->engine()->processedBlocks() : 0;
    return QTest::qWaitFor(
        [&] { return window->engine() && window->engine()->processedBlocks() >= start + blocks; }, timeoutMs);
}

bool WindowTest::switchAcquisitionOnAndWait(int timeoutMs) {
    auto* acq = control<SwitchButton>("cwbACQ");
    if (!acq)
        return false;
    // A click toggles the switch, so one that is already on must be left alone.
    if (!acq->isChecked())
        acq->click();
    return QTest::qWaitFor(
        [&] {
            return window->engine() && window->engine()->state() == AcquisitionEngine::State::Running &&
                   window->engine()->processedBlocks() > 2;
        },
        timeoutMs);
}

void WindowTest::switchAcquisitionOff() {
    auto* acq = control<SwitchButton>("cwbACQ");
    if (acq && acq->isChecked())
        acq->click();
    // A missing engine counts as stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->engine() || window->engine()->isIdle(); }, 10000));
}

} // namespace varnek::test
