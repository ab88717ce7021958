// The "Digital I/O Configuration" dialog and the DIO frame of the main window.

#include "WindowTestSupport.h"
#include "storage/LimitsFile.h"
#include "ui/dialogs/frmDioConfig.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace varnek::test {
namespace {

// The dialog's script is registered before the menu action is triggered, because the dialog is
// modal and is worked through while trigger() is still running. The checks after the trigger
// therefore see what Save left in the station.
TEST_F(WindowTest, DigitalIoConfigurationSavesItsCopyAndTheFrameShowsTheEnabledChannels) {
    prepareStation(StationSetup().level(3));
    openWindow();
    // The switch toggles, so the click below enables channel 1 only if it starts disabled.
    ASSERT_FALSE(station.limits.dio.DioEnabled[0]);
    whenModal<frmDioConfig>([](frmDioConfig* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Digital I/O Configuration"));
        // The dialog counts channels from 1 and DioConfig from 0: enableSwitch(1) is checked as
        // DioEnabled[0], directionButton(2) as IsInput[1].
        dialog->enableSwitch(1)->click();
        // Channel 3's condition: none -> HI-HI -> HI.
        dialog->alarmButton(1, 3)->click();
        dialog->alarmButton(1, 3)->click();
        EXPECT_EQ(dialog->alarmButton(1, 3)->text(), QStringLiteral("2"));
        dialog->enableSwitch(2)->click();
        dialog->directionButton(2)->click(); // an input
        // An input offers an action list in place of the alarm buttons; the list's index is stored
        // as it is, here 4.
        EXPECT_TRUE(dialog->actionList(2)->isVisible());
        EXPECT_FALSE(dialog->alarmButton(2, 1)->isVisible());
        dialog->actionList(2)->setCurrentIndex(4);
        dialog->modelList()->setCurrentIndex(1);
        dialog->saveButton()->click();
    });
    window->findChild<QAction*>("mnuDigitalIo")->trigger();
    const DioConfig& dio = station.limits.dio;
    EXPECT_TRUE(dio.DioEnabled[0]);
    // One character per channel: the third is channel 3's condition after two clicks, the first
    // two were left at 0.
    EXPECT_EQ(dio.AlarmMap[0].substr(0, 3), "002");
    EXPECT_EQ(dio.IsInput[1], 1);
    EXPECT_EQ(dio.InputAction[1], 4);
    EXPECT_EQ(dio.RelayModel, 1);
    // Written with the limits.
    const LimitsLoad stored = readLimits(home.path() / "VARNEK.vnk4");
    EXPECT_EQ(stored.limits.dio, dio);

    auto* button1 = window->findChild<QToolButton*>("cmdDio1");
    // Channel 1 is enabled by now, yet its button stays hidden until the relays are switched on.
    EXPECT_FALSE(button1->isVisible());
    window->findChild<SwitchButton*>("cwbRelays")->click();
    EXPECT_TRUE(station.gRelaysOn);
    EXPECT_TRUE(button1->isVisible());
    // The dialog's script enabled only channels 1 and 2, so the relay switch must not bring up a
    // third button.
    EXPECT_FALSE(window->findChild<QToolButton*>("cmdDio3")->isVisible());
}

TEST_F(WindowTest, CancelLeavesTheRelaySettingsAlone) {
    prepareStation(StationSetup().level(3));
    openWindow();
    // A copy, not a reference as in the test above; a reference would compare the station's
    // settings with themselves.
    const DioConfig before = station.limits.dio;
    whenModal<frmDioConfig>([](frmDioConfig* dialog) {
        dialog->enableSwitch(1)->click();
        dialog->reject();
    });
    window->findChild<QAction*>("mnuDigitalIo")->trigger();
    EXPECT_EQ(station.limits.dio, before);
}

} // namespace
} // namespace varnek::test
