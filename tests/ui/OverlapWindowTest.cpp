// File > OverLap Data as an operator uses it: the checks before the history selection, the selection in
// overlap mode, the run with its progress and the save dialog, and Escape in the main window.

#include "WindowTestSupport.h"
#include "model/OverlapStep.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmOverlap.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace varnek::test {
namespace {

/// Three consecutive blocks at 1000, 1300 and 1600 rpm (three blocks per pair at the 100 rpm step), then
/// a record that does not continue them.
void storeRunUp(Station& st, Project& project) {
    const int32_t blocks[] = {7, 8, 9, 30};
    for (int k = 0; k < 4; ++k) {
        st.CurrentIndex.TimeStamp = 45000.5 + k / 86400.0;
        st.CurrentIndex.BlockNumber = blocks[k];
        st.CurrentIndex.Speed = {1000.0f + 300.0f * static_cast<float>(k), 0.0f, 0.0f};
        std::vector<GaugeSet> sets(kMaxTachs);
        std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels, 0.0f);
        ASSERT_TRUE(project.history().AppendRecord(sets, time));
    }
}

class OverlapWindowTest : public WindowTest {
protected:
    QAction* overlapCommand() const {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == QStringLiteral("O&verLap Data..."))
                return a;
        ADD_FAILURE() << "no overlap command";
        return nullptr;
    }

    /// The command, then OverLap in the history selection with the whole history chosen.
    void startOverlap() {
        overlapCommand()->trigger();
        auto* dialog = window->findChild<frmHistory*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->overlapButton()->isVisible());
        EXPECT_FALSE(dialog->okButton()->isVisible());
        dialog->overlapButton()->click();
    }

    bool waitForTheRunToEnd() {
        return QTest::qWaitFor([&] { return window->findChild<frmOverlap*>() == nullptr; });
    }
};

TEST_F(OverlapWindowTest, TheChecksComeBeforeTheSelection) {
    prepareStation(StationSetup().level(2));
    openWindow();
    overlapCommand()->trigger();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No History Data Found"});
    EXPECT_EQ(window->findChild<frmHistory*>(), nullptr);

    messages.entries.clear();
    QWidget display; // a display window of the station
    display.setObjectName(QStringLiteral("frmDisplay"));
    display.show();
    overlapCommand()->trigger();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "Before Generating Overlap File... \r\nPlease close all Displays / Reports."});
}

TEST_F(OverlapWindowTest, ARunUpIsCutIntoStepsAndSavedWhereTheOperatorSays) {
    prepareStation(StationSetup().level(2).populating(storeRunUp));
    openWindow();
    const auto file = home.path() / "runup.olp";
    files.answers.push_back(QString::fromStdString(file.string()));
    startOverlap();
    ASSERT_TRUE(waitForTheRunToEnd());
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().front();
    EXPECT_TRUE(files.answers.empty());
    const auto steps = decodeOverlapFile(readAll(file));
    // Pairs (1, 2) and (2, 3) give three blocks each; 3 and 4 are not consecutive; 4 is the last.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].StepCount, 3);
    EXPECT_EQ(steps[5].StepIndex, 2);
    EXPECT_TRUE(steps[6].isCopy());
    EXPECT_EQ(steps[7].StepCount, 4);
}

TEST_F(OverlapWindowTest, EscapeInTheMainWindowCancelsAndNothingIsWritten) {
    prepareStation(StationSetup().level(2).populating(storeRunUp));
    openWindow();
    files.answers.push_back(QString::fromStdString((home.path() / "never.olp").string()));
    startOverlap();
    ASSERT_NE(window->findChild<frmOverlap*>(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitForTheRunToEnd());
    EXPECT_EQ(files.answers.size(), 1u); // no save dialog
    EXPECT_FALSE(std::filesystem::exists(home.path() / "never.olp"));
}

} // namespace
} // namespace varnek::test
