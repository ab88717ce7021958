#pragma once
// Overlap processing in the window: runs the scan and the step processing from a zero-delay timer with a
// progress bar, the status text in the main window's status bar and Cancel (or Escape, here or in the
// main window); then asks for the file to save. Nothing is written when it is cancelled or fails.

#include "analysis/OverlapProcessing.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "ui/platform/FileChooser.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnek {

class frmOverlap : public QDialog {
    Q_OBJECT

public:
    /// `status` shows a text in the main window's status bar (empty clears it); `watched` is the main
    /// window, whose Escape key cancels too.
    frmOverlap(Station& station, UserMessages& messages, FileChooser& files,
               std::function<void(const std::string&)> status, QWidget* watched, QWidget* parent = nullptr);
    ~frmOverlap() override;

    /// Starts overlap processing of the range gSelStartPos..gSelEndPos with gRefTach and gBoxcarRPM. The
    /// dialog closes itself when the work ends.
    void start();
    bool running() const { return job_ != nullptr; }

    QProgressBar* progressBar() const { return ProgressBar1; }
    QPushButton* cancelButton() const { return cmdCancel; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void finish(SteppedOperation::State state);
    void save();
    void end();

    Station& st_;
    UserMessages& messages_;
    FileChooser& files_;
    std::function<void(const std::string&)> status_;
    QPointer<QWidget> watched_;
    std::unique_ptr<OverlapProcessing> job_;
    QTimer timer_;
    std::string shown_;

    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QPushButton* cmdCancel;
};

} // namespace varnek
