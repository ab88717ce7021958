#pragma once
// The recorded-data display opened on a level-3 station with the demo channel names, ticked by the
// tests themselves, with the list-file dialog scripted, and a history selection picked through the
// history dialog as the operator does.

#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

namespace varnek::test {

class DisplayWindowFixture : public WindowTest {
protected:
    void openDisplayWith(const std::function<void(Station&, Project&)>& populate) {
        prepareStation(StationSetup().level(3).adjusting(nameDemoChannels).populating(populate));
        openWindow();
        window->findChild<QAction*>("mnuPlots")->trigger();
        display = window->dataDisplay();
        ASSERT_NE(display, nullptr);
        display->timer().stop(); // the tests tick it themselves
        display->setListFileChooser([this](const QString&) { return listFile; });
    }
    frmSpectrum* firstWindow() const { return display->plotWindows().front(); }
    /// Picks the history records through the history dialog, as the operator does.
    void chooseHistory() {
        display->sourceButton(1)->click();
        auto* dialog = display->findChild<frmHistory*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 3000));
        dialog->okButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return display->display().source() == kDataSourceHistory; }, 5000));
        display->tick();
    }

    QPointer<frmDisplay> display;
    std::optional<QString> listFile;
};

} // namespace varnek::test
