/*
 * Lets the operator pick a backup format, a record range and a destination, then writes a text
 * file or a project copy. The work is a SteppedOperation: save() creates it, start() locks the
 * controls, and a timer calls exportStep() once per tick, so the window keeps responding between
 * steps. A non-null operation_ means an export is running; it blocks a second save and turns
 * Cancel into a request to stop. finishExport() undoes the busy state in the end, whether the
 * export completed, failed or was stopped. On a client nothing is written: the request goes to the
 * server and the dialog closes.
 */
#include "ui/dialogs/frmExport.h"

#include "analysis/EntireProjectCopy.h"
#include "analysis/HistoryPositions.h"
#include "analysis/PartialProjectCopy.h"
#include "analysis/ProjectDestination.h"
#include "analysis/TextExport.h"
#include "network/NetworkSession.h"
#include "storage/ProjectPaths.h"
#include "ui/shell/ContextHelp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace varnek {

namespace {

// Reads each byte as one Latin-1 character, with the length passed explicitly so that the text
// does not depend on a terminating zero.
QString text(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Read-only because the date follows from the record number beside it; showRecordDate() fills it.
QLineEdit* dateField(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMinimumWidth(200);
    return box;
}

// The range is not set here, as it depends on the number of history records; the constructor sets
// it.
QSpinBox* recordField(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(90);
    return box;
}

} // namespace

// st_ is taken from services_ because the services parameter has been moved from by then. The two
// frames must be built before formats are checked or panels shown, since showPanels() uses widgets
// from both as well as the disk-space label.
frmExport::frmExport(ExportServices services, NetworkSession* session, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), st_(services_.station), session_(session) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QString::fromLatin1(kExportDialogCaption));
    installHelpKeys(this);
    // With an interval of 0 the timer fires whenever the event loop has handled its pending
    // events. Each tick runs one step, so clicks and repaints get their turn in between.
    exportTimer_.setInterval(0);
    connect(&exportTimer_, &QTimer::timeout, this, &frmExport::exportStep);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSave, &QPushButton::clicked, this, &frmExport::save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExport::reject);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(buildFormatFrame());
    // The text comes with CR LF line ends; the label gets plain line feeds.
    lblDiskSpace =
        new QLabel(text(diskSpaceText(st_)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblDiskSpace->setObjectName(QStringLiteral("lblDiskSpace"));
    lblDiskSpace->setAlignment(Qt::AlignCenter);
    lblDiskSpace->setFrameShape(QFrame::StyledPanel);
    lblDiskSpace->setMinimumWidth(150);
    top->addWidget(lblDiskSpace);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_, 1);
    buttons->addStretch(0);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildRangeFrame());
    layout->addStretch(1);
    layout->addLayout(buttons);

    const ExportDialogOpening opening = openExportDialog(st_, services_.project.history());
    for (std::size_t f = 0; f < optBackup.size(); ++f)
        optBackup[f]->setEnabled(opening.formatEnabled[f]);
    optBackup[static_cast<std::size_t>(opening.selected)]->setChecked(true);

    // At least 1, so that the boxes have a valid range of 1 to 1 even when there is no history.
    const int32_t records = std::max(historyRecordCount(st_), 1);
    for (QSpinBox* box : {StartRecord, EndRecord}) {
        // Raising the minimum to 1 moves the box off its initial 0 and would emit valueChanged.
        // The blocker keeps fromChanged() and toChanged() from running while the pair of boxes is
        // only half set up.
        const QSignalBlocker quiet(box);
        box->setRange(1, records);
    }
    if (opening.showRecordFields) {
        const QSignalBlocker a(StartRecord);
        const QSignalBlocker b(EndRecord);
        // The signals are blocked again, so the date fields are not filled by the change handlers;
        // they take the dates that came with the opening values.
        StartRecord->setValue(std::max(opening.fromRecord, 1));
        EndRecord->setValue(std::max(opening.toRecord, 1));
        ExStartDate->setText(text(opening.fromDate));
        ExEndDate->setText(text(opening.toDate));
    }
    StartRecord->setEnabled(opening.showRecordFields);
    EndRecord->setEnabled(opening.showRecordFields);

    for (const std::string& entry : tachListEntries(st_))
        cmbTach->addItem(text(entry));
    {
        const QSignalBlocker quiet(cmbTach);
        cmbTach->setCurrentIndex(std::clamp(st_.gRefTach - 1, 0, cmbTach->count() - 1));
    }
    st_.gRefTach = static_cast<int16_t>(cmbTach->currentIndex() + 1);
    showPanels();
}

// If the dialog is destroyed during an export, the busy state and status text would otherwise stay
// behind, as they belong to the surrounding program and not to this window.
frmExport::~frmExport() {
    exportTimer_.stop();
    if (operation_)
        restore();
}

// Each format's position in optBackup is also its grid row and its BackupFormat value, so
// captions, buttons and enum have to stay in the same order.
QGroupBox* frmExport::buildFormatFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Backup Format"), this);
    auto* grid = new QGridLayout(frame);
    for (std::size_t f = 0; f < optBackup.size(); ++f) {
        auto* option = new QRadioButton(QString::fromLatin1(kBackupFormatCaptions[f]), frame);
        option->setObjectName(QStringLiteral("optBackup%1").arg(f));
        // Choosing another format toggles two buttons, the old one off and the new one on.
        // Reacting only to the one switched on updates the panels once, with the new format
        // already checked.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showPanels();
        });
        grid->addWidget(option, static_cast<int>(f), 0);
        optBackup[f] = option;
    }
    cmbASCII = new QComboBox(frame);
    cmbASCII->setObjectName(QStringLiteral("cmbASCII"));
    for (const char* type : kAsciiTypeNames)
        cmbASCII->addItem(QString::fromLatin1(type));
    // Connected after the list is filled: adding the first entry changes the current index, and
    // showPanels() would then run before the range frame and disk-space label exist.
    connect(cmbASCII, &QComboBox::currentIndexChanged, this, [this] { showPanels(); });
    cmbTach = new QComboBox(frame);
    cmbTach->setObjectName(QStringLiteral("cmbTach"));
    cmbTach->setToolTip(QStringLiteral("Tach reference"));
    connect(cmbTach, &QComboBox::currentIndexChanged, this, [this](int k) {
        // The index is -1 when nothing is selected, which must not reach gRefTach. Entry 0 stands
        // for tach 1.
        if (k >= 0)
            st_.gRefTach = static_cast<int16_t>(k + 1);
    });
    grid->addWidget(cmbASCII, 2, 1);
    grid->addWidget(cmbTach, 2, 2);
    grid->setColumnStretch(3, 1);
    return frame;
}

QGroupBox* frmExport::buildRangeFrame() {
    frameRange = new QGroupBox(this);
    frameRange->setObjectName(QStringLiteral("frameRange"));
    auto* grid = new QGridLayout(frameRange);
    StartRecord = recordField("StartRecord", frameRange);
    EndRecord = recordField("EndRecord", frameRange);
    ExStartDate = dateField("ExStartDate", frameRange);
    ExEndDate = dateField("ExEndDate", frameRange);
    grid->addWidget(new QLabel(QStringLiteral("From Record #"), frameRange), 0, 0);
    grid->addWidget(StartRecord, 0, 1);
    grid->addWidget(ExStartDate, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("To Record #"), frameRange), 1, 0);
    grid->addWidget(EndRecord, 1, 1);
    grid->addWidget(ExEndDate, 1, 2);
    grid->setColumnStretch(2, 1);
    connect(StartRecord, &QSpinBox::valueChanged, this, &frmExport::fromChanged);
    connect(EndRecord, &QSpinBox::valueChanged, this, &frmExport::toChanged);
    return frameRange;
}

// Turns the position of the checked button into the enum value, and falls back to the entire
// project if none is checked.
BackupFormat frmExport::format() const {
    for (std::size_t f = 0; f < optBackup.size(); ++f)
        if (optBackup[f]->isChecked())
            return static_cast<BackupFormat>(f);
    return BackupFormat::EntireProject;
}

// A list without a selection reports -1, which is raised to 0, the first type.
AsciiType frmExport::asciiType() const {
    return static_cast<AsciiType>(std::max(cmbASCII->currentIndex(), 0));
}

// Shows or hides the optional controls for the chosen format and text type. The rules are in
// exportPanels(), so a change of either choice only needs to call this again.
void frmExport::showPanels() {
    const ExportPanels panels = exportPanels(format(), asciiType());
    frameRange->setVisible(panels.rangeFrame);
    frameRange->setTitle(text(panels.rangeCaption));
    lblDiskSpace->setVisible(panels.diskSpace);
    cmbASCII->setVisible(panels.asciiList);
    cmbTach->setVisible(panels.tachList);
}

// Fills the dialog from a prepared choice. Both record boxes are set with signals blocked, because
// otherwise the new start would be checked against the old end before the new end is in place.
void frmExport::preset(const ExportPreset& preset) {
    optBackup[static_cast<std::size_t>(preset.format)]->setChecked(true);
    cmbASCII->setCurrentIndex(static_cast<int>(preset.type));
    if (preset.tachEntry >= 0 && preset.tachEntry < cmbTach->count())
        cmbTach->setCurrentIndex(preset.tachEntry);
    // Written explicitly because setCurrentIndex() emits nothing when the index stays the same,
    // and the handler would then leave gRefTach as it was.
    st_.gRefTach = static_cast<int16_t>(cmbTach->currentIndex() + 1);
    const QSignalBlocker a(StartRecord);
    const QSignalBlocker b(EndRecord);
    StartRecord->setValue(preset.fromRecord);
    EndRecord->setValue(preset.toRecord);
    // The value is read back from the box and not taken from the preset, since the spin box limits
    // it to its range: with 200 records, a preset of 500 becomes 200, and the date must belong to
    // 200.
    showRecordDate(ExStartDate, StartRecord->value());
    showRecordDate(ExEndDate, EndRecord->value());
    showPanels();
}

// Preselects the text export of the alarm log. On a station that is not a client the text option
// is enabled even if it was not offered at opening; on a client it is checked only if it is
// already enabled.
void frmExport::presetAlarmLog() {
    QRadioButton* ascii = optBackup[static_cast<std::size_t>(BackupFormat::AsciiFile)];
    if (!st_.clientConnected)
        ascii->setEnabled(true);
    if (ascii->isEnabled())
        ascii->setChecked(true);
    cmbASCII->setCurrentIndex(static_cast<int>(AsciiType::AlarmLog));
    showPanels();
}

// fromRecordChanged() decides which start to keep in view of the present end. If that differs from
// the value entered, it is written back with signals blocked so that the correction does not call
// this handler again. The date is looked up for the kept number. toChanged() does the same for the
// end, with the record count as a further input.
void frmExport::fromChanged(int value) {
    const int32_t kept = fromRecordChanged(value, EndRecord->value());
    if (kept != value) {
        const QSignalBlocker quiet(StartRecord);
        StartRecord->setValue(kept);
    }
    showRecordDate(ExStartDate, kept);
}

void frmExport::toChanged(int value) {
    const int32_t kept = toRecordChanged(value, StartRecord->value(), historyRecordCount(st_));
    if (kept != value) {
        const QSignalBlocker quiet(EndRecord);
        EndRecord->setValue(kept);
    }
    showRecordDate(ExEndDate, kept);
}

// Without history records there is nothing to look up and the field is emptied. If reading the
// date throws, the field is emptied too, so that no date of an earlier record stays beside the new
// number.
void frmExport::showRecordDate(QLineEdit* box, int32_t position) {
    if (historyRecordCount(st_) < 1) {
        box->clear();
        return;
    }
    try {
        box->setText(text(recordDateField(st_, services_.project.history(), position)));
    } catch (const std::exception& e) {
        box->clear();
        services_.messages.warning(e.what());
    }
}

// Returns nullopt when the operator picks no name, which save() takes as a silent end. A client is
// asked for a project copy even with the text format chosen, because the server will save a
// project. Both file dialogs start in the folder that holds the current project.
std::optional<std::filesystem::path> frmExport::chooseDestination(BackupFormat chosen) {
    const QString folder = QString::fromStdString(st_.gProjectBase.parent_path().string());
    if (chosen == BackupFormat::AsciiFile && !st_.clientConnected) {
        const auto name = services_.files.textExportFile(this, folder);
        if (!name)
            return std::nullopt;
        return std::filesystem::path(name->toStdString());
    }
    const auto name = services_.files.projectCopy(this, folder);
    if (!name)
        return std::nullopt;
    return projectCopyDestination(name->toStdString(), services_.messages);
}

void frmExport::save() {
    if (operation_)
        return;
    const BackupFormat chosen = format();
    const auto destination = chooseDestination(chosen);
    if (!destination)
        return;
    services_.status("Exporting Data...");
    // From here each way out has to clear the busy state and status again: the client branch, a
    // declined destination and the catch block do so themselves, and a started export does it
    // through finishExport().
    services_.busy(true);

    if (st_.clientConnected) {
        // The server saves its own project; nothing is written here.
        if (session_)
            session_->requestProjectBackup(destination->string());
        services_.busy(false);
        services_.status({});
        accept();
        return;
    }

    try {
        std::unique_ptr<SteppedOperation> operation;
        bool textFile = false;
        if (chosen == BackupFormat::AsciiFile) {
            operation = startTextExport(st_, asciiType(), StartRecord->value(), EndRecord->value(),
                                        *destination, services_.clock, services_.messages);
            textFile = true;
            // The destination is kept in a member, as copyBase_ is below, because it is needed
            // again after the last step, when this function has long returned.
            textFile_ = *destination;
        } else {
            const auto target = ConfirmProjectDestination(st_, *destination, services_.messages);
            // Without a confirmed target no operation is created, and the check further down
            // leaves the dialog open. Only the partial copy takes the record range; the entire
            // copy ignores it.
            if (target) {
                copyBase_ = *target;
                if (chosen == BackupFormat::EntireProject)
                    operation = std::make_unique<SaveEntireFiles>(st_, *target, &services_.project);
                else
                    operation = std::make_unique<SavePartialProject>(st_, StartRecord->value(),
                                                                     EndRecord->value(), *target);
            }
        }
        if (!operation) {
            // Not overwriting: the dialog stays open for another name.
            services_.busy(false);
            services_.status({});
            return;
        }
        start(std::move(operation), textFile);
    } catch (const std::exception& e) {
        services_.busy(false);
        services_.status({});
        // Failures of a text export are put into their own wording, as exportStep() does; those of
        // a project copy are shown as they come.
        services_.messages.warning(chosen == BackupFormat::AsciiFile ? exportFailureText(e.what())
                                                                     : e.what());
    }
}

// Takes ownership of the operation and locks the choices, so that the range and format cannot
// change under a running export. Cancel is left enabled because it is the way to stop.
void frmExport::start(std::unique_ptr<SteppedOperation> operation, bool textFile) {
    operation_ = std::move(operation);
    writingText_ = textFile;
    // Matches the status save() has just shown, so exportStep() sends a status only when the
    // operation reports a different one.
    shownStatus_ = "Exporting Data...";
    for (QRadioButton* option : optBackup)
        option->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbASCII, cmbTach, StartRecord, EndRecord, cmdSave})
        w->setEnabled(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    exportTimer_.start();
}

// Runs one step per timer tick and decides what follows: carry on, report a failure, or close.
// Percentage and status are read right after the step, because finishExport() destroys the
// operation.
void frmExport::exportStep() {
    if (!operation_) {
        exportTimer_.stop();
        return;
    }
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        state = operation_->step();
    } catch (const std::exception& e) {
        const std::string message = writingText_ ? exportFailureText(e.what()) : std::string(e.what());
        // Clean-up comes before the message, so the timer is stopped and the busy state cleared
        // while the operator reads it.
        finishExport(true);
        services_.messages.warning(message);
        return;
    }
    progress_->setValue(operation_->percent());
    const std::string status = operation_->statusText();
    if (!status.empty() && status != shownStatus_) {
        shownStatus_ = status;
        services_.status(status);
    }
    if (state == SteppedOperation::State::Running)
        return;
    const bool done = state == SteppedOperation::State::Done;
    // Only a completed export lets the dialog close. One that was stopped goes back to choosing,
    // with the controls usable again.
    finishExport(!done);
    if (!done) {
        st_.gSelCancelled = false; // seen: the operator stopped it
        return;
    }
    if (writingText_)
        showTextExport(textFile_, services_.textViewer, services_.messages);
    else
        // A copy can take minutes: say that it is finished and where it is.
        services_.messages.information("The project was copied to" + std::string(kNewLine) +
                                           projectFile(copyBase_, 1).string(),
                                       "Copy Complete");
    accept();
}

// Ends an export in all cases. The timer stops first so that no tick meets a half-cleared state,
// and resetting operation_ makes Save and Cancel act normally again. On success the controls stay
// locked, since the dialog is about to close.
void frmExport::finishExport(bool keepOpen) {
    exportTimer_.stop();
    restore();
    operation_.reset();
    progress_->setVisible(false);
    if (!keepOpen)
        return;
    // Back to choosing: the options as they were offered when the dialog opened.
    const ExportDialogOpening opening = openExportDialog(st_, services_.project.history());
    // The checked format stays enabled even if it is not on offer, so that the selection does not
    // rest on a disabled button. An example is the text option that presetAlarmLog() enabled by
    // itself.
    for (std::size_t f = 0; f < optBackup.size(); ++f)
        optBackup[f]->setEnabled(opening.formatEnabled[f] || optBackup[f]->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{cmbASCII, cmbTach, StartRecord, EndRecord, cmdSave})
        w->setEnabled(true);
}

// Counterpart of the busy call and status text in save(). It leaves the timer and operation_
// alone, so the destructor can use it as well.
void frmExport::restore() {
    services_.busy(false);
    services_.status({});
}

// Cancel, Escape and closing the window all arrive here. While an export runs the dialog stays
// open: only the flag is set, and exportStep() ends the export once the operation reports that it
// is no longer running. Without an export the dialog closes at once.
void frmExport::reject() {
    if (operation_) {
        // Stops the export before its next step; it removes what it has written.
        st_.gSelCancelled = true;
        return;
    }
    QDialog::reject();
}

} // namespace varnek
