/*
 * Lets the user choose a range of history records by slider or typed date, with a tach reference
 * and an rpm filter, and then reads that range. selection_ holds the choice and its rules; the
 * widgets pass input to it and are redrawn from what it kept, with signals blocked so that the
 * redraw is not taken as new input. ok() obtains a stepped read in read_, which readTimer_ drives
 * through readStep() until it finishes, stops or fails. In overlap mode the OverLap button takes
 * the place of OK, and overlap() closes the dialog and hands the range to a callback instead of
 * reading it.
 */
#include "ui/dialogs/frmHistory.h"

#include "model/RecordDamage.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/CheckedLineEdit.h"
#include "ui/widgets/Colours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace varnek {

namespace {

constexpr int32_t kGreen = 0x00FF00;

// Takes each byte as one Latin-1 character, so bytes above 0x7F are not decoded as UTF-8.
QString text(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

/// The range labels show the date and the time on two lines.
QString twoLines(const std::string& s) {
    QString t = text(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

void setGreen(QPushButton* button, bool green) {
    // Starting from a default palette rather than the button's own one is what removes the green
    // when the button is no longer selected.
    QPalette p = QPalette();
    if (green)
        p.setColor(QPalette::Button, colourOf(kGreen, p));
    button->setPalette(p);
}

QSlider* rangeSlider(const char* name, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setMinimumWidth(360);
    return slider;
}

CheckedLineEdit* dateBox(const char* name, QWidget* parent) {
    auto* box = new CheckedLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(200);
    return box;
}

} // namespace

frmHistory::frmHistory(Station& station, HistoryFifo& history, const ConfigSet& viewConfig,
                       UserMessages& messages, QWidget* parent)
    : QDialog(parent), st_(station), messages_(messages), selection_(station, history, viewConfig, messages) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History Data"));
    installHelpKeys(this);
    setModal(true);
    // A zero interval fires whenever the event loop has dealt with its pending events, so a long
    // read still lets the progress bar repaint and Cancel be clicked between steps.
    readTimer_.setInterval(0);
    connect(&readTimer_, &QTimer::timeout, this, &frmHistory::readStep);

    OK_Command = new QPushButton(QStringLiteral("&OK"), this);
    OK_Command->setObjectName(QStringLiteral("OK_Command"));
    OK_Command->setDefault(true);
    cmdOLAP = new QPushButton(QStringLiteral("&OverLap"), this);
    cmdOLAP->setObjectName(QStringLiteral("cmdOLAP"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(OK_Command, &QPushButton::clicked, this, &frmHistory::ok);
    connect(cmdOLAP, &QPushButton::clicked, this, &frmHistory::overlap);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHistory::reject);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));

    // The frames are built before the state is applied further down, because the build methods
    // create the widgets that code enables, fills and hides.
    auto* options = new QHBoxLayout;
    options->addWidget(buildTachFrame());
    options->addWidget(buildFilterFrame());
    options->addWidget(buildOverlapFrame());
    options->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label3);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch(0);
    buttons->addWidget(OK_Command);
    buttons->addWidget(cmdOLAP);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildRangeFrame());
    layout->addLayout(options);
    layout->addLayout(buttons);

    // Without history data there is no range to choose, so the date boxes, the sliders and both
    // ways of going on are disabled; Cancel stays available.
    const bool data = selection_.hasData();
    for (QWidget* w :
         std::initializer_list<QWidget*>{sReqDate, eReqDate, FSDate, FEDate, sSlider, eSlider, OK_Command})
        w->setEnabled(data);
    // Keeps the slider range valid for an empty history: a maximum of 0 becomes 1, giving the
    // range 1 to 1.
    const int maximum = std::max(selection_.sliderMaximum(), 1);
    // A new slider stands at 0, so raising the minimum to 1 moves it and already runs
    // startMoved(), and endMoved() for the other one. The date boxes and speed labels these
    // handlers write to must therefore exist by now. showEvent() sets the real positions later.
    sSlider->setRange(1, maximum);
    eSlider->setRange(1, maximum);
    FSDate->setText(twoLines(selection_.oldestText()));
    FEDate->setText(twoLines(selection_.newestText()));
    lblRPM1->setVisible(selection_.showSpeedLabels());
    lblRPM2->setVisible(selection_.showSpeedLabels());
    frameTach->setVisible(selection_.showTachButtons());
    frameFilter->setVisible(selection_.showRpmFilter());
    frameOverlap->setVisible(selection_.showOverlap());
    cmdOLAP->setVisible(selection_.showOverlap());
    // OK and OverLap exclude each other: the same flag shows one and hides the other.
    OK_Command->setVisible(!selection_.showOverlap());
    cmdOLAP->setEnabled(data);
    BoxcarRPM->setText(text(selection_.boxcarText()));
    showTachButtons();
}

frmHistory::~frmHistory() = default;

QGroupBox* frmHistory::buildRangeFrame() {
    auto* frame = new QGroupBox(QStringLiteral("History Range"), this);
    auto* grid = new QGridLayout(frame);
    FSDate = new QLabel(frame);
    FSDate->setObjectName(QStringLiteral("FSDate"));
    FEDate = new QLabel(frame);
    FEDate->setObjectName(QStringLiteral("FEDate"));
    FEDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sSlider = rangeSlider("sSlider", frame);
    eSlider = rangeSlider("eSlider", frame);
    sReqDate = dateBox("sReqDate", frame);
    eReqDate = dateBox("eReqDate", frame);
    lblRPM1 = new QLabel(frame);
    lblRPM1->setObjectName(QStringLiteral("lblRPM1"));
    lblRPM2 = new QLabel(frame);
    lblRPM2->setObjectName(QStringLiteral("lblRPM2"));
    for (QLabel* l : {lblRPM1, lblRPM2}) {
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Oldest record:"), frame));
    ends->addWidget(FSDate);
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("Newest record:"), frame));
    ends->addWidget(FEDate);
    grid->addLayout(ends, 0, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Start:"), frame), 1, 0);
    grid->addWidget(sSlider, 1, 1, 1, 2);
    grid->addWidget(sReqDate, 1, 3);
    grid->addWidget(lblRPM1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("End:"), frame), 2, 0);
    grid->addWidget(eSlider, 2, 1, 1, 2);
    grid->addWidget(eReqDate, 2, 3);
    grid->addWidget(lblRPM2, 2, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    connect(sSlider, &QSlider::valueChanged, this, &frmHistory::startMoved);
    connect(eSlider, &QSlider::valueChanged, this, &frmHistory::endMoved);
    // The flag tells dateTyped() which end was edited, and its result tells the box whether the
    // entry is taken.
    sReqDate->setCheck([this](const QString& typed) { return dateTyped(typed, true); });
    eReqDate->setCheck([this](const QString& typed) { return dateTyped(typed, false); });
    return frame;
}

// Tachs count from 1 while cmdTach counts from 0, so the button for tach 1 is cmdTach[0]. Choosing
// a tach redraws the buttons, to move the green mark, and the range, whose speed texts are fetched
// again.
QGroupBox* frmHistory::buildTachFrame() {
    frameTach = new QGroupBox(QStringLiteral("Tach Reference"), this);
    auto* row = new QHBoxLayout(frameTach);
    for (int t = 1; t <= kMaxTachs; ++t) {
        auto* b = new QPushButton(frameTach);
        b->setObjectName(QStringLiteral("cmdTach%1").arg(t));
        b->setMinimumWidth(48);
        connect(b, &QPushButton::clicked, this, [this, t] {
            selection_.selectTach(t);
            showTachButtons();
            showRange();
        });
        row->addWidget(b);
        cmdTach[static_cast<std::size_t>(t - 1)] = b;
    }
    return frameTach;
}

QGroupBox* frmHistory::buildFilterFrame() {
    frameFilter = new QGroupBox(QStringLiteral("RPM Filter"), this);
    auto* row = new QHBoxLayout(frameFilter);
    cPosRPM = new QCheckBox(QStringLiteral("+RPM"), frameFilter);
    cPosRPM->setObjectName(QStringLiteral("cPosRPM"));
    cPosRPM->setToolTip(QStringLiteral("Keep a run-up: each record at least as fast as the last one kept"));
    cNegRPM = new QCheckBox(QStringLiteral("-RPM"), frameFilter);
    cNegRPM->setObjectName(QStringLiteral("cNegRPM"));
    cNegRPM->setToolTip(
        QStringLiteral("Keep a coast-down: each record at most as fast as the last one kept"));
    row->addWidget(cPosRPM);
    row->addWidget(cNegRPM);
    // Redraws both boxes from selection_ after either is toggled, so a change that one filter
    // makes to the other becomes visible. The blockers stop setChecked() from running the toggled
    // handlers again. The lambda is captured by copy below because this local one is gone once the
    // method returns.
    auto showFilter = [this] {
        const QSignalBlocker a(cPosRPM);
        const QSignalBlocker b(cNegRPM);
        cPosRPM->setChecked(selection_.runUpFilter());
        cNegRPM->setChecked(selection_.coastDownFilter());
    };
    connect(cPosRPM, &QCheckBox::toggled, this, [this, showFilter](bool on) {
        selection_.setRunUpFilter(on);
        showFilter();
    });
    connect(cNegRPM, &QCheckBox::toggled, this, [this, showFilter](bool on) {
        selection_.setCoastDownFilter(on);
        showFilter();
    });
    return frameFilter;
}

QGroupBox* frmHistory::buildOverlapFrame() {
    frameOverlap = new QGroupBox(QStringLiteral("Speed Step"), this);
    auto* row = new QHBoxLayout(frameOverlap);
    BoxcarRPM = new QLineEdit(frameOverlap);
    BoxcarRPM->setObjectName(QStringLiteral("BoxcarRPM"));
    BoxcarRPM->setAlignment(Qt::AlignRight);
    BoxcarRPM->setMaximumWidth(80);
    row->addWidget(BoxcarRPM);
    row->addWidget(new QLabel(QStringLiteral("rpm"), frameOverlap));
    // Runs on Enter or when the box loses focus. The text returned by boxcarLeft() replaces what
    // was typed, so the box shows the value as selection_ took it.
    connect(BoxcarRPM, &QLineEdit::editingFinished, this,
            [this] { BoxcarRPM->setText(text(selection_.boxcarLeft(BoxcarRPM->text().toStdString()))); });
    return frameOverlap;
}

// The selection is activated at the first showing only; when the dialog is shown again, activated_
// keeps the range already chosen. It is set before activate() runs, so a failure is reported once
// and not retried.
void frmHistory::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    try {
        selection_.activate();
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
    // Both positions come from selection_ itself. Unblocked, the first setValue() would go back
    // through startMoved() into setStart() while the end slider still stood at its old place.
    const QSignalBlocker a(sSlider);
    const QSignalBlocker b(eSlider);
    sSlider->setValue(selection_.startValue());
    eSlider->setValue(selection_.endValue());
    showRange();
}

// setStart() may keep another record than the one asked for. If the slider is dragged to 80 and 60
// is kept, the slider is put back to 60, with its signal blocked so that this does not count as a
// second move.
void frmHistory::startMoved(int value) {
    try {
        const int32_t kept = selection_.setStart(value);
        if (kept != value) {
            const QSignalBlocker quiet(sSlider);
            sSlider->setValue(kept);
        }
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
    // Runs after a failure too, so the dates and speeds show the range selection_ holds.
    showRange();
}

// Works as startMoved() does, for the end of the range: the slider follows the record that
// setEnd() kept.
void frmHistory::endMoved(int value) {
    try {
        const int32_t kept = selection_.setEnd(value);
        if (kept != value) {
            const QSignalBlocker quiet(eSlider);
            eSlider->setValue(kept);
        }
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
    showRange();
}

// Check of the two date boxes. A refused date or an exception returns false and leaves the sliders
// where they are. An accepted one sets both sliders again, not just the edited end, so they match
// selection_ whatever the entry changed.
bool frmHistory::dateTyped(const QString& typed, bool start) {
    try {
        const std::string entry = typed.toStdString();
        if (!(start ? selection_.startDateEntered(entry) : selection_.endDateEntered(entry)))
            return false;
    } catch (const std::exception& e) {
        messages_.warning(e.what());
        return false;
    }
    const QSignalBlocker a(sSlider);
    const QSignalBlocker b(eSlider);
    sSlider->setValue(selection_.startValue());
    eSlider->setValue(selection_.endValue());
    showRange(); // the boxes show the records chosen
    return true;
}

// With an empty history there is no record to describe, so the boxes and labels are left as they
// are.
void frmHistory::showRange() {
    if (!selection_.hasData())
        return;
    sReqDate->showValue(text(selection_.startDateText()));
    eReqDate->showValue(text(selection_.endDateText()));
    lblRPM1->setText(text(selection_.startSpeedText()));
    lblRPM2->setText(text(selection_.endSpeedText()));
}

// The entry at index i describes cmdTach[i], so the list from selection_ must not be longer than
// cmdTach.
void frmHistory::showTachButtons() {
    const auto& buttons = selection_.tachButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        cmdTach[i]->setVisible(buttons[i].visible);
        cmdTach[i]->setText(text(buttons[i].caption));
        cmdTach[i]->setToolTip(text(buttons[i].toolTip));
        setGreen(cmdTach[i], buttons[i].selected);
    }
}

// Starts the read and returns; readStep() closes the dialog later. A set read_ means a read is
// under way, so a second call is ignored.
void frmHistory::ok() {
    if (read_)
        return;
    // A date typed and not yet left is taken (or refused) before the range is read.
    if (!sReqDate->commitForSave() || !eReqDate->commitForSave())
        return;
    try {
        read_ = selection_.ok(sReqDate->text().toStdString(), eReqDate->text().toStdString());
    } catch (const std::exception& e) {
        messages_.warning(e.what());
        return;
    }
    // No operation was handed back, so there is nothing to step and the dialog stays open.
    if (!read_)
        return;
    // The read runs on: OK and the range wait, Cancel stays to stop it.
    OK_Command->setEnabled(false);
    cmdOLAP->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    Label3->setText(QString::fromStdString(read_->statusText()));
    readTimer_.start();
}

// One tick of the read: performs a step, shows the percentage, and closes the dialog when the
// state is no longer Running.
void frmHistory::readStep() {
    if (!read_) {
        readTimer_.stop();
        return;
    }
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        state = read_->step();
    } catch (const std::exception& e) {
        // The read is ended before the warning appears, so that no further tick can step the
        // failed operation while the message is open. endRead() leaves OK disabled, hence the
        // separate call to enable it for another try.
        endRead();
        OK_Command->setEnabled(true);
        messages_.warning(e.what());
        return;
    }
    ProgressBar1->setValue(read_->percent());
    if (state == SteppedOperation::State::Running)
        return;
    // The text has to be fetched before endRead(), which destroys the operation that counted the
    // skipped records.
    const std::string skipped = skippedRecordsText(read_->skippedRecords(), kNewLine);
    endRead();
    if (!skipped.empty())
        messages_.information(skipped);
    // Done accepts the dialog. The other end calls the base class directly, because reject() of
    // this class would cancel the selection once more.
    if (state == SteppedOperation::State::Done)
        accept();
    else
        QDialog::reject(); // stopped through gSelCancelled, which stays set for the caller
}

// Shared by the normal end, a failure and Cancel. The timer stops before the operation is
// destroyed; a tick that still arrived would find read_ null in readStep() and do nothing.
void frmHistory::endRead() {
    readTimer_.stop();
    read_.reset();
    Label3->clear();
    ProgressBar1->setVisible(false);
    cmdCancel->setEnabled(true);
}

void frmHistory::overlap() {
    // The range is copied before accept(), so the callback receives the positions as they stood at
    // the click even if closing the dialog leads to a change in the station.
    int32_t start = st_.gSelStartPos;
    int32_t end = st_.gSelEndPos;
    OK_Command->setVisible(true);
    cmdOLAP->setVisible(false);
    accept();
    // The callback is optional, and it runs after accept(), when the dialog has already been
    // closed.
    if (overlap_)
        overlap_(start, end);
}

void frmHistory::reject() {
    // Cancel, Esc or the close box. A running read is dropped before it replaces the selection.
    selection_.cancel();
    // Ending the read here closes the dialog at once, without waiting for another step to notice
    // the cancellation.
    if (read_)
        endRead();
    QDialog::reject();
}

} // namespace varnek
