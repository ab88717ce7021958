/*
 * Runs one overlap job in small steps from a timer, so that the window can handle events between
 * steps. start creates the job, tick advances it by one step and shows its progress, and finish
 * offers to save the result once the state is no longer Running. Success, failure and cancelling
 * all leave through end. A non-null job_ marks a run in progress; while it is set, Cancel only
 * raises gSelCancelled in the shared station.
 */
#include "ui/dialogs/frmOverlap.h"

#include "model/RecordDamage.h"
#include "ui/shell/ContextHelp.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace varnek {

frmOverlap::frmOverlap(Station& station, UserMessages& messages, FileChooser& files,
                       std::function<void(const std::string&)> status, QWidget* watched, QWidget* parent)
    : QDialog(parent), st_(station), messages_(messages), files_(files), status_(std::move(status)),
      watched_(watched) {
    setObjectName(QStringLiteral("frmOverlap"));
    setWindowTitle(QStringLiteral("OverLap Data"));
    installHelpKeys(this);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &frmOverlap::tick);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(320);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmOverlap::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(ProgressBar1, 1);
    row->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addLayout(row);

    if (watched_)
        watched_->installEventFilter(this);
}

frmOverlap::~frmOverlap() {
    // watched_ is a QPointer and turns null if the main window is destroyed first, so no dead
    // window is touched.
    if (watched_)
        watched_->removeEventFilter(this);
}

void frmOverlap::start() {
    try {
        // A constructor that throws leaves job_ null, and the dialog closes without having been
        // shown.
        job_ = std::make_unique<OverlapProcessing>(st_);
    } catch (const std::exception& e) {
        messages_.warning(e.what());
        end();
        return;
    }
    show();
    timer_.start();
}

void frmOverlap::tick() {
    if (!job_)
        return;
    SteppedOperation::State state = SteppedOperation::State::Running;
    try {
        state = job_->step();
    } catch (const std::exception& e) {
        // The job goes before the warning: should the timer fire while the message is open, tick
        // finds no job and does not repeat the failed step.
        job_.reset();
        messages_.warning(std::string("No overlap file was written.") + kNewLine + e.what());
        end();
        return;
    }
    const std::string text = job_->statusText();
    // Label and status bar are written only when the text changes, not on each step.
    if (text != shown_) {
        shown_ = text;
        lblStatus->setText(QString::fromStdString(text));
        if (status_)
            status_(text);
    }
    ProgressBar1->setValue(job_->percent());
    if (state != SteppedOperation::State::Running)
        finish(state);
}

void frmOverlap::finish(SteppedOperation::State state) {
    // Stopped first, so no further step runs on the ended job while a message or the file dialog
    // is open.
    timer_.stop();
    if (status_)
        status_({});
    if (state == SteppedOperation::State::Done) {
        if (job_->pairFound())
            save();
        else
            messages_.information(OverlapProcessing::kNoPairMessage);
    }
    end();
}

void frmOverlap::save() {
    hide();
    // The file dialog starts in the folder that holds the project base: for /data/plant/unit1 that
    // is /data/plant.
    const QString folder = QString::fromStdString(st_.gProjectBase.parent_path().string());
    const auto chosen = files_.overlapFile(parentWidget(), folder);
    if (!chosen)
        return; // the result is discarded
    QString name = *chosen;
    // Only a name without a suffix gets one: run1 becomes run1.olp, while run1.dat stays as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".olp");
    try {
        job_->save(name.toStdString());
    } catch (const std::exception& e) {
        messages_.warning(std::string("No overlap file was written.") + kNewLine + e.what());
        return;
    }
    if (const std::string skipped = skippedRecordsText(job_->plan().skipped, kNewLine); !skipped.empty())
        messages_.information(skipped);
}

void frmOverlap::end() {
    timer_.stop();
    job_.reset();
    if (status_ && !shown_.empty())
        status_({});
    shown_.clear();
    // The dialog's result is Rejected even after a file was saved, so it does not tell a caller
    // how the run went.
    QDialog::reject();
}

void frmOverlap::reject() {
    // Cancel, Escape or the close box: the run stops before its next step and writes nothing.
    if (job_) {
        st_.gSelCancelled = true;
        return;
    }
    QDialog::reject();
}

bool frmOverlap::eventFilter(QObject* watched, QEvent* event) {
    // Escape is taken from the main window only while a job exists; otherwise it passes through.
    if (job_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        st_.gSelCancelled = true;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace varnek
