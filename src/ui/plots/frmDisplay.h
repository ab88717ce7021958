#pragma once
// The recorded-data display: up to eight plot windows, the source buttons, the reference tach buttons,
// playback (slider, Play, Stop, Rewind, steps), pause, the gap/runout references and the labels of the
// shown record. A 40 ms timer runs the display's tick; the rules live in RecordedDataDisplay.

#include "display/DisplayHost.h"
#include "display/PlotWindow.h"
#include "display/RecordedDataDisplay.h"
#include "model/PlotSet.h"
#include "model/TextViewer.h"
#include "ui/plots/FirstPlot.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QSlider;

namespace varnek {

class BatchReportBar;
class frmSpectrum;

class frmDisplay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTickMs = 40;

    frmDisplay(DisplayHost& host, TextViewer& textViewer, QWidget* parent = nullptr);
    ~frmDisplay() override;

    RecordedDataDisplay& display() { return display_; }
    /// "&Open Plot Window": a new plot window, or nothing after the window-limit message.
    frmSpectrum* openPlotWindow(FirstPlot first = FirstPlot::Drawn);
    std::vector<frmSpectrum*> plotWindows() const;
    /// The active plot window, else the last opened; nullptr without windows.
    frmSpectrum* frontPlotWindow() const;
    void closePlotWindow(frmSpectrum* window);

    /// "Save Plot Setup": the open windows, in the order listed, become plot set `number` (1..5).
    void savePlotSet(int number);
    /// "Recall Plot Setup": every window closes and the windows of plot set `number` open.
    void recallPlotSet(int number);
    /// The open windows as a plot set, and the windows of a set shown instead of the open ones: the
    /// station reopens the display with the windows it had when it was closed.
    PlotSet openWindows() const;
    void showWindows(const PlotSet& set);
    /// cmdSaveBaseline: the shown record becomes the project's baseline (history source).
    void saveBaselineData();

    /// cmdDataSource 0..3.
    void chooseSource(int button);
    /// The alarm viewer built a selection around an alarm of `channel`: show it from `slot`, the
    /// plot window in front showing that channel.
    void showAlarmSelection(int32_t slot, int channel);
    /// The tach button i (1..3).
    void chooseTach(int tach);
    /// One tick of the timer (tests run it directly).
    void tick();
    QTimer& timer() { return timer_; }

    /// The file dialogs (tests answer them).
    void setOverlapFileChooser(std::function<std::optional<QString>()> chooser) {
        chooseOverlap_ = std::move(chooser);
    }
    void setListFileChooser(std::function<std::optional<QString>(const QString&)> chooser) {
        chooseList_ = std::move(chooser);
    }

    QPushButton* sourceButton(int i) const { return cmdDataSource[static_cast<std::size_t>(i)]; }
    QPushButton* tachButton(int t) const { return cmdTach[static_cast<std::size_t>(t - 1)]; }
    QSlider* slider() const { return HistSlider; }
    QPushButton* playButton() const { return Play; }
    QPushButton* stopButton() const { return Stopp; }
    QLabel* recordLabel() const { return lblHRec; }
    QLabel* dateLabel() const { return lblDateRPM; }
    QPushButton* saveBaselineButton() const { return cmdSaveBaseline; }
    BatchReportBar* batchReport() const { return batchReport_; }

signals:
    /// The display closes with these windows open.
    void closing(const PlotSet& windows);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildToolbar();
    void showSourceControls();
    void showTachButtons();
    void showPlayback();
    void showLabels();
    void drawAll();
    void requestRemoteChannels();
    void openHistorySelection();
    void arrange(int how);

    DisplayHost& host_;
    TextViewer& textViewer_;
    RecordedDataDisplay display_;
    PlotWindowTable table_;
    QTimer timer_;
    QString captionBase_;
    double lastCaptionTime_ = 0.0;
    std::function<std::optional<QString>()> chooseOverlap_;
    std::function<std::optional<QString>(const QString&)> chooseList_;

    QMdiArea* mdi_ = nullptr;
    std::array<QPushButton*, 4> cmdDataSource{};
    QLabel* lblTach = nullptr;
    std::array<QPushButton*, kMaxTachs> cmdTach{};
    QPushButton* Rewind = nullptr;
    QPushButton* stepB = nullptr;
    QPushButton* Play = nullptr;
    QPushButton* Stopp = nullptr;
    QPushButton* stepF = nullptr;
    QSlider* HistSlider = nullptr;
    QLabel* lblHRec = nullptr;
    QPushButton* cmdPause = nullptr;
    QPushButton* cmdGapRunout = nullptr;
    QPushButton* cmdSaveGap = nullptr;
    QPushButton* cmdSaveRunOut = nullptr;
    QPushButton* cmdSaveBaseline = nullptr;
    QLabel* lblMachName = nullptr;
    QLabel* lblDateRPM = nullptr;
    BatchReportBar* batchReport_ = nullptr;
};

} // namespace varnek
