// Printing, copying windows, the help window with F1 and What's This, and the about box.

#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "display/ScreenPlacement.h"
#include "model/HelpTopics.h"
#include "storage/Project.h"
#include "ui/dialogs/frmBatchReport.h"
#include "ui/dialogs/frmConfig.h"
#include "ui/dialogs/frmDioConfig.h"
#include "ui/dialogs/frmDisplayPrefs.h"
#include "ui/dialogs/frmEditLimits.h"
#include "ui/dialogs/frmExport.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmNetNodes.h"
#include "ui/dialogs/frmPassChange.h"
#include "ui/dialogs/frmSelectBins.h"
#include "ui/dialogs/frmStatistics.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/plots/BatchReportBar.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/WindowPrinting.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWhatsThis>

namespace varnek::test {
namespace {

// Exercises what surrounds the measuring windows: printing to PDF, the clipboard picture, the help
// window and the about box. A test prepares a station folder, opens the main window on it and then
// triggers its actions; the resulting windows are found among Qt's top-level widgets or as
// children of a known window. The check shared by the dialogs looks up the help topic of a
// widget's class, presses F1 and compares page, anchor and the heading under the text cursor. The
// function here stores two history records and one alarm, so that windows which depend on stored
// data have some.
void storeTwoRecordsAndAnAlarm(Station& st, Project& project) {
    std::vector<GaugeSet> sets(kMaxTachs);
    // One flat buffer for the whole block, BlockSize samples for each of kChannels channels, all
    // zero. The cast comes before the multiplication, so the product is computed in size_t.
    std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels, 0.0f);
    for (int k = 1; k <= 2; ++k) {
        // Time stamps count in days, so k / 86400.0 is k seconds: the two records lie one second
        // apart and in rising order. The stamp is set before the append because AppendRecord is
        // not given one.
        st.CurrentIndex.TimeStamp = 45000.5 + k / 86400.0;
        for (auto& set : sets)
            set.value.at(1, 1) = 0.1f * static_cast<float>(k);
        // A fatal assertion leaves this function only; the test that asked for the data goes on.
        // It also requires the function to return void.
        ASSERT_TRUE(project.history().AppendRecord(sets, time));
    }
    // The alarm log viewer refuses to open on an empty log, so one entry is enough to let the
    // alarm log menu show its window.
    project.alarmLog().AppendAlarm(1, 1, 1, Hi, 0.25f);
}

// Fixture for the shell tests. It adds to WindowTest the lookup of help windows and menu actions,
// the activation of a window and the F1 check, and removes help windows after each test.
class ShellTest : public WindowTest {
protected:
    // Help windows are top-level widgets, so one left over would be found by the next test, where
    // some checks expect exactly one or none. Deleting inside the loop is possible because
    // helpWindows() returns a list of its own. The base class tears down last.
    void TearDown() override {
        for (HelpWindow* help : helpWindows())
            delete help;
        WindowTest::TearDown();
    }

    // Finds help windows by type among the application's top-level widgets. That list includes
    // hidden ones, so a help window that was closed but not deleted still counts; callers that
    // need an open one must test isVisible() as well.
    static std::vector<HelpWindow*> helpWindows() {
        std::vector<HelpWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<HelpWindow*>(w))
                found.push_back(help);
        return found;
    }

    // Activation is up to the window system and arrives through the event loop, hence the wait of
    // up to two seconds. A window that never becomes active is recorded as a failure, but the test
    // continues.
    static void activate(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000));
    }

    // Looks an action up by its object name. A missing one is recorded as a failure under that
    // name and null is returned.
    QAction* command(const char* objectName) const {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(objectName));
        EXPECT_NE(a, nullptr) << objectName;
        return a;
    }

    // Looks an action up by its menu text, which must match exactly, mnemonic ampersand and dots
    // included: "&Save As..." is found, "Save As" is not. The first match wins; without one the
    // test fails and null is returned.
    QAction* commandCaptioned(const QString& caption) const {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    /// F1 in `w` opens the help window at the section the manual has for `w`'s class, with the text
    /// scrolled to that heading.
    static void expectF1OpensItsSection(QWidget* w, QWidget* focus = nullptr) {
        // With a focus widget given, its class decides the topic and not the class of the window
        // around it. This is how a plot inside the display is told apart from the display itself.
        const std::string className = (focus ? focus : w)->metaObject()->className();
        SCOPED_TRACE(className);
        const std::optional<HelpTopic> topic = helpTopicFor(className);
        ASSERT_TRUE(topic);
        activate(w);
        // The window has to be active before the focus is set, so that the child really receives
        // the keyboard focus.
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus ? focus : w, Qt::Key_F1);
        HelpWindow* help = nullptr;
        // The wait looks for a visible window on the expected page, so neither a closed help
        // window nor one still on another page satisfies it. The lambda leaves the match in `help`
        // for the checks that follow.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (HelpWindow* h : helpWindows())
                    if (h->isVisible() && h->currentPage().toStdString() == topic->page)
                        help = h;
                return help != nullptr;
            },
            2000));
        EXPECT_EQ(help->currentAnchor().toStdString(), topic->anchor);
        const ManualSection* section = help->index().find(topic->page, topic->anchor);
        ASSERT_NE(section, nullptr) << "the built-in manual has the section";
        // The anchor shows what the window was asked for; the text block under the cursor shows
        // where it really went. Comparing that block with the section's title proves that the
        // heading was found in the rendered page.
        EXPECT_EQ(help->browser()->textCursor().block().text().toStdString(), section->title);
        EXPECT_TRUE(help->isVisible());
        // Closing hides the window again, so the next call can only succeed if its own F1 opens
        // it.
        help->close();
    }
};

// --- printing and copying ------------------------------------------------------------------------------

TEST_F(ShellTest, PrintingToAPdfFileNeedsNoPrinterAndHoldsTheWindow) {
    prepareStation();
    openWindow();
    window->resize(1280, 720);
    command("mnuPlots")->trigger();
    frmDisplay* display = window->dataDisplay();
    ASSERT_NE(display, nullptr);
    // The element type is spelled out because the two pointers have different classes and no
    // common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{window.get(), display}) {
        SCOPED_TRACE(w->metaObject()->className());
        const QString path = QString::fromStdString((home.path() / "window.pdf").string());
        // Both passes write to the same path. Without the removal the second could read the first
        // window's file and pass by mistake.
        QFile::remove(path);
        ASSERT_TRUE(printWindowToPdf(w, path));
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        // "%PDF-" is the signature a PDF starts with. The size limit rules out a page that is
        // valid but practically empty.
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.contains("/Image")) << "the page holds the window's picture";
        EXPECT_GT(bytes.size(), 10000);
    }
}

TEST_F(ShellTest, APdfThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    prepareStation();
    openWindow();
    // The parent folder does not exist, so the file cannot be created there.
    const QString path = QString::fromStdString((home.path() / "no-such-folder" / "window.pdf").string());
    EXPECT_FALSE(printWindowToPdf(window.get(), path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ShellTest, CopyWindowPutsTheWindowsPictureOnTheClipboard) {
    prepareStation();
    openWindow();
    // Cleared first, so that a picture left by another test cannot stand in for the one copied
    // here.
    QApplication::clipboard()->clear();
    commandCaptioned(QStringLiteral("&Copy Window"))->trigger();
    const QImage picture = QApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window->grab().size());
}

// --- help ----------------------------------------------------------------------------------------------

TEST_F(ShellTest, F1InEveryDialogOpensItsSectionOfTheManual) {
    // Level 3 enables the menus that are locked below it, and the stored records and alarm give
    // the history and alarm windows something to open with.
    prepareStation(StationSetup().level(3).populating(storeTwoRecordsAndAnAlarm));
    openWindow();

    // Modeless windows of the menus.
    const struct {
        // Each row names its menu entry in one of two ways: by object name, or by caption where
        // `action` is null.
        const char* action;
        const char* caption;
    } modeless[] = {{"mnuConfiguration", nullptr},
                    {"mnuLimits", nullptr},
                    {"mnuDisplayPrefs", nullptr},
                    {"mnuAlarmLog", nullptr},
                    {nullptr, "&Save As..."}};
    for (const auto& m : modeless) {
        QAction* a = m.action ? command(m.action) : commandCaptioned(QString::fromLatin1(m.caption));
        ASSERT_NE(a, nullptr);
        // Snapshot taken before the trigger; the window just opened is the visible one that is not
        // in it.
        const QWidgetList before = QApplication::topLevelWidgets();
        a->trigger();
        QWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w != window.get())
                opened = w;
        if (!opened) // some windows stay hidden until shown by the menu; take the newest visible one
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != window.get() && !qobject_cast<HelpWindow*>(w))
                    opened = w;
        ASSERT_NE(opened, nullptr) << (m.action ? m.action : m.caption);
        expectF1OpensItsSection(opened);
        opened->close();
        // Lets pending events run, so that the closed window is dealt with before the next
        // snapshot is taken.
        QTest::qWait(5);
    }

    // The display has a section, and each plot window in it one of its own.
    command("mnuPlots")->trigger();
    frmDisplay* display = window->dataDisplay();
    ASSERT_NE(display, nullptr);
    display->setFocus(Qt::OtherFocusReason);
    // The display is passed as its own focus widget, so the key goes to it and its own class is
    // looked up, not that of a plot inside it.
    expectF1OpensItsSection(display, display);
    auto* plot = display->findChild<frmSpectrum*>();
    ASSERT_NE(plot, nullptr);
    expectF1OpensItsSection(display, plot);
    plot->findChild<QAction*>(QStringLiteral("mnuBatchReports"))->trigger();
    frmBatchReport* batch = display->batchReport()->dialog();
    ASSERT_NE(batch, nullptr);
    expectF1OpensItsSection(batch);
    batch->reject();
    display->close();

    // The history selection, the statistical report and limit generation.
    commandCaptioned(QStringLiteral("&Statistical..."))->trigger();
    auto* selection = window->findChild<frmHistory*>();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(selection));
    expectF1OpensItsSection(selection);
    // Accepting the selection starts the report, which computes while the event loop runs. The
    // wait below therefore needs both the window and the end of its computation.
    selection->okButton()->click();
    frmStatistics* report = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        report = window->findChild<frmStatistics*>();
        return report && !report->computing();
    }));
    expectF1OpensItsSection(report);
    // Limit generation first asks for the bins, and that dialog is the one whose help is checked.
    report->generateLimits();
    auto* generation = report->findChild<frmSelectBins*>();
    ASSERT_NE(generation, nullptr);
    expectF1OpensItsSection(generation);
    generation->reject();
    report->close();

    // Modal dialogs: the help window opens beside them, usable while they wait.
    const struct {
        const char* action;
        // Takes a handler for any QDialog and hides the concrete class in the generic lambda, so
        // one loop can serve three dialog types.
        std::function<void(std::function<void(QDialog*)>)> whenOpen;
    } modal[] = {
        {"mnuDigitalIo", [](auto f) { whenModal<frmDioConfig>([f](frmDioConfig* d) { f(d); }); }},
        {"mnuNetworkNodes", [](auto f) { whenModal<frmNetNodes>([f](frmNetNodes* d) { f(d); }); }},
        {"mnuChangePassword", [](auto f) { whenModal<frmPassChange>([f](frmPassChange* d) { f(d); }); }},
    };
    for (const auto& m : modal) {
        bool seen = false;
        // Registered before the action is triggered, because the trigger does not return while the
        // modal dialog is open. A failed assertion in the F1 check leaves only that helper, so
        // reject() still runs and ends the dialog.
        m.whenOpen([&seen](QDialog* dialog) {
            expectF1OpensItsSection(dialog);
            seen = true;
            dialog->reject();
        });
        command(m.action)->trigger();
        // Without this flag a dialog that never opened would go unnoticed, since the checks sit
        // inside the handler.
        EXPECT_TRUE(seen) << m.action;
    }
}

TEST_F(ShellTest, HelpContentsShowsTheManualWithEverySectionReachable) {
    // Level 0 is the lowest level: the manual must be available there too.
    prepareStation(StationSetup().level(0));
    openWindow();
    command("mnuHelpContents")->trigger();
    EXPECT_TRUE(messages.entries.empty()) << "no \"not available yet\" any more";
    const std::vector<HelpWindow*> helps = helpWindows();
    ASSERT_EQ(helps.size(), 1u);
    HelpWindow* help = helps.front();
    EXPECT_EQ(help->currentPage().toStdString(), kManualStartPage);
    // A second request must bring back the existing window and not create another.
    command("mnuHelpContents")->trigger();
    EXPECT_EQ(helpWindows().size(), 1u) << "one help window, reused";

    // Every heading of the built-in manual is found in the shown text, pictures included.
    ASSERT_GT(help->index().sections().size(), 30u);
    for (const ManualSection& s : help->index().sections()) {
        ASSERT_TRUE(help->showSection(QString::fromStdString(s.page), QString::fromStdString(s.anchor)));
        EXPECT_EQ(help->browser()->textCursor().block().text().toStdString(), s.title)
            << s.page << "#" << s.anchor;
    }
    // An unknown section gives false and shows the manual's start page instead of staying where it
    // was.
    EXPECT_FALSE(help->showSection(QStringLiteral("plots.md"), QStringLiteral("no-such-section")));
    EXPECT_EQ(help->currentPage().toStdString(), kManualStartPage);

    // A link moves to its page and section.
    help->showSection(QStringLiteral("index.md"));
    // The signal is emitted directly, as a click on the link would do it. This link is a full
    // address with page and section; the one after it has a section only and must be resolved
    // against the current page, alarms.md.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("qrc:/manual/alarms.md#the-alarm-log")));
    EXPECT_EQ(help->currentPage(), QStringLiteral("alarms.md"));
    EXPECT_EQ(help->currentAnchor(), QStringLiteral("the-alarm-log"));
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("#limit-checking")));
    EXPECT_EQ(help->currentAnchor(), QStringLiteral("limit-checking"));

    // The contents list the pages; the search finds the sections holding every word.
    auto* contents = help->findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->topLevelItemCount(), static_cast<int>(help->index().pages().size()));
    // Two words in one search: a section has to contain both to be listed. The assertion on the
    // count protects the access to item(0).
    help->searchField()->setText(QStringLiteral("QRXRelay2 baud"));
    ASSERT_GE(help->searchResults()->count(), 1);
    emit help->searchResults()->itemClicked(help->searchResults()->item(0));
    EXPECT_EQ(help->currentPage(), QStringLiteral("relay.md"));
    help->searchField()->setText(QStringLiteral("xyzzy"));
    EXPECT_EQ(help->searchResults()->count(), 0);
}

TEST_F(ShellTest, TheMainWindowAndTheHelpWindowOpenWithinTheScreen) {
    prepareStation(StationSetup().level(0));
    {
        // As the program starts it: shown at no size of the caller's, then started.
        frmGraphics first(StationWindowServices{station, StationFolder(home.path()), messages, textViewer,
                                                files, clock, true, 1});
        first.show();
        const QRect screen = first.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(first.geometry()));
        // The expected width is the smaller of what the frames want and what the screen leaves
        // beside the window border. With a hint of 1400 on a screen 1280 wide, it would be 1280
        // less the frame allowance.
        EXPECT_EQ(first.width(),
                  std::min(first.sizeHint().width(), screen.width() - kWindowFrameAllowance.width()))
            << "as wide as its frames want, on a screen that has the room or not";
        first.close();
    }
    openWindow();
    const QRect screen = window->screen()->availableGeometry();
    command("mnuHelpContents")->trigger();
    HelpWindow* help = helpWindows().front();
    EXPECT_TRUE(screen.contains(help->geometry()));

    help->move(screen.right() - 100, screen.bottom() - 50); // dragged mostly off the screen
    command("mnuHelpContents")->trigger();
    EXPECT_TRUE(screen.contains(help->geometry())) << "asked for again, it comes back whole";
}

TEST_F(ShellTest, MainWindowControlsExplainThemselvesAndF1StaysAFunctionKey) {
    // The key file gives F1 to the main window's own help command, and that binding must take
    // precedence over the manual that F1 opens in dialogs.
    prepareStation(StationSetup().keys("F01 HELP\r\n"));
    openWindow();
    for (const char* name : {"cwsGauge1", "cwsGauge8", "lblGauge3", "cwbACQ", "cwbLC", "cwbRelays",
                             "cmdStore", "cmdSaveALL", "cmdShowBins", "cmdTach1", "optLevel0", "optLevel3",
                             "txtSerialNo", "picMachine", "lblAtime", "NetNodes"}) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->whatsThis().isEmpty()) << name;
    }
    // The default function keys bind F1 to What's This? in the main window, not to the manual.
    activate(window.get());
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(helpWindows().empty());
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // What's This mode applies to the whole application and would otherwise still be on in the
    // next test.
    QWhatsThis::leaveWhatsThisMode();
}

// --- about ---------------------------------------------------------------------------------------------

TEST_F(ShellTest, AboutNamesTheVersionsAndCopiesThemForASupportRequest) {
    AboutBox about;
    const QString text = about.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Varnek ")));
    // The Qt version is compared in full with the running library's. For the other libraries the
    // major version or just the label is checked, so a minor update does not break the test.
    for (const QString& part : {QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()),
                                QStringLiteral("FFTW: 3."), QStringLiteral("QCustomPlot: 2."),
                                QStringLiteral("libxlsxwriter: "), QStringLiteral("Operating system: ")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in\n" << text.toStdString();
    QApplication::clipboard()->clear();
    about.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// --- pictures for the documentation ---------------------------------------------------------------------

class ShellScreenshots : public Screenshots<ShellTest> {};

TEST_F(ShellScreenshots, TheHelpWindowAndTheAboutBox) {
    prepareStation();
    openWindow();
    HelpWindow* help =
        showManual(window.get(), QStringLiteral("plots.md"), QStringLiteral("the-recorded-data-display"));
    // The size is fixed before saving, so the picture does not depend on the size the window chose
    // for itself.
    help->resize(1100, 700);
    save(help, "help-window.png");
    AboutBox about(window.get());
    about.show();
    save(&about, "about-box.png");
}

} // namespace
} // namespace varnek::test
