#pragma once
// Steps of the display window tests: opening the recorded-data display from the station window, and
// choosing the stored records in the history dialog as the operator does.

#include "ui/dialogs/frmHistory.h"
#include "ui/main/frmGraphics.h"
#include "ui/plots/frmDisplay.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace varnek::test {

/// "&Plots...": the display, with its timer stopped so that the test ticks it.
inline void openDataDisplay(frmGraphics& window, QPointer<frmDisplay>& display) {
    window.findChild<QAction*>("mnuPlots")->trigger();
    display = window.dataDisplay();
    ASSERT_NE(display, nullptr);
    display->timer().stop();
}

/// The history source with the dialog's proposed range, then one tick.
inline void chooseHistoryRecords(frmDisplay& display) {
    display.sourceButton(1)->click();
    auto* dialog = display.findChild<frmHistory*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 3000));
    dialog->okButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.display().source() == kDataSourceHistory; }, 5000));
    display.tick();
}

} // namespace varnek::test
