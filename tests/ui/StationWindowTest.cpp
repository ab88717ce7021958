// The station window as an operator uses it: switches, gauges, alarms, levels, keys and the project
// commands, on a temporary station folder with the simulated front end.

#include "ManagerLevel.h"
#include "WindowTestSupport.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "monitor/AlarmEvents.h"
#include "storage/PasswordDigest.h"
#include "storage/StationFiles.h"
#include "support/SoundFiles.h"
#include "ui/dialogs/frmPassChange.h"
#include "ui/main/GaugeFrame.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace varnek::test {
namespace {

// Operates the complete station window on a temporary folder and compares three places: what the
// controls show, what the Station object holds and what has been written to disk. The pattern is
// to prepare the station, open the window, act through clicks or keys, and wait in the event loop
// where the engine or a timer has to answer. Message boxes are recorded and answered by the
// fixture, while modal password dialogs are served by a handler that has to be registered before
// the step that opens them. Channel 1 stands for the gauges in most checks.
constexpr int kChannel = 1;

// Derived from the station's own preferences and not written as a constant, so the colour checks
// hold for whatever the project has set.
QColor hiColour(const Station& st) {
    return colourOf(st.displayPrefs.AlarmColor[Hi], QPalette());
}

// Given a list, the whole text must be equal to one entry; a message that merely includes the
// wording is not found. The overload for a single string looks for a part instead.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// --- size ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, TheWindowFitsSmallScreens) {
    prepareStation();
    openWindow();
    // A 1280 x 720 screen leaves about 690 pixels under the title bar; a 1024 one scrolls the panels.
    struct Case {
        int width;
        // True where the row of panels is wider than the window. The horizontal scroll bar must
        // then be visible, and right edges are not checked.
        bool panelsScroll;
    };
    for (const Case& c : {Case{1280, false}, Case{1024, true}}) {
        window->resize(c.width, 690);
        // The new size reaches the layout and the scroll bar through events, so they need a moment
        // before anything is measured.
        QTest::qWait(20);
        // A layout whose minimum width is larger than the requested one would leave the window
        // wider than asked.
        EXPECT_EQ(window->width(), c.width) << "the window may be that narrow";
        EXPECT_LE(window->height(), 690) << c.width;
        auto* panels = window->findChild<QScrollArea*>(QStringLiteral("panelScroller"));
        ASSERT_NE(panels, nullptr);
        EXPECT_EQ(panels->horizontalScrollBar()->isVisible(), c.panelsScroll) << c.width;
        const QRect inside = window->rect();
        for (const char* name : {"frameMachine", "frameStorage", "frameSwitches", "frameNetwork",
                                 "frameSecurity", "frameGauge1", "frameGauge8"}) {
            auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            // The frames sit inside nested parents, so their corner is mapped to window
            // coordinates before it is compared with the window's rectangle.
            const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            // Whole in height everywhere; in width unless the row scrolls.
            EXPECT_GE(r.top(), inside.top()) << name << " at " << c.width;
            EXPECT_LE(r.bottom(), inside.bottom()) << name << " at " << c.width;
            if (!c.panelsScroll) {
                EXPECT_LE(r.right(), inside.right()) << name << " at " << c.width;
            }
        }
    }
}

TEST_F(WindowTest, ALongMachineNameIsShownWhole) {
    prepareStation(StationSetup().populating([](Station& st, Project& project) {
        // Twenty characters. The name is saved with the project's display preferences before the
        // window opens, so the window gets it along the usual way of loading.
        st.displayPrefs.MachineName = "Pump P-101 Cooling W";
        project.SaveDisplayPrefs();
    }));
    openWindow();
    window->resize(1280, 690);
    QTest::qWait(20);
    auto* name = control<QLabel>("lblMachineName");
    EXPECT_EQ(name->text().toStdString(), "Pump P-101 Cooling W");
    // Shown whole: a long name wraps inside its frame instead of running past it.
    EXPECT_TRUE(name->wordWrap());
    // heightForWidth() tells how tall the wrapped text is at the label's present width; a label
    // lower than that would cut off its last line.
    EXPECT_GE(name->height(), name->heightForWidth(name->width()));
}

// --- start -------------------------------------------------------------------------------------------

TEST_F(WindowTest, StartsOnTheTemplateWithEightGaugesAndTheProjectInTheCaption) {
    prepareStation();
    openWindow();
    const std::string base = (home.path() / "VARNEK").string();
    EXPECT_EQ(window->windowTitle().toStdString(), "Varnek v.4.5.0      " + base);
    // The window has kGaugeFrames frames; those numbered above kChannels must stay hidden.
    for (int n = 1; n <= frmGraphics::kGaugeFrames; ++n)
        EXPECT_EQ(window->gaugeFrame(n)->isVisible(), n <= kChannels) << n;
    EXPECT_EQ(window->gaugeFrame(1)->title().toStdString(), station.gConfig.chan.ChannelName[1]);
    EXPECT_EQ(window->gaugeFrame(1)->nameLabel()->text().toStdString(), "Overall\ng's");
    // The template's tach channel names the first tach button.
    auto* tach1 = control<QPushButton>("cmdTach1");
    // In the template channel 8 is the tach. It is the single one, which is why the second button
    // is hidden.
    EXPECT_EQ(tach1->text().toStdString(), station.gConfig.chan.ChannelName[8]);
    EXPECT_FALSE(control<QPushButton>("cmdTach2")->isVisible());
    // 2048 samples at 2000 Hz: a tick every 440 ms.
    EXPECT_EQ(window->displayTimer().interval(), 440);
    EXPECT_TRUE(window->displayTimer().isActive());
    // The streamed part is evaluated only when the expectation fails, and then the list has a
    // first entry to show.
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().front();
}

TEST_F(WindowTest, WithoutTachsASingleNoTachsButtonShowsTheFirstGaugeSet) {
    // Giving channel 8 the type 'A' takes away the template's one tach, so no channel is left to
    // name a button after.
    prepareStation(
        StationSetup().adjusting([](Station& st) { applyChannelTypeDefaults(st.gConfig.chan, 8, 'A'); }));
    openWindow();
    auto* tach1 = control<QPushButton>("cmdTach1");
    EXPECT_EQ(tach1->text(), QStringLiteral("No Tachs"));
    EXPECT_TRUE(tach1->isVisible());
    EXPECT_FALSE(control<QPushButton>("cmdTach2")->isVisible());
    EXPECT_EQ(window->selectedTach(), 1);
}

TEST_F(WindowTest, FirstStartWithoutManagerPasswordAsksForOneBeforeTheWindowIsUsable) {
    prepareStation(StationSetup().noManagerPassword());
    // Starts as true, so the check after openWindow() also fails if the dialog never appeared and
    // the handler never ran.
    bool cancelEnabled = true;
    // Registered before openWindow(), because the password dialog holds up the start of the window
    // until it is finished.
    whenModal<frmPassChange>([&](frmPassChange* dialog) {
        cancelEnabled = dialog->button(PasswordButton::Cancel)->isEnabled();
        QTest::keyClicks(dialog->box(PasswordBox::Edit), QStringLiteral("newpass"));
        dialog->button(PasswordButton::Save)->click();
        // The confirmation is typed in another case than the password, and the check at the end
        // uses a third spelling: case does not matter.
        QTest::keyClicks(dialog->box(PasswordBox::Confirm), QStringLiteral("NEWPASS"));
        dialog->button(PasswordButton::Confirm)->click();
    });
    openWindow();
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(verifyPassword(station.header.Password3, "NewPass"));
}

// --- acquisition and gauges ----------------------------------------------------------------------------

TEST_F(WindowTest, AcquisitionSwitchedOnMovesTheGaugesAndIsRemembered) {
    prepareStation();
    openWindow();
    ValueLabel* value = window->gaugeFrame(kChannel)->valueLabel();
    // The text before acquisition is kept, so that the first change can be recognised whatever the
    // values turn out to be.
    const QString idle = value->text();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    EXPECT_TRUE(window->findChild<QPushButton*>("cmdStore")->isEnabled());
    // The labels follow the present values on the next display ticks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value->text() != idle; }, 3000));
    SlideGauge* gauge = window->gaugeFrame(kChannel)->gauge();
    EXPECT_GT(gauge->pointerValue(SlideGauge::kValuePointer), 0.0);
    // Blocks keep coming: compare right after a tick, before the engine can take the next one.
    window->DisplayTick();
    EXPECT_EQ(value->text().toStdString(),
              FormatValue(window->engine()->live().gauges[0].value.at(kChannel, 1)));
    // New Project and Open Project wait until acquisition is off.
    EXPECT_FALSE(window->findChild<QAction*>("mnuNewProject")->isEnabled());
    // Read back from the file while acquisition is still running: the state is saved when the
    // switch is moved, not at exit.
    EXPECT_TRUE(loadStationIni(home.path() / "varnek.ini").ini.AcqWasOn);

    switchAcquisitionOff();
    EXPECT_FALSE(station.gAcqOn);
    EXPECT_TRUE(window->findChild<QAction*>("mnuNewProject")->isEnabled());
    EXPECT_FALSE(loadStationIni(home.path() / "varnek.ini").ini.AcqWasOn);
}

TEST_F(WindowTest, ASavedAcquisitionStateStartsAcquisitionHalfASecondAfterTheLoad) {
    // Level 2: no password is given after the start, so the load is the last thing before the timer.
    prepareStation(StationSetup().acquisitionOn().level(2));
    openWindow();
    EXPECT_TRUE(control<SwitchButton>("cwbACQ")->isChecked());
    // Checked directly after the load, when the switch already shows on but the engine still waits
    // for the timer.
    EXPECT_TRUE(window->startAcquisitionTimer().isActive());
    EXPECT_EQ(window->startAcquisitionTimer().interval(), 500);
    // Nothing has been clicked, so blocks can only arrive because the timer started acquisition.
    EXPECT_TRUE(waitForBlocks(3));
}

TEST_F(WindowTest, TheReplaysWarningsAreAMessageAndStayInTheEngineStatusPanel) {
    prepareStation();
    // Ten channels: the last two cannot be replayed, which the operator must be told.
    test::writeWavFile(home / "take.wav", 10, 5120, 4 * 2048,
                       [](int, int i) { return i % 2 ? 0.1f : -0.1f; });
    // The simulated front end takes its replay from this file in the station folder, so it is
    // written before the window opens.
    const std::string ini = "[replay]\nfile = take.wav\nvolts_full_scale = 1\n";
    test::writeAll(home / "simulator.ini", std::vector<unsigned char>(ini.begin(), ini.end()));
    openWindow();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    const std::string warning = "The replay file \"" + (home / "take.wav").string() +
                                "\" has 10 channels; only the first 8 are replayed.";
    // The text is matched whole, including the path of the file. On failure the messages that did
    // arrive are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contains(messages.texts(), warning); }, 5000))
        << testing::PrintToString(messages.texts());
    auto* panel = control<QLabel>("statusPanel2");
    EXPECT_EQ(panel->text().toStdString(), warning)
        << "the engine has no text of its own there while running";
    // Two more blocks and the stop give a repeated warning the chance to appear before the
    // messages are counted.
    ASSERT_TRUE(waitForBlocks(2));
    switchAcquisitionOff();
    EXPECT_EQ(std::ranges::count(messages.texts(), warning), 1) << "once a run";
}

TEST_F(WindowTest, ALimitDraggedBelowTheValueRaisesAnAlarmThatColoursPointerOneAndTheAlarmLabel) {
    // Channel 1's HI limit starts above anything the machine gives.
    prepareStation(StationSetup().level(3).limitCheckOn().adjusting(
        [](Station& st) { st.limits.table.limit(kChannel, 1, Hi, 1) = 1.9f; }));
    openWindow();
    SlideGauge* gauge = window->gaugeFrame(kChannel)->gauge();
    // Limit pointers are numbered level + 2, which keeps them apart from the value and peak
    // pointers.
    const int hiPointer = Hi + 2;
    ASSERT_TRUE(gauge->pointerVisible(hiPointer));
    EXPECT_TRUE(gauge->limitPointersMovable());
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // The alarm label is read after this flag is set and is still empty: up to the drag, the
    // starting limit of 1.9 has raised nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.gLimitsPrimed; }, 5000));
    EXPECT_TRUE(window->findChild<QLabel*>("lblAtime")->text().isEmpty());

    // Drag the HI pointer down to the bottom of the scale, as the manager would.
    const int x = gauge->width() - 6;
    // The press has to land where the pointer stands, at 1.9, or nothing is grabbed.
    QTest::mousePress(gauge, Qt::LeftButton, {}, QPoint(x, gauge->positionOf(1.9)));
    QTest::mouseMove(gauge, QPoint(x, gauge->positionOf(0.05)));
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, QPoint(x, gauge->positionOf(0.05)));
    // The drag changes the station's limit table itself, and the next blocks are judged by it. The
    // tolerance allows for positions in whole pixels.
    EXPECT_NEAR(station.limits.table.limit(kChannel, 1, Hi, 1), 0.05, 0.02);

    // No further action is needed: a block whose value lies above the lowered limit raises the
    // alarm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.header.AlarmCount > 0; }, 5000));
    EXPECT_EQ(station.LastAlarm.Channel, kChannel);
    EXPECT_EQ(station.LastAlarm.Level, Hi);
    auto* label = window->findChild<QLabel*>("lblAtime");
    // The channel name starts a new line of the label, hence the line break at the front of the
    // expected part.
    EXPECT_TRUE(
        contains(label->text().toStdString(), "\n" + station.gConfig.chan.ChannelName[kChannel] + "  "));
    EXPECT_EQ(label->palette().color(QPalette::Window), hiColour(station));
    // The pointer takes its colour at a display tick, so one is forced here and need not be waited
    // for.
    window->DisplayTick();
    EXPECT_EQ(gauge->pointerColour(SlideGauge::kValuePointer), hiColour(station));
    // The expected count is read from the header, because blocks keep arriving and more than one
    // alarm may have been logged by now.
    EXPECT_EQ(window->findChild<QLabel*>("LBLArec")->text().toStdString(),
              formatNumber(station.header.AlarmCount, "###,##0") + " / 100");
}

TEST_F(WindowTest, LimitPointersShowOnlyWhileLimitCheckingIsOnAndMoveOnlyAtLevelThree) {
    prepareStation(StationSetup().level(2).adjusting(
        [](Station& st) { st.limits.table.limit(kChannel, 1, Hi, 1) = 1.5f; }));
    openWindow();
    SlideGauge* gauge = window->gaugeFrame(kChannel)->gauge();
    // The limit of 1.5 is set, but with checking off its pointer stays hidden.
    EXPECT_FALSE(gauge->pointerVisible(Hi + 2));
    control<SwitchButton>("cwbLC")->click();
    EXPECT_TRUE(station.gLimitCheckOn);
    EXPECT_TRUE(gauge->pointerVisible(Hi + 2));
    EXPECT_FALSE(gauge->pointerVisible(HiHi + 2)); // no HI-HI limit set
    EXPECT_FALSE(gauge->limitPointersMovable());
    // A drag at level 2 changes nothing.
    const int x = gauge->width() - 6;
    // The same gesture that moves a limit at level 3, starting exactly on the pointer, so that
    // only the level can be the reason why nothing moves.
    QTest::mousePress(gauge, Qt::LeftButton, {}, QPoint(x, gauge->positionOf(1.5)));
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, QPoint(x, gauge->positionOf(0.2)));
    // Compared without the pixel tolerance: the stored limit must be untouched, not merely close.
    EXPECT_FLOAT_EQ(station.limits.table.limit(kChannel, 1, Hi, 1), 1.5f);
    control<SwitchButton>("cwbLC")->click();
    EXPECT_FALSE(gauge->pointerVisible(Hi + 2));
    EXPECT_FALSE(loadStationIni(home.path() / "varnek.ini").ini.LimitCheckWasOn);
}

TEST_F(WindowTest, PeakHoldShowsPointerTwoAndItsResetReturnsPeaksToTheRangeMinimum) {
    prepareStation();
    openWindow();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // Some blocks are needed first, so that there are peaks to reset.
    ASSERT_TRUE(waitForBlocks(3));
    auto* show = control<QPushButton>("cmdPeakHold0");
    auto* reset = control<QPushButton>("cmdPeakHold1");
    // The reset is available only while the peaks are shown, and is disabled again at the end when
    // they are hidden.
    EXPECT_FALSE(reset->isEnabled());
    show->click();
    EXPECT_TRUE(window->peakHoldShown());
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(show->palette().color(QPalette::Button), QColor(0, 255, 0));
    SlideGauge* gauge = window->gaugeFrame(kChannel)->gauge();
    EXPECT_TRUE(gauge->pointerVisible(SlideGauge::kPeakPointer));
    // Acquisition stops before the reset, since a further block would raise the peaks again before
    // they are compared.
    switchAcquisitionOff();
    reset->click();
    const GaugeSet& set = window->engine()->live().gauges[0];
    EXPECT_FLOAT_EQ(set.peak.at(kChannel, 1), 0.0f);                            // RangeMin of channel 1
    EXPECT_FLOAT_EQ(set.peak.at(8, 1), station.gConfig.chan.FullScaleVolts[8]); // a tach channel
    show->click();
    EXPECT_FALSE(gauge->pointerVisible(SlideGauge::kPeakPointer));
    EXPECT_FALSE(reset->isEnabled());
}

TEST_F(WindowTest, RightButtonOnAGaugeShowsPeaksInBlueUntilReleased) {
    prepareStation();
    openWindow();
    // One run fills in values and peaks; switching off then freezes them, so the label texts can
    // be compared without a new block in between.
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    switchAcquisitionOff();
    SlideGauge* gauge = window->gaugeFrame(2)->gauge();
    ValueLabel* label = window->gaugeFrame(kChannel)->valueLabel();
    // The press is on gauge 2 while the checks look at gauge 1: the button switches the display to
    // peaks beyond the gauge it is pressed on.
    QTest::mousePress(gauge, Qt::RightButton, {}, gauge->rect().center());
    const GaugeSet& set = window->engine()->live().gauges[0];
    // While the button is held, the label has two lines: the peak and the time at which it
    // occurred.
    EXPECT_EQ(label->text().toStdString(),
              FormatValue(set.peak.at(kChannel, 1)) + "\n" + dateTimeText(set.peakTimeAt(kChannel, 1)));
    EXPECT_EQ(window->gaugeFrame(kChannel)->valueColour(), QColor(0, 0, 255));
    QTest::mouseRelease(gauge, Qt::RightButton, {}, gauge->rect().center());
    EXPECT_EQ(label->text().toStdString(), FormatValue(set.value.at(kChannel, 1)));
    EXPECT_NE(window->gaugeFrame(kChannel)->valueColour(), QColor(0, 0, 255));
}

// --- bins, tach and keys --------------------------------------------------------------------------------

TEST_F(WindowTest, DigitKeysSelectBinsAndZeroSelectsBinTen) {
    prepareStation();
    openWindow();
    QTest::keyClick(window.get(), Qt::Key_0);
    EXPECT_EQ(window->selectedBin(), 10);
    // Goes through every bin's menu entry to show that the former choice lost its mark when bin 10
    // got it.
    for (int b = 1; b <= kBins; ++b)
        EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("mnuBin%1").arg(b))->isChecked(), b == 10) << b;
    EXPECT_TRUE(
        contains(window->gaugeFrame(kChannel)->nameLabel()->text().toStdString(), station.gBinName[10]));
    // The tach channel shows its speed unless bin 2 is chosen.
    EXPECT_TRUE(contains(window->gaugeFrame(8)->nameLabel()->text().toStdString(), "RPM"));
    // Typed with the focus on a control of the window, as an operator types it.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to the control that has the focus, and the window must still act on it although
    // that control sees it first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    EXPECT_EQ(window->selectedBin(), 4);
    // Choosing a bin also changes the gauge's scale and its unit: bin 4 is a phase and runs to 360
    // degrees.
    EXPECT_EQ(window->gaugeFrame(kChannel)->gauge()->maximum(), 360.0);
    EXPECT_TRUE(contains(window->gaugeFrame(kChannel)->nameLabel()->text().toStdString(), "Deg Lag"));
}

TEST_F(WindowTest, TheViewMenuSelectsABin) {
    prepareStation();
    openWindow();
    window->findChild<QAction*>("mnuBin2")->trigger();
    EXPECT_EQ(window->selectedBin(), 2);
    EXPECT_FALSE(window->findChild<QAction*>("mnuBin1")->isChecked());
    // Bin 2 is shown in Vdc and can be negative, so its scale starts at minus the channel's full
    // scale and not at zero.
    EXPECT_EQ(window->gaugeFrame(kChannel)->gauge()->minimum(),
              -station.gConfig.chan.FullScaleVolts[kChannel]);
}

TEST_F(WindowTest, FunctionKeysFromTheKeyFileToggleAcquisitionAndLimitChecking) {
    prepareStation(StationSetup().keys("F10 ACQ\r\nF03 LC\r\nF13 ACQ\r\n"));
    openWindow();
    auto* acq = control<SwitchButton>("cwbACQ");
    QTest::keyClick(window.get(), Qt::Key_F10);
    EXPECT_TRUE(acq->isChecked());
    EXPECT_TRUE(station.gAcqOn);
    // The key acts like a click on the switch: the flag is set at once, and the engine starts when
    // the timer has run out.
    EXPECT_TRUE(window->startAcquisitionTimer().isActive());
    ASSERT_TRUE(waitForBlocks(2));
    QTest::keyClick(window.get(), Qt::Key_F10);
    EXPECT_FALSE(acq->isChecked());
    EXPECT_FALSE(station.gAcqOn);
    // gAcqOn falls immediately, but the engine still has to finish, so its idle state is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->engine()->isIdle(); }, 5000));

    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_TRUE(control<SwitchButton>("cwbLC")->isChecked());
    EXPECT_TRUE(station.gLimitCheckOn);
    // Keys without a line do nothing.
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_FALSE(acq->isChecked());
}

TEST_F(WindowTest, ListModeShowsEveryBinWithTheSelectedOneMarked) {
    prepareStation();
    openWindow();
    control<QPushButton>("cmdShowBins")->click();
    EXPECT_TRUE(window->binListMode());
    const QStringList lines = window->gaugeFrame(kChannel)->valueLabel()->text().split('\n');
    // Fatal, because the lines are accessed by index right after it.
    ASSERT_EQ(lines.size(), kBins);
    // Bin 1 is the selection after the start, so the first line carries the mark.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("* ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Vdc")));
    EXPECT_EQ(window->gaugeFrame(8)->valueLabel()->text().split('\n').size(), 2); // the tach: bins 1 and 2
}

// --- security ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, LevelZeroHidesTheSlideGaugesAndDisablesPeakHold) {
    // Level 1 is the starting point because it still shows the gauges and allows peak hold; the
    // change below can then be put down to level 0.
    prepareStation(StationSetup().level(1));
    openWindow();
    EXPECT_TRUE(window->gaugeFrame(kChannel)->gauge()->isVisible());
    EXPECT_TRUE(control<QPushButton>("cmdPeakHold0")->isEnabled());
    control<QRadioButton>("optLevel0")->click();
    EXPECT_EQ(station.gSecurityLevel, 0);
    // The level goes to the project header as well as to the running state, so it is there for the
    // next start.
    EXPECT_EQ(station.header.SecurityLevel, 0);
    for (int c = 1; c <= kChannels; ++c)
        EXPECT_FALSE(window->gaugeFrame(c)->gauge()->isVisible()) << c;
    EXPECT_TRUE(window->gaugeFrame(kChannel)->valueLabel()->isVisible());
    EXPECT_FALSE(control<QPushButton>("cmdPeakHold0")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdPeakHold1")->isEnabled());
    // Lowering never asks for a password.
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(WindowTest, LevelThreeEnablesTheEditMenuAndLevelTwoDoesNot) {
    prepareStation(StationSetup().level(3));
    openWindow();
    auto* edit = window->findChild<QMenu*>("mnuEdit");
    // A menu is enabled and disabled through its action in the menu bar, so that action is asked
    // and not the menu widget.
    EXPECT_TRUE(edit->menuAction()->isEnabled());
    EXPECT_TRUE(window->findChild<QMenu*>("mnuSecurity")->menuAction()->isEnabled());
    control<QRadioButton>("optLevel2")->click();
    EXPECT_FALSE(edit->menuAction()->isEnabled());
    EXPECT_FALSE(window->findChild<QMenu*>("mnuSecurity")->menuAction()->isEnabled());
    EXPECT_TRUE(window->findChild<QMenu*>("mnuReports")->menuAction()->isEnabled());
    // Level 2 may open an existing project but not create one; acquisition is off here, so the
    // level alone makes the difference.
    EXPECT_FALSE(window->findChild<QAction*>("mnuNewProject")->isEnabled());
    EXPECT_TRUE(window->findChild<QAction*>("mnuOpenProject")->isEnabled());
}

TEST_F(WindowTest, RaisingTheLevelAsksForThePasswordAndAWrongOneIsRefused) {
    prepareStation(StationSetup().level(1));
    openWindow();
    // The click on the level button does not return before the dialog is closed, so the handler is
    // registered first. It serves one dialog; the second attempt registers its own.
    whenModal<frmPassChange>([](frmPassChange* dialog) {
        QTest::keyClicks(dialog->box(PasswordBox::Enter), QStringLiteral("wrong"));
        dialog->button(PasswordButton::Enter)->click();
        // The entry stays, selected, for another try; then the operator gives up.
        dialog->button(PasswordButton::Cancel)->click();
    });
    control<QRadioButton>("optLevel3")->click();
    EXPECT_TRUE(contains(messages.texts(), "Invalid PassWord"));
    EXPECT_EQ(station.gSecurityLevel, 1);
    // The click had already moved the radio button to level 3, so a refusal has to set it back to
    // the level in force.
    EXPECT_TRUE(control<QRadioButton>("optLevel1")->isChecked());
    EXPECT_FALSE(window->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());

    whenModal<frmPassChange>([](frmPassChange* dialog) {
        EXPECT_TRUE(dialog->frame(PasswordFrame::Enter)->isVisible());
        QTest::keyClicks(dialog->box(PasswordBox::Enter), QStringLiteral("secret")); // any case
        // Return in the entry box works like the Enter button.
        QTest::keyClick(dialog->box(PasswordBox::Enter), Qt::Key_Return);
    });
    control<QRadioButton>("optLevel3")->click();
    EXPECT_EQ(station.gSecurityLevel, 3);
    EXPECT_EQ(station.header.SecurityLevel, 3);
    EXPECT_TRUE(window->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());
}

TEST_F(WindowTest, AStartOrAnOpeningNeverGrantsTheManagerLevelWithoutItsPassword) {
    prepareStation(StationSetup().level(3));
    // Another project, stored at level 3 with another manager password.
    const std::filesystem::path other = home.path() / "OTHER";
    {
        // A Station and a Project of their own, in a block that ends before the window opens: both
        // work on the same folder and should not be in use together.
        Station st;
        RecordingMessages quiet;
        Project project(st, StationFolder(home.path()), quiet);
        ASSERT_TRUE(project.StartStation());
        ASSERT_TRUE(project.OpenProject(other, true));
        st.header.Password3 = makeDigest("ANOTHER", 1000);
        st.header.SecurityLevel = 3;
        project.SaveHeader();
        // Leaves VARNEK, not OTHER, as the last project opened in this folder.
        ASSERT_TRUE(project.OpenExistingProject(home.path() / "VARNEK"));
    }
    // Built by hand instead of through openWindow(), so that the level can be examined straight
    // after start(), before any password has been given.
    window = std::make_unique<frmGraphics>(StationWindowServices{
        station, StationFolder(home.path()), messages, textViewer, files, clock, true, 1});
    window->show();
    window->start();
    // The stored level is 3, but the run begins at 2: a level found in a file does not replace the
    // password.
    EXPECT_EQ(station.gSecurityLevel, 2);
    EXPECT_TRUE(control<QRadioButton>("optLevel2")->isChecked());
    EXPECT_FALSE(window->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());
    EXPECT_EQ(station.header.SecurityLevel, 3) << "the stored level is kept";

    // Given in this run, the manager password keeps level 3 when its project opens again ...
    enterStoredManagerLevel(*window);
    ASSERT_TRUE(window->core().openExistingProject(station.gProjectBase));
    EXPECT_EQ(station.gSecurityLevel, 3);
    EXPECT_TRUE(window->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());
    // ... but not for a project with another manager password.
    ASSERT_TRUE(window->core().openExistingProject(other));
    EXPECT_EQ(station.gSecurityLevel, 2);
    EXPECT_FALSE(window->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());
}

TEST_F(WindowTest, StorageButtonsFollowAcquisitionAndTheLevel) {
    prepareStation(StationSetup().level(2));
    openWindow();
    auto* store = control<QPushButton>("cmdStore");
    auto* saveAll = control<QPushButton>("cmdSaveALL");
    EXPECT_FALSE(store->isEnabled());
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // Level 2 may take snapshots, not store continuously.
    EXPECT_TRUE(store->isEnabled());
    EXPECT_FALSE(saveAll->isEnabled());
    // The position before the click is kept, so the wait notices a new record whatever the log
    // held before.
    const int32_t before = station.header.FifoPointer;
    store->click();
    // The record is stored during acquisition and not inside the click, so the event loop has to
    // run until the pointer advances.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.header.FifoPointer > before; }, 5000));
    switchAcquisitionOff();
    EXPECT_FALSE(store->isEnabled());
}

// --- project commands ------------------------------------------------------------------------------------

TEST_F(WindowTest, NewProjectNeedsTheProjectExtensionAndAcquisitionOff) {
    prepareStation(StationSetup().keys("F05 " + (home.path() / "pump").string() + ".vnk1\r\n"));
    openWindow();
    auto* newProject = window->findChild<QAction*>("mnuNewProject");
    // Stands in for the file dialog: the next question for a file name gets this answer.
    files.answers = {QString::fromStdString((home.path() / "pump.txt").string())};
    newProject->trigger();
    EXPECT_TRUE(contains(messages.texts(), "Project Name must have '.vnk1' extension."));

    const auto pump = home.path() / "pump";
    // The extension is accepted in any case. The project base is the path without it, and the file
    // itself is created with ".vnk1" in lower case.
    files.answers = {QString::fromStdString(pump.string() + ".VNK1")};
    newProject->trigger();
    EXPECT_EQ(station.gProjectBase, pump);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "pump.vnk1"));
    EXPECT_EQ(window->windowTitle().toStdString(), "Varnek v.4.5.0      " + pump.string());
    // A project that has just been created goes to the first place of the recent list.
    auto* recent1 = window->findChild<QAction*>("mnuRecent1");
    EXPECT_TRUE(recent1->isVisible());
    EXPECT_TRUE(contains(recent1->text().toStdString(), pump.string()));

    // A function key that opens a project waits for acquisition to be off like the menu.
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    EXPECT_FALSE(window->findChild<QAction*>("mnuOpenProject")->isEnabled());
    // A function key does not pass through the disabled menu entry, so the command has to check
    // acquisition itself and say why it refuses.
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_TRUE(contains(messages.texts(), "Data Acquisition Must Be Turned Off Before Opening A Project."));
}

TEST_F(WindowTest, EraseHistoryAsksFirstAndEmptiesTheLogs) {
    prepareStation();
    openWindow();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    control<QPushButton>("cmdStore")->click();
    // At least one record must exist, or the erase could not show a difference.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.header.FifoPointer > 0; }, 5000));
    switchAcquisitionOff();

    messages.answer = false;
    window->findChild<QAction*>("mnuEraseHistory")->trigger();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text,
              "--------- Warning ------------\r\nErase will permanently remove all\r\n"
              "previously collected data.");
    // After the answer no, the record stored above must still be there.
    EXPECT_GT(station.header.FifoPointer, 0);

    messages.answer = true;
    window->findChild<QAction*>("mnuEraseHistory")->trigger();
    EXPECT_EQ(station.header.FifoPointer, 0);
    // The display follows too: the count is back at zero, and the label beside it loses its text.
    EXPECT_EQ(window->findChild<QLabel*>("LBLTrec")->text(), QStringLiteral("0 / 100"));
    EXPECT_TRUE(window->findChild<QLabel*>("LBLfTime")->text().isEmpty());
}

TEST_F(WindowTest, AlarmLogMenuNeedsAnAlarm) {
    prepareStation();
    openWindow();
    window->findChild<QAction*>("mnuAlarmLog")->trigger();
    EXPECT_TRUE(contains(messages.texts(), "The Alarm Log File contains no Alarms"));
    // The refusal comes before any viewer is created, so no empty window is left behind.
    EXPECT_EQ(window->alarmLogViewer(), nullptr);
}

TEST_F(WindowTest, TheSerialNumberFollowsTypingAndIsStoredWhenLeft) {
    prepareStation();
    openWindow();
    auto* serial = control<QLineEdit>("txtSerialNo");
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("SN-7"));
    // Typing changes the number used for the next record at once, while the project header keeps
    // the old one until the field is left.
    EXPECT_EQ(station.CurrentIndex.SerialNumber, "SN-7");
    EXPECT_NE(station.header.SerialNumber, "SN-7");
    QTest::keyClick(serial, Qt::Key_Return); // moves the focus on, which stores it
    EXPECT_EQ(station.header.SerialNumber, "SN-7");
    window->incrementSerialNumber();
    // The trailing number is raised, from 7 to 8, and this time field and header change together,
    // without leaving the field.
    EXPECT_EQ(serial->text(), QStringLiteral("SN-8"));
    EXPECT_EQ(station.header.SerialNumber, "SN-8");
}

TEST_F(WindowTest, ClosingAsANetworkClientIsRefusedWithItsMessage) {
    prepareStation();
    openWindow();
    // The flag is set directly, so the refusal can be tested without a network connection.
    station.clientConnected = true;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(
        contains(messages.texts(),
                 "You are currently a Network Client.\r\nPrior to Exiting VARNEK, Click on My Computer."));
    station.clientConnected = false;
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // As a client the window refused to close; with the flag cleared it closes even though
    // acquisition is running.
    EXPECT_TRUE(window->close());
    // Checked without a wait in between: close() has to stop the engine before it returns.
    EXPECT_TRUE(window->engine()->isIdle());
    // Acquisition resumes at the next start.
    EXPECT_TRUE(loadStationIni(home.path() / "varnek.ini").ini.AcqWasOn);
}

TEST_F(WindowTest, ClosingWhileMonitoringAsksFirstAndNoKeepsItRunning) {
    prepareStation();
    openWindow();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    QAction* exit = nullptr;
    // The Exit entry is recognised by its caption, which must match with its mnemonic ampersand.
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == QStringLiteral("E&xit"))
            exit = a;
    ASSERT_NE(exit, nullptr);
    // Every question is answered with no until this is changed further down.
    messages.answer = false;
    exit->trigger();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().kind, "question");
    EXPECT_EQ(messages.entries.back().text, "Monitoring is running. Stop it and exit?");
    EXPECT_FALSE(window->close()) << "the close button asks too";
    EXPECT_TRUE(window->isVisible());
    // New blocks after two refused attempts show that the question is asked before anything is
    // stopped.
    EXPECT_TRUE(waitForBlocks(2)) << "monitoring goes on";

    messages.answer = true;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->engine()->isIdle());
}

TEST_F(WindowTest, ClosingWithAcquisitionOffAsksNothing) {
    prepareStation();
    openWindow();
    // The count is compared with its value before closing, so messages from the start of the
    // window would not disturb the check.
    const std::size_t before = messages.entries.size();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.entries.size(), before);
}

} // namespace
} // namespace varnek::test
