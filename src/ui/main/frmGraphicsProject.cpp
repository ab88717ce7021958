// The main window's project side: the steps of a project load, the File and Reports commands, the
// serial number and machine picture, security, and closing the window.

#include "display/DisplayTiming.h"
#include "display/GaugeDisplay.h"
#include "model/Format.h"
#include "monitor/AlarmEvents.h"
#include "storage/Project.h"
#include "ui/dialogs/frmExport.h"
#include "ui/dialogs/frmPassChange.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/main/GaugeFrame.h"
#include "ui/main/WindowCoreView.h"
#include "ui/shell/WindowPicture.h"
#include "ui/shell/WindowPrinting.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/SerialNumberEdit.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace varnek {

namespace {

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

// --- project load steps -------------------------------------------------------------------------------

void frmGraphics::CoreView::setCaption(const std::string& caption) {
    w_.setWindowTitle(QString::fromStdString(caption));
}

void frmGraphics::CoreView::setStatusText(const std::string& text) {
    w_.statusPanels_[0]->setText(QString::fromStdString(text));
}

void frmGraphics::CoreView::repaint() {
    // Paint the status text now: the load that follows keeps the event loop busy.
    w_.statusPanels_[0]->repaint();
}

void frmGraphics::CoreView::showSerialNumber(const std::string& serial) {
    w_.txtSerialNo->setText(QString::fromStdString(serial));
}

// Both the timer interval and the peak reset read gConfig, so the project's configuration has to
// be in the state before this step runs.
void frmGraphics::CoreView::prepareAcquisition() {
    const AcqConfig& acq = w_.st_.gConfig.acq;
    w_.Timer1.setInterval(displayTickInterval(acq.BlockSize, acq.AnalysisFreq));
    // The peaks held so far belong to the project that was open before.
    const double now = w_.clock_.now().dateTime;
    // One time stamp serves the idle gauges and every live set, so all peaks restart from the same
    // moment. The idle gauges are reset whether or not live results are shown.
    resetPeaks(w_.idleGauges_, w_.st_.gConfig.chan, now);
    if (LiveResults* live = w_.shownLive())
        for (GaugeSet& set : live->gauges)
            resetPeaks(set, w_.st_.gConfig.chan, now);
}

void frmGraphics::CoreView::colourGauges() {
    w_.setGaugePointerColors();
    w_.ShowLimitPointers();
}

// A default palette carries no colour of its own, so the label falls back to the colours it
// inherits.
void frmGraphics::CoreView::clearStorageColour() {
    w_.colorLabel->setPalette(QPalette());
    w_.colorLabel->setFrameShape(QFrame::NoFrame);
}

void frmGraphics::CoreView::clearRecordRange() {
    w_.LBLfTime->clear();
}

// --- acquisition --------------------------------------------------------------------------------------

void frmGraphics::CoreView::showEngineStatus(const std::string& text) {
    engineStatus_ = text;
    showEnginePanel();
}

void frmGraphics::CoreView::showAcquisitionNotices(const std::vector<std::string>& texts) {
    // An empty list leaves an earlier notice standing; clearAcquisitionNotices() is what removes
    // it.
    if (texts.empty())
        return;
    // The panel keeps just the last text, while the warning below lists them all. The panel is
    // updated first, because a message box holds this method until the operator answers.
    notice_ = texts.back();
    showEnginePanel();
    std::string message;
    // The line break goes in front of every text but the first: "A" and "B" become "A", a line
    // break, "B", with none left over at either end.
    for (const std::string& text : texts)
        message += (message.empty() ? "" : kNewLine) + text;
    w_.messages_.warning(message);
}

void frmGraphics::CoreView::clearAcquisitionNotices() {
    notice_.clear();
    showEnginePanel();
}

void frmGraphics::CoreView::showEnginePanel() {
    QLabel* panel = w_.statusPanels_[1];
    // The engine status wins over the notice, which then stays readable in the tool tip. With both
    // empty the panel is blank.
    panel->setText(QString::fromStdString(engineStatus_.empty() ? notice_ : engineStatus_));
    panel->setToolTip(QString::fromStdString(notice_));
}

void frmGraphics::CoreView::showFrontEndProblems(const std::vector<std::string>& errors,
                                                 const std::vector<std::string>& warnings) {
    // Errors are listed before warnings in a single box. With both lists empty no box appears.
    std::string problems;
    for (const auto* list : {&errors, &warnings})
        for (const std::string& p : *list)
            problems += (problems.empty() ? "" : kNewLine) + p;
    if (!problems.empty())
        w_.messages_.warning(problems);
}

// --- security -----------------------------------------------------------------------------------------

bool frmGraphics::CoreView::isWindowOpen(std::string_view windowName) const {
    // The alarm log counts as open for as long as its object exists, even when hidden. Other
    // windows are found by object name and must be visible.
    if (windowName == "frmViewALog")
        return !w_.alarmLog_.isNull();
    // A string_view need not end in a null character, so its length is passed along.
    const QString name = QString::fromLatin1(windowName.data(), static_cast<qsizetype>(windowName.size()));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return true;
    return false;
}

void frmGraphics::CoreView::selectLevelButton(int16_t level) {
    // A level outside 0 to 3 has no button: 4, for example, leaves the present selection as it is.
    if (level >= 0 && level <= 3)
        w_.optLevel[static_cast<std::size_t>(level)]->setChecked(true);
}

void frmGraphics::CoreView::showPasswordDialog(PasswordDialogModel& dialog) {
    frmPassChange window(dialog, &w_);
    // The model decides when the dialog is over, not the window. If the window is dismissed while
    // the model is still open, exec() shows it again.
    while (!dialog.isClosed())
        window.exec();
}

void frmGraphics::ApplySecurityLevel(int16_t level) {
    core_->applySecurityLevel(level);
}

// Permissions depend on the level, on a running acquisition and on a connected client, so this has
// to run again when one of the three changes, not just after a new level.
void frmGraphics::showSecurityLevel(int16_t level) {
    const PermissionContext ctx{level, st_.gAcqOn, st_.clientConnected};
    for (const auto& [item, action] : securedActions_)
        action->setEnabled(enabled(item, ctx));
    cmdPeakHold[0]->setEnabled(enabled(SecuredItem::PeakHoldButtons, ctx));
    // The second button also needs the peak hold display to be on, whatever the level permits.
    cmdPeakHold[1]->setEnabled(gPeakHoldShown && enabled(SecuredItem::PeakHoldButtons, ctx));
    cmdStore->setEnabled(enabled(SecuredItem::SnapshotStore, ctx));
    cmdSaveALL->setEnabled(enabled(SecuredItem::ContinuousStore, ctx));
    const bool movable = enabled(SecuredItem::LimitPointers, ctx);
    for (int c = 1; c <= kChannels; ++c)
        gaugeFrame(c)->gauge()->setLimitPointersMovable(movable);
    // These buttons stay enabled at every level; the cursor alone shows whether a manual pulse is
    // permitted.
    for (QToolButton* b : cmdDio)
        b->setCursor(enabled(SecuredItem::ManualOutputPulse, ctx) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Until started_ is set, only the controls are adjusted and the graphics are not initialised
    // from here.
    if (started_)
        InitializeGraphics();
}

// --- File menu ----------------------------------------------------------------------------------------

bool frmGraphics::otherWindowsOpen() const {
    // Windows are recognised by the "frm" prefix of their object name. A new window that should
    // block a project change needs such a name; hidden windows do not count.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != this && top->isVisible() && top->objectName().startsWith(QLatin1String("frm")))
            return true;
    return false;
}

void frmGraphics::newProject() {
    if (!mayChangeProject(otherWindowsOpen(), st_.gAcqOn, messages_))
        return;
    const auto name = files_.projectToCreate(this, qpath(st_.gProjectBase.parent_path()));
    if (!name)
        return;
    // A refused name ends the command here with the present project still open. The second
    // argument of the core call below is what sets New apart from Open, which passes false.
    const auto base = projectBaseFromChosenName(name->toStdString(), messages_);
    if (base)
        core_->openProject(*base, true);
}

void frmGraphics::openProject() {
    if (!mayChangeProject(otherWindowsOpen(), st_.gAcqOn, messages_, ProjectChange::Open))
        return;
    const auto name = files_.projectToOpen(this, qpath(st_.gProjectBase.parent_path()));
    if (!name)
        return;
    const auto base = projectBaseFromChosenName(name->toStdString(), messages_);
    if (base)
        core_->openProject(*base, false);
}

void frmGraphics::openRecentProject(int index) {
    // An index beyond the list makes at() throw, while an empty entry is ignored. openExisting()
    // takes a path, so the string is converted to a copy and later changes to the recent list
    // cannot alter the path being opened.
    const std::string& base = st_.stationIni.RecentProjects.at(static_cast<std::size_t>(index));
    if (!base.empty())
        openExisting(base);
}

void frmGraphics::openExisting(const std::filesystem::path& base) {
    // Another project replaces every record of this one: never under a running acquisition.
    if (!mayChangeProject(otherWindowsOpen(), st_.gAcqOn, messages_, ProjectChange::Open))
        return;
    core_->openExistingProject(base);
}

void frmGraphics::showRecentProjects(const std::vector<std::string>& projects) {
    for (int i = 0; i < kRecentProjects; ++i) {
        QAction* a = mnuRecent[static_cast<std::size_t>(i)];
        // Entries past the end of the list are hidden and keep their old text. With two projects,
        // i = 0 and 1 are shown as "1" and "2", the digit being the menu shortcut, and the rest
        // disappear.
        const bool shown = i < static_cast<int>(projects.size());
        a->setVisible(shown);
        if (shown)
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QString::fromStdString(projects[static_cast<std::size_t>(i)])));
    }
}

void frmGraphics::eraseHistory() {
    const std::string text = std::string("--------- Warning ------------") + kNewLine +
                             "Erase will permanently remove all" + kNewLine + "previously collected data.";
    // The last argument makes No the default answer, so pressing Enter keeps the history.
    if (!messages_.question(text, "Erase History File", false))
        return;
    core_->eraseHistory();
}

QPixmap frmGraphics::windowPicture() {
    // The qualifier selects the free function; the bare name would find this member instead.
    return varnek::windowPicture(this);
}

void frmGraphics::printWindow() {
    varnek::printWindow(this);
}

void frmGraphics::copyWindow() {
    copyWindowPicture(this);
}

// --- Reports menu -------------------------------------------------------------------------------------

void frmGraphics::showAlarmLog() {
    // A log that is already open is only brought to the front; it is not loaded again.
    if (alarmLog_) {
        alarmLog_->raise();
        alarmLog_->activateWindow();
        return;
    }
    if (st_.header.AlarmCount <= 0) {
        messages_.information("The Alarm Log File contains no Alarms");
        return;
    }
    // The security level is passed as a function, so the log can ask for the level in force at any
    // time instead of keeping the one it was opened with.
    alarmLog_ = new frmViewALog(
        st_, core_->project(), messages_, [this] { return core_->securityLevel(); }, this);
    // Both handlers are in place before the log is shown and filled, so no action in it can come
    // too early for them.
    alarmLog_->setSaveAlarmLogHandler([this] { openExportDialog()->presetAlarmLog(); });
    alarmLog_->setAlarmEventHandler([this](int32_t record, int channel) { showAlarmEvent(record, channel); });
    alarmLog_->show();
    alarmLog_->load();
}

// --- machine frame ------------------------------------------------------------------------------------

void frmGraphics::serialNumberEdited(const QString& text) {
    // Later records carry the new number at once.
    st_.CurrentIndex.SerialNumber = text.toStdString();
}

void frmGraphics::serialNumberLeft() {
    const std::string text = txtSerialNo->text().toStdString();
    // Typing changes only the current index in memory. The header is written once the field is
    // left, and only if the number differs from the stored one.
    if (text == st_.header.SerialNumber)
        return;
    st_.header.SerialNumber = text;
    saveHeader();
}

void frmGraphics::loadMachinePicture() {
    QString folder;
    // The dialog starts beside the picture on display, or in the project's folder when there is
    // none.
    if (pictureFile_)
        folder = qpath(pictureFile_->parent_path());
    else
        folder = qpath(st_.gProjectBase.parent_path());
    const auto chosen = files_.machinePicture(this, folder);
    if (!chosen)
        return;
    std::string path = chosen->toStdString();
    // A path of exactly kPictureFileLength still passes. This test and the next come before the
    // header is touched, so a refused file leaves the old picture and its entry in force.
    if (path.size() > ProjectHeader::kPictureFileLength) {
        messages_.warning("The picture's path is longer than " +
                          std::to_string(ProjectHeader::kPictureFileLength) + " characters.");
        return;
    }
    const auto picture = machinePicture(path);
    if (!picture) {
        messages_.warning("A machine picture must be a \".jpg\" or \".bmp\" file:" + std::string(kNewLine) +
                          path);
        return;
    }
    st_.header.PictureFile = path;
    saveHeader();
    showMachinePicture(picture);
}

void frmGraphics::removeMachinePicture() {
    // "No picture" is stored as a field full of blanks, not as an empty string.
    st_.header.PictureFile = std::string(ProjectHeader::kPictureFileLength, ' ');
    saveHeader();
    showMachinePicture(std::nullopt);
}

void frmGraphics::showMachinePicture(const std::optional<std::filesystem::path>& file) {
    // pictureFile_ is set again only after the image has loaded, so it names the picture really on
    // display. A file that cannot be read ends like no file at all.
    pictureFile_.reset();
    picMachine->clear();
    if (!file) {
        picMachine->setText(QStringLiteral("No picture"));
        return;
    }
    QPixmap pixmap(qpath(*file));
    if (pixmap.isNull()) {
        picMachine->setText(QStringLiteral("No picture"));
        return;
    }
    pictureFile_ = file;
    // The picture is fitted to the label's size at this moment with its proportions kept: 400 by
    // 200 in an area of 100 by 100 becomes 100 by 50.
    picMachine->setPixmap(
        pixmap.scaled(picMachine->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// --- saving and closing -------------------------------------------------------------------------------

void frmGraphics::saveHeader() {
    core_->saveHeader();
}

void frmGraphics::saveStationIni() {
    core_->saveStationIni();
}

void frmGraphics::setBusy(bool busy) {
    if (busy) {
        // Calls may nest, and only the outermost pair touches the cursor: true, true, false, false
        // sets it at the first call and restores it at the last. A surplus false is ignored.
        if (busyDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (busyDepth_ > 0 && --busyDepth_ == 0)
        QApplication::restoreOverrideCursor();
}

void frmGraphics::closeEvent(QCloseEvent* event) {
    // Three checks can refuse the closing: the exit decision, the monitoring question and the
    // station's windows. Storage, timer and core are left alone until all have agreed.
    const ExitDecision decision = exitDecision(st_.clientConnected, st_.gSecurityLevel);
    if (!decision.mayClose) {
        // A refusal without a message keeps the window open silently.
        if (!decision.message.empty())
            messages_.warning(decision.message);
        event->ignore();
        return;
    }
    // Closing stops monitoring: never by a stray click.
    if (st_.gAcqOn && !messages_.question(kStopMonitoringQuestion, "Exit", false)) {
        event->ignore();
        return;
    }
    // This comes after the question, so answering No leaves the other windows open.
    if (!closeStationWindows()) {
        event->ignore();
        return;
    }
    updateDataStorage();
    // The display timer stops before the core closes, so no further tick works on a closed
    // project.
    Timer1.stop();
    // Each call lowers busyDepth_ by one, so the loop ends at zero and no wait cursor outlives the
    // window.
    while (busyDepth_ > 0)
        setBusy(false);
    core_->close();
    event->accept();
    emit stationClosed();
}

} // namespace varnek
