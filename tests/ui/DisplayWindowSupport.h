#pragma once
// The recorded-data display opened on a level-3 station with the demo channel names, ticked by the
// tests themselves, with the list-file dialog scripted, and a history selection picked through the
// history dialog as the operator does.

#include "DisplayTestSupport.h"
#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "ui/plots/frmSpectrum.h"

#include <functional>
#include <optional>

namespace varnek::test {

class DisplayWindowFixture : public WindowTest {
protected:
    void openDisplayWith(const std::function<void(Station&, Project&)>& populate) {
        prepareStation(StationSetup().level(3).adjusting(nameDemoChannels).populating(populate));
        openWindow();
        ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
        display->setListFileChooser([this](const QString&) { return listFile; });
    }
    frmSpectrum* firstWindow() const { return display->plotWindows().front(); }
    /// Picks the history records through the history dialog, as the operator does.
    void chooseHistory() { chooseHistoryRecords(*display); }

    QPointer<frmDisplay> display;
    std::optional<QString> listFile;
};

} // namespace varnek::test
