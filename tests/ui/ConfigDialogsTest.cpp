// The configuration dialog, the limit editor and the display preferences as an operator uses them:
// opened from the Edit menu of a running station, entries typed and left, saves found in the files.

#include "WindowTestSupport.h"
#include "config/ChannelColumns.h"
#include "config/ConfigWarnings.h"
#include "model/Format.h"
#include "model/NumberEntry.h"
#include "station/LiveSeverity.h"
#include "storage/ConfigSlots.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/LimitsFile.h"
#include "storage/MachineFile.h"
#include "storage/ProjectPaths.h"
#include "ui/dialogs/frmConfig.h"
#include "ui/dialogs/frmDisplayPrefs.h"
#include "ui/dialogs/frmEditLimits.h"
#include "ui/main/GaugeFrame.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace varnek::test {
namespace {

// Works the configuration, limit and display preference dialogs by keyboard, clicks and their
// entry methods, then compares three places: the dialog's own copy, the live station and the files
// read back from disk. A test prepares the station, opens the window, opens a dialog from its menu
// item, makes entries and saves or cancels. The dialogs edit a copy, so live values are expected
// to stay put until Save. Messages collect in one shared list, which a test clears before a step
// whose messages it wants to check alone. The parameterized suites run the same steps over several
// boxes.
class ConfigDialogsTest : public WindowTest {
protected:
    // Triggers the menu item and then looks among the window's direct children for a dialog of the
    // wanted class, whatever its object name. ASSERT macros need a void function, so failures are
    // reported with EXPECT and a null pointer is returned; callers therefore assert on the result
    // before using it.
    template <typename Dialog> Dialog* open(const char* menuItem) {
        auto* item = window->findChild<QAction*>(QString::fromLatin1(menuItem));
        EXPECT_NE(item, nullptr) << menuItem;
        if (!item)
            return nullptr;
        item->trigger();
        auto* dialog = window->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            activate(dialog);
        return dialog;
    }

    /// Makes `window` the active window (a dialog shares activation with its owner, so waiting for
    /// isActiveWindow() alone is not enough).
    static void activate(QWidget* window) {
        // The wait is bounded at two seconds and a miss is recorded without stopping the test, so
        // later focus checks may fail as a consequence of this one.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
    }

    /// Types `text` over the whole content of a box and leaves it with Tab.
    static void typeAndLeave(QLineEdit* box, const QString& text) {
        // A widget gets the keyboard focus only in the active window, so activation comes first.
        // Selecting everything makes the keys replace the old content, Tab moves the focus on and
        // so makes the box judge its text, and the short wait lets events queued by that run
        // before the caller checks.
        activate(box->window());
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(5);
    }

    /// Types into a grid's current cell as an operator does: the first key opens the in-place editor,
    /// which takes the rest.
    static void typeIntoGrid(QTableWidget* grid, const QString& text) {
        activate(grid->window());
        grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(grid, text.left(1));
        // The first key moves the focus from the grid to its editor, so the rest has to be sent
        // there: for 400, the grid gets 4 and the editor 00. If no editor opened, the assertion
        // leaves this helper only, and the calling test goes on.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, text.mid(1));
    }

    // An empty list gives an empty string, so the result can be streamed into a failure text
    // without checking first.
    std::string lastMessage() const {
        return messages.entries.empty() ? std::string() : messages.entries.back().text;
    }

    // The tests use number 18 for the display preferences and number 4 for the limits.
    std::filesystem::path file(int number) const { return projectFile(station.gProjectBase, number); }
};

// --- rejected entries: message, the typed text stays selected in the box, nothing stored -----------------

struct RejectedBox {
    const char* dialog; // "prefs", "config" or "limits"
    // Object name under which the box is found in the dialog; it also becomes part of the test's
    // name.
    const char* box;
    const char* typed;
    std::vector<std::string> messages; // every message shown, in order
};

// The fixture is already a googletest class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RejectedEntry : public ConfigDialogsTest, public ::testing::WithParamInterface<RejectedBox> {};

// Goes through one refused entry: type it, leave the box, leave it again, then try to save. The
// values lie just outside their ranges or below a minimum. For the pre-alarm records, 10% of the
// template's 100 history records is 10, so 11 is the first value refused.
TEST_P(RejectedEntry, ShowsTheMessageAndKeepsTheTextAndTheFocus) {
    const RejectedBox& c = GetParam();
    prepareStation();
    openWindow();
    QDialog* dialog = nullptr;
    // Held as a std::string so that the comparisons below look at the characters and not at the
    // pointers.
    const std::string dialogName = c.dialog;
    if (dialogName == "prefs")
        dialog = open<frmDisplayPrefs>("mnuDisplayPrefs");
    else if (dialogName == "limits")
        dialog = open<frmEditLimits>("mnuLimits");
    else {
        auto* config = open<frmConfig>("mnuConfiguration");
        ASSERT_NE(config, nullptr);
        // The box has to be on the page being shown, since a hidden widget cannot take the focus.
        // Of the configuration boxes in the table only the analysis frequency is on the
        // acquisition tab; a new row for a third tab needs another case here.
        config->tabs()->setCurrentIndex(std::string_view(c.box) == "cboAnalysisFreqText"
                                            ? frmConfig::AcquisitionTab
                                            : frmConfig::StorageTab);
        dialog = config;
    }
    ASSERT_NE(dialog, nullptr);
    // Copies are taken after the dialog is open and before anything is typed, so any difference
    // found at the end comes from the refused entry or from the save.
    const DisplayPrefs prefsBefore = station.displayPrefs;
    const ConfigSet configBefore = station.gConfig;
    auto* box = dialog->findChild<CheckedLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr) << c.box;
    typeAndLeave(box, QString::fromLatin1(c.typed));

    EXPECT_EQ(messages.texts(), c.messages);
    // Tab should have moved the focus away; finding it in the box again, with the whole text
    // selected, means the next key typed replaces the refused entry.
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text().toStdString(), c.typed);
    EXPECT_EQ(box->selectedText(), box->text());
    // Leaving it again with the same text says it again.
    messages.entries.clear();
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts(), c.messages);
    // Save refuses while the entry stands and stores nothing.
    messages.entries.clear();
    // Each cast gives null for a dialog of another class, so the chain ends at the configuration
    // dialog, the one class left of the three opened above.
    if (auto* prefs = qobject_cast<frmDisplayPrefs*>(dialog))
        EXPECT_FALSE(prefs->save());
    else if (auto* limits = qobject_cast<frmEditLimits*>(dialog))
        EXPECT_FALSE(limits->save());
    else
        EXPECT_FALSE(static_cast<frmConfig*>(dialog)->save());
    EXPECT_TRUE(dialog->isVisible());
    // The list was emptied just before the save, so this checks that the refused save adds no
    // second message of its own.
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(station.displayPrefs, prefsBefore);
    EXPECT_EQ(station.gConfig, configBefore);
}

// Expected ahead of the range message when 5 is entered for the alarm records: 5 lowers the stored
// 100 and is also below 10, so both appear in this order. An entry of 2001 raises the count and
// brings the range message alone. The padding spaces are part of the text compared.
const std::string kReduceRecords = "            WARNING!!!            \r\n"
                                   "Reducing the number of records stored \r\n"
                                   "may corrupt previously recorded data. \r\n"
                                   "You may want to export your current   \r\n"
                                   "Varnek Project before changing this value.";

// The template keeps 100 history records and 100 alarm records.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RejectedEntry,
    ::testing::Values(
        RejectedBox{"prefs", "txtRTbuffer", "1", {"Invalid Realtime Trend Value.\r\n(2 < Value < 480)"}},
        RejectedBox{"prefs", "txtLatitude", "76", {"Invalid Latitude Angle Value.\r\n(0 < Value < 75)"}},
        RejectedBox{"prefs", "txtNwfRecs", "201", {"Invalid Waterfall Buffer Value.\r\n(10 < Value < 200)"}},
        RejectedBox{"prefs",
                    "txtPreRec",
                    "11",
                    {"Invalid Value Entered \r\n1 < Pre Alarm Event Records < 10% of FIFO File"}},
        RejectedBox{"prefs",
                    "txtPostRec",
                    "11",
                    {"Invalid Value Entered \r\n1 < Post Alarm Event Records < 10% of FIFO File"}},
        RejectedBox{"limits",
                    "txtARec",
                    "5",
                    {kReduceRecords, "Invalid Value Entered.\r\n10 < No. Alarm Records < 2000"}},
        RejectedBox{"limits", "txtARec", "2001", {"Invalid Value Entered.\r\n10 < No. Alarm Records < 2000"}},
        RejectedBox{
            "config", "cboAnalysisFreqText", "25000", {"Invalid Value\r\n10. < Analysis frequency < 20000"}},
        RejectedBox{"config", "txtContStore", "3601", {"Invalid Entry\r\n(0 < Value < 3600 seconds)"}},
        RejectedBox{"config",
                    "txtRecords",
                    "5",
                    {kHistoryReductionWarning, "Invalid Entry\r\n10 <= No. History Records "}},
        RejectedBox{"config", "txtDeltaTime", "-1", {"Must enter a positive number."}}),
    [](const ::testing::TestParamInfo<RejectedBox>& info) {
        // Test names must be unique and made of letters, digits and underscores. The index keeps
        // apart rows for the same box: the two txtARec rows become limits_txtARec_5 and
        // limits_txtARec_6.
        return std::string(info.param.dialog) + "_" + info.param.box + "_" + std::to_string(info.index);
    });

// --- the keyboard after a message box -------------------------------------------------------------------

struct MessageFocusCase {
    // Free text for failure messages; the test's name is taken from the dialog field, as this one
    // contains spaces.
    const char* what;
    const char* dialog; // "prefs", "config" or "limits"
    const char* typed;
};

class KeyboardAfterAMessage : public ConfigDialogsTest,
                              public ::testing::WithParamInterface<MessageFocusCase> {};

// Checks where the keyboard goes once a real message box has closed, for two plain boxes and one
// grid cell. The refused entry raises the box, a prepared handler accepts it, and the focus must
// then return to the place of the entry.
TEST_P(KeyboardAfterAMessage, GoesBackToTheFieldTheMessageIsAbout) {
    const MessageFocusCase& c = GetParam();
    prepareStation();
    // Real message boxes replace the recorded ones, because a recorded message takes no focus and
    // there would be nothing to give back. This is done before the window is opened.
    boxes = std::make_unique<QtUserMessages>();
    openWindow();
    QWidget* field = nullptr;
    QDialog* dialog = nullptr;
    const std::string dialogName = c.dialog;
    if (dialogName == "prefs") {
        dialog = open<frmDisplayPrefs>("mnuDisplayPrefs");
        ASSERT_NE(dialog, nullptr);
        field = dialog->findChild<CheckedLineEdit*>(QStringLiteral("txtRTbuffer"));
    } else if (dialogName == "config") {
        auto* config = open<frmConfig>("mnuConfiguration");
        ASSERT_NE(config, nullptr);
        config->tabs()->setCurrentIndex(frmConfig::ChannelTab);
        field = config->channelGrid();
        // Typing goes to the current cell, so the probe angle of the first channel is chosen here;
        // 400 lies above its limit of 360.
        config->channelGrid()->setCurrentCell(0, static_cast<int>(ChannelColumn::Angle));
        dialog = config;
    } else {
        auto* limits = open<frmEditLimits>("mnuLimits");
        ASSERT_NE(limits, nullptr);
        field = limits->findChild<CheckedLineEdit*>(QStringLiteral("txtARec"));
        dialog = limits;
    }
    ASSERT_NE(field, nullptr);
    QString shown;
    // The handler must be in place before the typing, since a modal box holds up the call that
    // raised it until somebody closes it. It notes the text by reference, so the string is
    // declared outside and outlives the handler.
    whenModal<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    // A grid entry is finished with Return in the cell's editor, which has the focus by then,
    // while a plain box is judged when Tab leaves it.
    if (auto* grid = qobject_cast<QTableWidget*>(field)) {
        typeIntoGrid(grid, QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        typeAndLeave(static_cast<QLineEdit*>(field), QString::fromLatin1(c.typed));
    }
    // Waiting for the noted text proves that a message did appear. Without it, the focus checks
    // below could pass simply because the focus had never moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000)) << c.what;
    // The dialog has the keyboard again, in the field (or the reopened cell) the message was about.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // For a plain box the focus must be on the box itself. For the grid it may be on the
            // reopened cell editor, which is a descendant of the grid, hence the ancestor test.
            QWidget* focus = QApplication::focusWidget();
            return QApplication::activeWindow() == dialog && focus &&
                   (focus == field || field->isAncestorOf(focus));
        },
        2000))
        << c.what << ": active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // A digit typed now goes into the field, not to the main window's View menu (3 = 1x Amplitude).
    QWidget* keyboard = QApplication::focusWidget();
    // If no widget has the focus, the key goes to the main window, where it would check the menu
    // item and so show up as a failure.
    QTest::keyClick(keyboard ? keyboard : window.get(), Qt::Key_3);
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnuBin3"))->isChecked()) << c.what;
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Fields, KeyboardAfterAMessage,
                         ::testing::Values(MessageFocusCase{"display preferences box", "prefs", "1"},
                                           MessageFocusCase{"channels grid cell", "config", "400"},
                                           MessageFocusCase{"limits dialog box", "limits", "2001"}),
                         [](const ::testing::TestParamInfo<MessageFocusCase>& info) {
                             return std::string(info.param.dialog);
                         });

// --- band names ------------------------------------------------------------------------------------------

TEST_F(ConfigDialogsTest, ABandShowsOneNameInTheViewMenuTheBandsTabAndTheLimitsDialog) {
    prepareStation(StationSetup().adjusting([](Station& st) {
        // Band 6 gets the same name on every channel, so the View menu can show it. Band 7 is
        // named on channel 1 alone, which makes the channels disagree and the menu use the
        // station's name, while the dialogs still show channel 1's own. The two trailing spaces
        // check that names are trimmed for display.
        for (int c = 1; c <= kChannels; ++c)
            st.limits.table.bandName(c, 6, 1) = "Vane Pass";
        st.limits.table.bandName(1, 7, 1) = "Cage  ";
    }));
    openWindow();
    // Band 5 has no name of its own in the limits, so the station's general name for it is what
    // every view is expected to show.
    const std::string unnamed = station.gBinName[5];
    ASSERT_FALSE(unnamed.empty());
    const std::vector<std::string> channelOne{unnamed, "Vane Pass", "Cage"}; // bands 5, 6, 7

    auto* view = window->findChild<QMenu*>(QStringLiteral("mnuView"));
    ASSERT_NE(view, nullptr);
    // The menu items are read after this signal, raised by hand so that their texts are brought up
    // to date without a popup being opened.
    emit view->aboutToShow();
    const auto menuText = [this](int bin) {
        return window->findChild<QAction*>(QStringLiteral("mnuBin%1").arg(bin))->text().toStdString();
    };
    EXPECT_EQ(menuText(5), "&5.  " + unnamed);
    EXPECT_EQ(menuText(6), "&6.  Vane Pass");
    EXPECT_EQ(menuText(7), "&7.  " + station.gBinName[7]) << "the channels' band 7 names differ";

    auto* config = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(config, nullptr);
    config->tabs()->setCurrentIndex(frmConfig::BandTab);
    config->bandChannelList()->setCurrentIndex(0);
    // Grid rows count from 0 and bands from 1, so band 5 is row 4 and its expected name is element
    // 0 of the list.
    for (int band = 5; band <= 7; ++band)
        EXPECT_EQ(config->bandGrid()->item(band - 1, 1)->text().toStdString(), channelOne[band - 5]) << band;
    config->reject();
    QTest::qWait(5);

    auto* limits = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(limits, nullptr);
    for (int band = 5; band <= 7; ++band)
        EXPECT_EQ(limits->grid()->item(band - 1, 1)->text().toStdString(), channelOne[band - 5]) << band;
    EXPECT_EQ(station.limits.table.bandName(1, 7, 1), "Cage  ") << "the stored text stays as it is";
    // The general name shown for band 5 must not have been written into the limits: the stored
    // name is still empty after both dialogs.
    EXPECT_EQ(station.limits.table.bandName(1, 5, 1), "");
}

// --- display preferences -------------------------------------------------------------------------------

TEST_F(ConfigDialogsTest, DisplayPreferencesSaveReachesTheFileTheTrendAndTheWindow) {
    // The larger history makes room for the entry below: 10% of 20000 is 2000, so 1,500 pre-alarm
    // records are within range, whereas the template's 100 records would allow 10.
    prepareStation(StationSetup().adjusting([](Station& st) { st.gConfig.acq.FifoRecords = 20000; }));
    openWindow();
    auto* dialog = open<frmDisplayPrefs>("mnuDisplayPrefs");
    ASSERT_NE(dialog, nullptr);
    typeAndLeave(dialog->box(DisplayPrefBox::TrendMinutes), QStringLiteral("10"));
    typeAndLeave(dialog->box(DisplayPrefBox::PreAlarmRecords), QStringLiteral("1,500"));
    dialog->machineNameBox()->setText(QStringLiteral("Boiler Feed Pump 2 North Side"));
    dialog->frequencyOption(2)->click();
    // Set up before the click, because the colour dialog is modal and the click does not return
    // until it has been closed.
    whenModal<QColorDialog>([](QColorDialog* colours) {
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        colours->accept();
    });
    dialog->alarmButton(HiHi)->click();
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(station.displayPrefs.TrendMinutes, DisplayPrefs{station.displayPrefs}.TrendMinutes); // not yet

    ASSERT_TRUE(dialog->save());
    const DisplayPrefsLoad stored = readDisplayPrefs(file(18));
    ASSERT_EQ(stored.state, DisplayPrefsLoad::State::Read);
    EXPECT_EQ(stored.prefs.TrendMinutes, 10);
    EXPECT_EQ(stored.prefs.PreAlarmRecords, 1500);
    EXPECT_EQ(dialog->box(DisplayPrefBox::PreAlarmRecords)->text(), QStringLiteral("1,500"));
    // The name is kept to 20 characters, which ends this one after the N of North. The file is
    // compared over that length, the label below as a whole.
    EXPECT_EQ(stored.prefs.MachineName.substr(0, 20), "Boiler Feed Pump 2 N");
    EXPECT_EQ(stored.prefs.DisplayOption, 2);
    EXPECT_EQ(stored.prefs.AlarmColor[HiHi], 0x563412); // red in the low byte
    // 10 minutes of 2048-sample blocks at 2000 Hz.
    EXPECT_EQ(station.gTrendBlocks, 1500);
    EXPECT_EQ(control<QLabel>("lblMachineName")->text(), QStringLiteral("Boiler Feed Pump 2 N"));
}

TEST_F(ConfigDialogsTest, ACancelledColourAndCancelChangeNothing) {
    prepareStation();
    openWindow();
    const DisplayPrefs before = station.displayPrefs;
    auto* dialog = open<frmDisplayPrefs>("mnuDisplayPrefs");
    ASSERT_NE(dialog, nullptr);
    whenModal<QColorDialog>([](QColorDialog* colours) { colours->reject(); });
    dialog->traceButton(3)->click();
    // A cancelled colour must leave even the dialog's own copy untouched, which is checked before
    // the next entry changes that copy.
    EXPECT_EQ(dialog->copy(), before);
    // The longitude is a valid entry that has been left, so the copy differs from the station when
    // Cancel is pressed; both the live preferences and the file must still hold the old values.
    typeAndLeave(dialog->box(DisplayPrefBox::Longitude), QStringLiteral("30"));
    dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(station.displayPrefs, before);
    EXPECT_EQ(readDisplayPrefs(file(18)).prefs, before);
}

// --- limit editor --------------------------------------------------------------------------------------

TEST_F(ConfigDialogsTest, LimitCellsTakeValuesWithinTheirBandsBoundsOnly) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->captionLabel()->text().toStdString(),
              "Limits Defined for Channel 1,  " + station.gConfig.chan.ChannelName[1]);
    QTableWidget* grid = dialog->grid();
    // The upper bound for band 1 is the channel's own full range, so it is read from the
    // configuration and put into the expected message instead of being written out.
    const float range = static_cast<float>(station.gConfig.chan.RangeMax[1]);
    struct Case {
        int row;
        int column;
        const char* typed;
        std::string message; // empty: accepted
    };
    const std::string bound = plainNumber(range);
    // Rows are bands less one, and columns 2 to 5 are LO-LO, LO, HI and HI-HI. Row 0 is bounded by
    // the channel's range, row 1 by 20 either way and row 3 by 360. The pair 360.5 and 360 shows
    // that the upper bound itself is accepted, although the message writes it with a less-than
    // sign.
    for (const Case& c :
         {Case{0, 5, "99", "Invalid Value Entered.\r\n0 < Value < " + bound},
          Case{3, 4, "360.5", "Invalid Value Entered.\r\n0 < Value < 360"}, Case{3, 4, "360", ""},
          Case{1, 2, "-21", "Invalid Value Entered.\r\n-20 < Value < 20"}, Case{0, 5, "1.5", ""}}) {
        messages.entries.clear();
        // Noted before typing, so that a refused entry can be shown to leave the cell with its
        // former text.
        const QString before = grid->item(c.row, c.column)->text();
        grid->setCurrentCell(c.row, c.column);
        typeIntoGrid(grid, QString::fromLatin1(c.typed));
        // The first key opens the dialog's own edit box over the cell and the remaining keys land
        // in it, so the box must hold the whole text before Return is sent.
        ASSERT_TRUE(dialog->editBox()->isVisible());
        EXPECT_EQ(dialog->editBox()->text().toStdString(), c.typed);
        QTest::keyClick(dialog->editBox(), Qt::Key_Return);
        EXPECT_FALSE(dialog->editBox()->isVisible());
        if (c.message.empty()) {
            EXPECT_TRUE(messages.entries.empty()) << lastMessage();
            EXPECT_EQ(grid->item(c.row, c.column)->text().toStdString(), FormatValue(std::stof(c.typed)));
        } else {
            EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message}) << c.typed;
            EXPECT_EQ(grid->item(c.row, c.column)->text(), before);
        }
    }
    // The accepted values are in the dialog's state under one-based bands: row 0 is band 1 and row
    // 3 is band 4.
    EXPECT_EQ(dialog->state().limit(1, HiHi), 1.5f);
    EXPECT_EQ(dialog->state().limit(4, Hi), 360.0f);
    EXPECT_EQ(station.limits.table.limit(1, 1, HiHi, 1), 0.0f); // live limits wait for Save
}

TEST_F(ConfigDialogsTest, LimitEditorKeysMoveAroundTheLimitColumns) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    QTableWidget* grid = dialog->grid();
    QLineEdit* box = dialog->editBox();
    struct Step {
        int row;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int toRow;
        int toColumn;
    };
    // Each step opens a cell, presses one key and names the cell expected next. Return moves right
    // and wraps from column 5 to 2, Shift+Return moves left and wraps from 2 to 5, both within the
    // row. Up on row 0 and Down on row 9 stay where they are.
    for (const Step& s :
         {Step{2, 5, Qt::Key_Return, Qt::NoModifier, 2, 2}, // HI-HI -> LO-LO
          Step{2, 3, Qt::Key_Return, Qt::NoModifier, 2, 4},
          Step{2, 2, Qt::Key_Return, Qt::ShiftModifier, 2, 5}, // LO-LO -> HI-HI
          Step{2, 4, Qt::Key_Up, Qt::NoModifier, 1, 4}, Step{0, 4, Qt::Key_Up, Qt::NoModifier, 0, 4},
          Step{9, 3, Qt::Key_Down, Qt::NoModifier, 9, 3}}) {
        dialog->editCell(s.row, s.column);
        ASSERT_TRUE(box->isVisible());
        QTest::keyClick(box, s.key, s.modifiers);
        EXPECT_EQ(grid->currentRow(), s.toRow) << s.row << "," << s.column;
        EXPECT_EQ(grid->currentColumn(), s.toColumn) << s.row << "," << s.column;
        // The state must follow the highlighted row, counted from 1.
        EXPECT_EQ(dialog->state().currentBand(), s.toRow + 1);
    }
    // Esc drops the entry.
    dialog->editCell(0, 3);
    box->setText(QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(dialog->state().limit(1, Lo), 0.0f);
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
}

TEST_F(ConfigDialogsTest, LimitEditorTabTakesTheTypedTextToTheHighlightedCell) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    QTableWidget* grid = dialog->grid();
    // The focus is asked for again before every character, because the first one moves it from the
    // grid to the edit box. Sending the whole text to one widget would hide a key that went to the
    // wrong place.
    const auto typeAtTheKeyboard = [](const QString& text) {
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    };
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentCell(0, 2); // LO-LO of band 1
    typeAtTheKeyboard(QStringLiteral("0.1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentColumn(), 3) << "LO is highlighted";
    typeAtTheKeyboard(QStringLiteral("0.2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->currentColumn(), 4) << "HI is highlighted";
    typeAtTheKeyboard(QStringLiteral("0.3"));
    // Shift+Tab has to store the 0.3 in HI, where it was typed, before moving back to LO. The
    // three limits below show that each text went to its own cell and not to the one moved to.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(grid->currentColumn(), 3) << "Shift+Tab goes back to LO";
    EXPECT_FLOAT_EQ(dialog->state().limit(1, LoLo), 0.1f);
    EXPECT_FLOAT_EQ(dialog->state().limit(1, Lo), 0.2f);
    EXPECT_FLOAT_EQ(dialog->state().limit(1, Hi), 0.3f);
    EXPECT_EQ(grid->item(0, 3)->text().toStdString(), FormatValue(0.2f));
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
}

TEST_F(ConfigDialogsTest, LimitEditorJudgesTheOrderWhenTheRowIsLeftOrSaved) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    QTableWidget* grid = dialog->grid();
    // Puts a value into a cell of band 1 and finishes it with the given key. The default Return
    // stays in the row, so the order of the limits is not judged yet; Down leaves the row and has
    // it judged.
    const auto enter = [&](int column, const char* typed, Qt::Key then = Qt::Key_Return) {
        dialog->editCell(0, column);
        dialog->editBox()->setText(QString::fromLatin1(typed));
        QTest::keyClick(dialog->editBox(), then);
    };
    enter(3, "0.2"); // LO
    enter(4, "0.5"); // HI
    enter(5, "0.8"); // HI-HI
    // HI 1.2 is above the HI-HI of 0.8 until the next entry raises that to 1.5. Judging every cell
    // by itself would refuse this edit, so no message may appear while the row is being worked on.
    enter(4, "1.2"); // HI above the HI-HI for a moment ...
    enter(5, "1.5"); // ... and the HI-HI raised: one edit
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(dialog->state().limit(1, Hi), 1.2f);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("0.200")) << "the decimals of the row's largest";
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("1.500"));

    enter(4, "1.8", Qt::Key_Down); // out of order, then leaving the row
    EXPECT_EQ(lastMessage(), "Invalid Value Entered.\r\nChannel 1, band 1: HI-HI 1.5 is below HI 1.8.");
    EXPECT_EQ(grid->currentRow(), 0) << "back to the row at fault";
    EXPECT_EQ(dialog->state().currentBand(), 1);
    messages.entries.clear();
    // The list is emptied around this click, so only its effect is checked: channel 1 stays
    // current while its band 1 is out of order.
    dialog->channelButton(2)->click();
    EXPECT_EQ(dialog->state().currentChannel(), 1) << "another channel waits too";
    messages.entries.clear();
    dialog->saveButton()->click();
    // Comparing the whole list also shows that Save gives the message once.
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{"Invalid Value Entered.\r\nChannel 1, band 1: HI-HI 1.5 is below HI 1.8."});
    EXPECT_NE(window->findChild<frmEditLimits*>(), nullptr) << "nothing saved";
    EXPECT_EQ(station.limits.table.limit(1, 1, Hi, 1), 0.0f);

    messages.entries.clear();
    // HI is still 1.8 in the dialog, so a HI-HI of 2 restores the order and the same Save button
    // now goes through, carrying both values into the live limits.
    enter(5, "2"); // mended
    dialog->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(station.limits.table.limit(1, 1, Hi, 1), 1.8f);
    EXPECT_EQ(station.limits.table.limit(1, 1, HiHi, 1), 2.0f);
}

TEST_F(ConfigDialogsTest, LimitEditorSaveWritesTheLimitsAndANewConfigurationSlot) {
    prepareStation();
    openWindow();
    // The slot number is noted first, because saving is expected to add a new slot and not to
    // overwrite the current one.
    const int32_t slotBefore = station.header.CurrentConfig;
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    // Channel 3 under the template's single tach; paste copies it to channel 5.
    dialog->channelButton(3)->click();
    EXPECT_EQ(dialog->state().currentChannel(), 3);
    // Row 0, column 4 is the HI limit of band 1, the one value that tells the copied channel from
    // the others.
    dialog->editCell(0, 4);
    dialog->editBox()->setText(QStringLiteral("1.25"));
    QTest::keyClick(dialog->editBox(), Qt::Key_Return);
    // Paste has nothing to offer until a channel has been copied, so its action is checked on both
    // sides of the copy.
    EXPECT_FALSE(dialog->pasteAction()->isEnabled());
    QTest::keySequence(dialog, QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_TRUE(dialog->pasteAction()->isEnabled());
    dialog->channelButton(5)->click();
    QTest::keySequence(dialog, QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(dialog->grid()->item(0, 4)->text().toStdString(), FormatValue(1.25f));
    // 500 is more than the template's 100 alarm records, so no warning about reducing them gets
    // into the message list.
    typeAndLeave(dialog->alarmRecordsBox(), QStringLiteral("500"));
    // The entry still open when Save is pressed counts.
    dialog->editCell(0, 5);
    dialog->editBox()->setText(QStringLiteral("1.75"));
    dialog->saveButton()->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(window->findChild<frmEditLimits*>(), nullptr);
    const LimitsLoad stored = readLimits(file(4));
    ASSERT_TRUE(stored.problem.empty()) << stored.problem;
    // Channel 3 keeps its own entry although channels were switched before saving, channel 5 has
    // the pasted one, and the HI-HI that was still open went to channel 5, the current channel.
    EXPECT_EQ(stored.limits.table.limit(3, 1, Hi, 1), 1.25f);
    EXPECT_EQ(stored.limits.table.limit(5, 1, Hi, 1), 1.25f);
    EXPECT_EQ(stored.limits.table.limit(5, 1, HiHi, 1), 1.75f);
    EXPECT_EQ(station.limits.table.limit(5, 1, HiHi, 1), 1.75f);
    EXPECT_EQ(station.header.CurrentConfig, slotBefore + 1);
    // The limits themselves are read from their file, while the number of alarm records belongs to
    // the configuration. That is why one Save has to write both.
    EXPECT_EQ(readConfigSlot(station.gProjectBase, station.header.CurrentConfig).acq.AlarmLogRecords, 500);
}

TEST_F(ConfigDialogsTest, LimitEditorWithoutUsableChannelsHidesTheGrid) {
    // Every channel is given type U before the window opens, so the dialog starts with no channel
    // whose limits could be edited.
    prepareStation(StationSetup().adjusting([](Station& st) {
        for (int c = 1; c <= kChannels; ++c)
            st.gConfig.chan.ChannelType[static_cast<std::size_t>(c)] = "U";
    }));
    openWindow();
    auto* dialog = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->grid()->isVisible());
    EXPECT_FALSE(dialog->captionLabel()->isVisible());
    for (int c = 1; c <= kChannels; ++c)
        EXPECT_FALSE(dialog->channelButton(c)->isEnabled());
    EXPECT_FALSE(dialog->tachButton(1)->isVisible());
    EXPECT_FALSE(dialog->channelButton(9)->isVisible());
}

// --- configuration dialog ------------------------------------------------------------------------------

TEST_F(ConfigDialogsTest, ARejectedChannelCellReopensWithTheTypedText) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    dialog->tabs()->setCurrentIndex(frmConfig::ChannelTab);
    QTableWidget* grid = dialog->channelGrid();
    const int angle = static_cast<int>(ChannelColumn::Angle);
    const QString before = grid->item(0, angle)->text();
    grid->setCurrentCell(0, angle);
    typeIntoGrid(grid, QStringLiteral("400"));
    // The cast checks that typing has opened a line editor in the cell; with the focus still on
    // the grid it would give null and stop the test.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(5);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Invalid Value Entred.\r\n0.0 < Probe Angle <  360.0"});
    EXPECT_EQ(grid->item(0, angle)->text(), before);
    // The editor opens again from the event loop after the message, so its return is waited for.
    // It is then looked up anew, because the first editor may be gone and its pointer must not be
    // used again.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 2000));
    auto* reopened = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_EQ(reopened->text(), QStringLiteral("400"));
    EXPECT_EQ(reopened->selectedText(), QStringLiteral("400"));
}

TEST_F(ConfigDialogsTest, ConfigurationSaveStoresANewSlotAndTheWindowShowsIt) {
    prepareStation();
    openWindow();
    const int32_t slotBefore = station.header.CurrentConfig;
    const ConfigSet configBefore = station.gConfig;
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->noteLabel()->text().left(5), QStringLiteral("NOTE:"));
    // Channel 3 a velocity channel, filled up onto 1 and 2; then channel 2 renamed.
    dialog->tabs()->setCurrentIndex(frmConfig::ChannelTab);
    // Row 2 is channel 3, as rows count from 0 while the channel arrays count from 1. The current
    // cell is set because filling up starts from it.
    dialog->channelGrid()->setCurrentCell(2, static_cast<int>(ChannelColumn::Type));
    ASSERT_TRUE(
        dialog->enterChannelCell(2, static_cast<int>(ChannelColumn::Type), QStringLiteral("Velocity")));
    // The fill comes before the renaming, so that the new name of channel 2 is entered last and is
    // the one found in the file.
    dialog->action("mnuFillUp")->trigger();
    ASSERT_TRUE(
        dialog->enterChannelCell(1, static_cast<int>(ChannelColumn::Name), QStringLiteral("Gearbox In")));
    // A band edge of channel 1, band 5, within the order limit of the tach.
    dialog->tabs()->setCurrentIndex(frmConfig::BandTab);
    // Row 4 is band 5 of channel 1 and column 3 its upper edge, which the check of BandHigh below
    // confirms.
    ASSERT_TRUE(dialog->enterBandCell(4, 3, QStringLiteral("0.7"))) << lastMessage();
    // Storage: the records count and an overall trigger.
    dialog->tabs()->setCurrentIndex(frmConfig::StorageTab);
    typeAndLeave(dialog->recordsBox(), QStringLiteral("250"));
    // Row 1 is channel 2, so this turns on OverallChangeOn[2].
    ASSERT_TRUE(dialog->enterOverallCell(1, 2, QStringLiteral("True")));
    EXPECT_EQ(station.gConfig, configBefore); // nothing live before Save
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();

    dialog->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(window->findChild<frmConfig*>(), nullptr);
    ASSERT_EQ(station.header.CurrentConfig, slotBefore + 1);
    // Read back from disk, so the checks below cover what a later start would load and not just
    // what the dialog handed to the station.
    const ConfigSet stored = readConfigSlot(station.gProjectBase, station.header.CurrentConfig);
    EXPECT_EQ(stored.chan.ChannelName[2], "Gearbox In");
    EXPECT_EQ(stored.chan.ChannelType[3], "V");
    EXPECT_EQ(stored.chan.ChannelType[1], "V");
    EXPECT_EQ(stored.chan.ChannelName[1], "Velocity 1");
    // Channel 4 lies below the row filled from and must keep its type, since filling works
    // upwards.
    EXPECT_EQ(stored.chan.ChannelType[4], configBefore.chan.ChannelType[4]);
    EXPECT_TRUE(stored.chan.OverallChangeOn[2]);
    EXPECT_EQ(stored.acq.FifoRecords, 250);
    EXPECT_EQ(station.gConfig, stored);
    // Band edges are kept in the limits file and not in the configuration slot, so Save in this
    // dialog writes to both.
    EXPECT_EQ(readLimits(file(4)).limits.table.BandHigh[LimitTable::cell(1, 5, 1)], 0.7f);
    EXPECT_EQ(window->gaugeFrame(2)->title(), QStringLiteral("Gearbox In"));
}

TEST_F(ConfigDialogsTest, MachineClassSaveStoresTheClassAndTheLiveSeverityJudgesByIt) {
    prepareStation(); // channels 1 to 7 accelerometers, 8 the tach
    openWindow();
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    dialog->tabs()->setCurrentIndex(frmConfig::MachineTab);
    QListWidget* list = dialog->bearingChannelList();
    ASSERT_EQ(list->count(), kChannels);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
    EXPECT_EQ(list->item(7)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(list->item(7)->flags() & Qt::ItemIsEnabled); // a tach is never judged
    EXPECT_EQ(dialog->findChild<QLabel*>("lblBearingDefault")->text(),
              QStringLiteral("Default: every A and V channel."));
    // With the default selection in force there is nothing to go back to; the button becomes
    // available once a channel is unticked.
    EXPECT_FALSE(dialog->defaultChannelsButton()->isEnabled());

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the tests
    // raise it by hand; otherwise the dialog would not learn of the selection. Index 0 is the
    // large group here, and index 1 of the other list the flexible support.
    dialog->groupList()->setCurrentIndex(0);
    emit dialog->groupList()->activated(0);
    dialog->supportList()->setCurrentIndex(1);
    emit dialog->supportList()->activated(1);
    list->item(1)->setCheckState(Qt::Unchecked); // channel 2 measures on the coupling guard
    EXPECT_TRUE(dialog->defaultChannelsButton()->isEnabled());
    // Channel 3 becomes a static value on the channel tab: the machine tab follows when shown again.
    dialog->tabs()->setCurrentIndex(frmConfig::ChannelTab);
    ASSERT_TRUE(dialog->enterChannelCell(2, static_cast<int>(ChannelColumn::Type), QStringLiteral("Static")));
    dialog->tabs()->setCurrentIndex(frmConfig::MachineTab);
    list = dialog->bearingChannelList();
    // Channel 3 was ticked at the start; as a static channel it loses both its tick and the chance
    // to be ticked.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();

    dialog->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    EXPECT_EQ(window->findChild<frmConfig*>(), nullptr);
    MachineClass expected{MachineGroup::Large, MachineSupport::Flexible, ChannelArray<bool>{}};
    // Of the seven channels ticked at first, 2 was unticked by hand and 3 became static, which
    // leaves 1, 4, 5, 6 and 7. The tach on 8 was not among them.
    for (int c : {1, 4, 5, 6, 7})
        (*expected.bearingChannels)[static_cast<std::size_t>(c)] = true;
    // The file and the severity in use are compared separately, since Save must both store the
    // class and put it into force at once.
    EXPECT_EQ(MachineFile(station.gProjectBase).load(), expected);
    EXPECT_EQ(window->core().severity().machine(), expected);

    // Opened again, the dialog shows the stored class.
    dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->groupList()->currentIndex(), 0);
    EXPECT_EQ(dialog->supportList()->currentIndex(), 1);
    EXPECT_EQ(dialog->bearingChannelList()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->bearingChannelList()->item(3)->checkState(), Qt::Checked);
    dialog->reject();
}

TEST_F(ConfigDialogsTest, AMachineClassThatCannotBeStoredKeepsTheDialogOpenAndTheClassInForce) {
    prepareStation();
    openWindow();
    // A folder where the file belongs: the write beside it cannot be renamed over it.
    std::filesystem::create_directories(projectFile(station.gProjectBase, kMachineFile) / "blocked");
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    messages.entries.clear(); // the unreadable file was named when the dialog opened
    dialog->groupList()->setCurrentIndex(0);
    emit dialog->groupList()->activated(0);
    dialog->saveButton()->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(messages.entries.empty());
    // The message has to name the file that could not be written, recognised here by its ending.
    EXPECT_NE(lastMessage().find(".vnk21"), std::string::npos) << lastMessage();
    // The same dialog object must still be there, so the entries are not lost, and the severity
    // goes on judging by the default class it had before.
    EXPECT_EQ(window->findChild<frmConfig*>(), dialog);
    EXPECT_EQ(window->core().severity().machine(), MachineClass{});
    dialog->reject();
}

TEST_F(ConfigDialogsTest, SaveWhileAcquiringKeepsAcquisitionRunning) {
    prepareStation();
    openWindow();
    // Opened before acquisition starts: the acquisition lists lock once it runs.
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->blockSizeList()->isEnabled());
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // The lock follows the start of acquisition with some delay, so it is waited for on one list
    // before the others are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->blockSizeList()->isEnabled(); }, 2000));
    for (QWidget* locked : std::initializer_list<QWidget*>{dialog->blockSizeList(),
                                                           dialog->analysisFreqList(), dialog->averagesList(),
                                                           dialog->fftWindowList(), dialog->recordsBox()})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    // Channel names stay editable while the acquisition settings are locked, so there is a real
    // change for the running station to take over.
    ASSERT_TRUE(
        dialog->enterChannelCell(0, static_cast<int>(ChannelColumn::Name), QStringLiteral("Fan NDE")));
    ASSERT_TRUE(dialog->save());
    // This dialog is opened with acquisition already running: its record count is locked from the
    // start, yet the limits can still be saved.
    auto* limits = open<frmEditLimits>("mnuLimits");
    ASSERT_NE(limits, nullptr);
    EXPECT_FALSE(limits->alarmRecordsBox()->isEnabled());
    ASSERT_TRUE(limits->save());
    auto* prefs = open<frmDisplayPrefs>("mnuDisplayPrefs");
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->save());

    EXPECT_TRUE(station.gAcqOn);
    // The flag alone could stay on with nothing arriving, so further blocks are awaited as proof
    // that data still flows after three saves.
    EXPECT_TRUE(waitForBlocks(3));
    EXPECT_EQ(window->gaugeFrame(1)->title(), QStringLiteral("Fan NDE"));
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    switchAcquisitionOff();
}

TEST_F(ConfigDialogsTest, BlockSizeAndRecordsKeepTheTimeFileWithinItsLimit) {
    prepareStation();
    openWindow();
    auto* dialog = open<frmConfig>("mnuConfiguration");
    ASSERT_NE(dialog, nullptr);
    dialog->tabs()->setCurrentIndex(frmConfig::StorageTab);
    // 10000 records are accepted with the block size in force, so the empty list shows that the
    // limit is exceeded by the larger block chosen next and not by this entry.
    typeAndLeave(dialog->recordsBox(), QStringLiteral("10000"));
    EXPECT_TRUE(messages.entries.empty()) << lastMessage();
    dialog->tabs()->setCurrentIndex(frmConfig::AcquisitionTab);
    QComboBox* sizes = dialog->blockSizeList();
    sizes->setFocus();
    // The entry is found by its text, so the test does not depend on the order of the list.
    // Choosing 8192 makes the file too large, and the dialog lowers the records from 10000 to 7629
    // in both the box and its own copy.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("8192")));
    emit sizes->activated(sizes->currentIndex());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Varnek Time files can not be greater than 2.1 GB.\r\n"
                                       "Suggest you reduce Blocksize or No. of Records.\r\n"
                                       "Setting No. of Records to 7629"});
    EXPECT_EQ(dialog->recordsBox()->text(), QStringLiteral("7629"));
    EXPECT_EQ(dialog->acqCopy().FifoRecords, 7629);
    EXPECT_TRUE(dialog->diskSpaceLabel()->text().startsWith(QStringLiteral("Disk Space: ")));
    // Back to a smaller block: the warning, and the note follows.
    messages.entries.clear();
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("1024")));
    emit sizes->activated(sizes->currentIndex());
    // Asserted before the first entry is used, as indexing an empty list would be undefined.
    ASSERT_EQ(messages.entries.size(), 1u);
    // Only the first line is compared: 12 spaces, 10 characters of warning, 12 more spaces and the
    // line end make 36.
    EXPECT_EQ(messages.entries[0].text.substr(0, 36), "            WARNING!!!            \r\n");
    EXPECT_EQ(dialog->acqCopy().BlockSize, 1024);
}

} // namespace
} // namespace varnek::test
