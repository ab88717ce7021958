#pragma once
// The history selection dialog ("History Data"): range sliders over the stored records with their time
// stamps and speeds, the tach buttons, the speed filter and the overlap speed step, in the mode the
// caller chose (gReportMode, gOverlapMode). OK reads the range into the selection step by step from a
// timer, so the window repaints and takes a Cancel click while it reads.

#include "analysis/HistorySelection.h"
#include "analysis/SteppedOperation.h"
#include "model/ConfigSet.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/HistoryFifo.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace varnek {

class frmHistory : public QDialog {
    Q_OBJECT

public:
    /// Loads the dialog (its mode from gOverlapMode and gReportMode); `viewConfig` is the configuration of
    /// the data set being shown. The dialog is modal; it ends accepted after a complete read (or OverLap)
    /// and rejected, with gSelCancelled set, after Cancel.
    frmHistory(Station& station, HistoryFifo& history, const ConfigSet& viewConfig, UserMessages& messages,
               QWidget* parent = nullptr);
    ~frmHistory() override;

    /// OverLap hands the range's two index-file positions to overlap processing.
    void setOverlapHandler(std::function<void(int32_t& start, int32_t& end)> handler) {
        overlap_ = std::move(handler);
    }

    const HistorySelection& selection() const { return selection_; }
    bool reading() const { return read_ != nullptr; }

    QSlider* startSlider() const { return sSlider; }
    QSlider* endSlider() const { return eSlider; }
    CheckedLineEdit* startDateBox() const { return sReqDate; }
    CheckedLineEdit* endDateBox() const { return eReqDate; }
    QPushButton* okButton() const { return OK_Command; }
    QPushButton* overlapButton() const { return cmdOLAP; }
    QPushButton* cancelButton() const { return cmdCancel; }
    QProgressBar* progressBar() const { return ProgressBar1; }
    QPushButton* tachButton(int tach) const { return cmdTach.at(static_cast<std::size_t>(tach - 1)); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildRangeFrame();
    QGroupBox* buildTachFrame();
    QGroupBox* buildFilterFrame();
    QGroupBox* buildOverlapFrame();
    void startMoved(int value);
    void endMoved(int value);
    void showRange();
    /// A date typed into the Start (or End) box, once left: selects the record and moves the slider.
    bool dateTyped(const QString& typed, bool start);
    void showTachButtons();
    void ok();
    void readStep();
    void endRead();
    void overlap();

    Station& st_;
    UserMessages& messages_;
    HistorySelection selection_;
    std::function<void(int32_t&, int32_t&)> overlap_;
    std::unique_ptr<SelectionRead> read_;
    QTimer readTimer_;
    bool activated_ = false;

    QLabel* FSDate;
    QLabel* FEDate;
    QSlider* sSlider;
    QSlider* eSlider;
    CheckedLineEdit* sReqDate;
    CheckedLineEdit* eReqDate;
    QLabel* lblRPM1;
    QLabel* lblRPM2;
    QGroupBox* frameTach;
    std::array<QPushButton*, kMaxTachs> cmdTach{};
    QGroupBox* frameFilter;
    QCheckBox* cPosRPM;
    QCheckBox* cNegRPM;
    QGroupBox* frameOverlap;
    QLineEdit* BoxcarRPM;
    QPushButton* OK_Command;
    QPushButton* cmdOLAP;
    QPushButton* cmdCancel;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
};

} // namespace varnek
