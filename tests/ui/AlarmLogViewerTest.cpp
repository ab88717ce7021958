// The alarm log viewer: its columns and rows, newest first, and its pop-up entry gated by the level.

#include "WindowTestSupport.h"
#include "model/Format.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/widgets/ClickableLabel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace varnek::test {
namespace {

// Stores two alarms through the station's current index, which supplies the time stamp and
// milliseconds, so both fields must be set before each AppendAlarm call. The second alarm is the
// later one, by a quarter of a day.
void appendAlarms(Station& st, Project& project) {
    st.CurrentIndex.TimeStamp = 45000.25; // 15-Mar-2023 06:00:00
    st.CurrentIndex.Milliseconds = 7;
    project.alarmLog().AppendAlarm(1, 1, 1, Hi, 1.234f);
    st.CurrentIndex.TimeStamp = 45000.5;
    st.CurrentIndex.Milliseconds = 250;
    // Channel 2, bin 3, tach 1: as the newest alarm this is row 0 of the viewer.
    project.alarmLog().AppendAlarm(2, 3, 1, HiHi, 0.5f);
}

TEST_F(WindowTest, TheAlarmLogViewerListsTheAlarmsNewestFirst) {
    prepareStation(StationSetup().level(2).populating(appendAlarms));
    openWindow();
    // Two alarms are stored out of 100 places in the log.
    EXPECT_EQ(window->findChild<QLabel*>("LBLArec")->text(), QStringLiteral("2 / 100"));
    window->findChild<QAction*>("mnuAlarmLog")->trigger();
    frmViewALog* viewer = window->alarmLogViewer();
    ASSERT_NE(viewer, nullptr);
    QTableWidget* grid = viewer->grid();
    ASSERT_EQ(grid->columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers,
              (QStringList{"Time", "Chnl", "Tach", "Instrument Name", "Spectral Band", "Alarm", "Value"}));
    ASSERT_EQ(grid->rowCount(), 2);
    // The stamp 45000.5 is noon, and the 250 milliseconds follow the date text after a spaced
    // point.
    EXPECT_EQ(grid->item(0, 0)->text().toStdString(), dateTimeText(45000.5) + " . 250");
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("8")); // the tach's channel
    EXPECT_EQ(grid->item(0, 3)->text().toStdString(), station.gConfig.chan.ChannelName[2]);
    EXPECT_EQ(grid->item(0, 4)->text().toStdString(), station.gBinName[3]); // a band never named
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("      HIHI"));
    EXPECT_EQ(grid->item(0, 6)->text().toStdString(), FormatValue(0.5));
    EXPECT_EQ(grid->item(1, 5)->text(), QStringLiteral("     HI   "));
    // Grid rows run opposite to the log: row 0 comes from slot 2, row 1 from slot 1.
    EXPECT_EQ(viewer->alarmSlots(), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(viewer->saveAlarmLogAllowed());

    // While the viewer is open the level cannot change.
    window->findChild<QRadioButton*>("optLevel1")->click();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text,
              "All Other Varnek Windows Must Be Closed Before Changing Security Level.");
    EXPECT_EQ(station.gSecurityLevel, 2);
    EXPECT_TRUE(window->findChild<QRadioButton*>("optLevel2")->isChecked());
    viewer->close();
    // Runs the event loop once so that the closed viewer is gone before the window is asked for it
    // again.
    QTest::qWait(0);
    EXPECT_EQ(window->alarmLogViewer(), nullptr);
}

TEST_F(WindowTest, SaveAlarmLogIsOfferedFromTheTechnicianLevelUp) {
    prepareStation(StationSetup().level(2).populating(appendAlarms));
    openWindow();
    int level = 1;
    // The viewer asks for the level through this callback, and the lambda holds the local variable
    // by reference, so raising level later takes effect without building a new viewer.
    frmViewALog viewer(station, window->project(), messages, [&] { return level; });
    viewer.load();
    EXPECT_EQ(viewer.grid()->rowCount(), 2);
    EXPECT_FALSE(viewer.saveAlarmLogAllowed());
    // Called directly at level 1, the command must return silently, without even a warning.
    viewer.saveAlarmLog();
    EXPECT_TRUE(messages.entries.empty());
    level = 2;
    EXPECT_TRUE(viewer.saveAlarmLogAllowed());
}

TEST_F(WindowTest, DoubleClickingTheAlarmLabelOpensTheViewer) {
    prepareStation(StationSetup().level(3).populating(appendAlarms));
    openWindow();
    auto* label = window->findChild<ClickableLabel*>("lblAtime");
    // The label names the channel of the latest alarm, channel 2, not that of the first one
    // stored.
    EXPECT_TRUE(label->text().contains(QString::fromStdString(station.gConfig.chan.ChannelName[2])));
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_NE(window->alarmLogViewer(), nullptr);
}

} // namespace
} // namespace varnek::test
