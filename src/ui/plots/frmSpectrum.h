#pragma once
// A plot window of the recorded-data display: the kind buttons, the channel buttons, x unit, scale,
// log and limit toggles, the two filter lists, the File and Window menus, the keys, and the canvas of
// the current kind. The rules live in PlotWindow (widget-free); the numbers come from PlotPreparation.

#include "display/DisplayHost.h"
#include "display/PlotPreparation.h"
#include "display/PlotSetCapture.h"
#include "display/PlotWindow.h"
#include "display/RecordedDataDisplay.h"
#include "display/TrendPlots.h"
#include "display/WaterfallPlot.h"
#include "model/TextViewer.h"
#include "ui/plots/FirstPlot.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QToolButton;
class QVBoxLayout;

namespace varnek {

class BaselineControls;
class CursorView;
class PlotCanvas;
class RotorControls;

/// What a plot window works with; all references outlive the window.
struct PlotWindowServices {
    DisplayHost& host;
    RecordedDataDisplay& display;
    TextViewer& textViewer;
    /// The save dialog of the list file, proposing a name; nothing when cancelled.
    std::function<std::optional<QString>(const QString& proposed)> chooseListFile;
};

class frmSpectrum : public QWidget {
    Q_OBJECT

public:
    frmSpectrum(PlotWindowServices services, int number, FirstPlot first = FirstPlot::Drawn,
                QWidget* parent = nullptr);

    int number() const { return number_; }
    const PlotWindow& model() const { return model_; }
    const PlotData& lastPlot() const { return data_; }
    PlotCanvas* canvas() const { return canvas_; }

    /// GoPlotSomething: draws the current kind from the shown record (nothing while busy).
    void GoPlotSomething();
    /// The UpdateGapRunout call of the display: redraws.
    void UpdateGapRunout() { GoPlotSomething(); }

    // The controls, as the buttons and lists do them.
    void chooseKind(PlotKind kind);
    void selectChannel(int c);
    /// Channel c becomes the only trace (an alarm of that channel is shown).
    void showChannel(int c);
    void setXUnit(XUnit unit);
    void cycleScale();
    void toggleLog();
    /// The x axis zoomed into min .. max (a band dragged, the wheel), and back to the whole axis.
    void zoomX(double min, double max);
    void resetXZoom();
    void toggleLimits();
    void chooseRevolutionFilter(int index);
    void chooseBandPassFilter(int index);
    /// "Save Plot &List Data".
    void saveListData();
    /// "P&rint Plot Window": the plot alone (no tool buttons) below a header of project, record time,
    /// speed and channels; the picture and the header, and the page printed to a PDF file.
    QPixmap plotPicture() const;
    QStringList printHeader() const;
    bool printPlotToPdf(const QString& path) const;
    /// A key typed in the window.
    void typeKey(char key);
    /// cmdShowBaseline: the baseline overlay on or off (frmSpectrumPlotSet.cpp).
    void toggleBaseline();
    /// Takes over window w of a recalled plot set (frmSpectrumPlotSet.cpp).
    void applyPlotSet(const AppliedPlotSetWindow& applied);
    /// The two panels a plot set remembers: the cursor value panel and the gauge value list.
    PlotWindowPanels shownPanels() const;

    QToolButton* kindButton(PlotKind kind) const { return cmdDType[static_cast<std::size_t>(kind) - 1]; }
    QToolButton* channelButton(int c) const { return cmdChnl[static_cast<std::size_t>(c - 1)]; }
    QComboBox* revolutionList() const { return cmbNRevs; }
    QComboBox* filterList() const { return cmbFilter; }
    RotorControls* rotorControls() const { return rotor_; }
    BaselineControls* baselineControls() const { return baseline_; }
    CursorView* cursorView() const { return cursors_; }

signals:
    void openWindowRequested();
    void closeWindowRequested();
    void arrangeRequested(int how); // 0 cascade, 1 tile vertical, 2 tile horizontal
    /// "Save Plot Setup" and "Recall Plot Setup", "PSet" 1..4.
    void savePlotSetRequested(int number);
    void recallPlotSetRequested(int number);
    /// The traces changed (a client asks its server for these channels).
    void tracesChanged();
    /// "Batch Reports..." and the "X" key: the display window's spreadsheet report.
    void batchReportsRequested();
    void photoCopyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    QWidget* buildToolbar();
    void showState();
    void refillFilterLists(double speed);
    void changed();
    /// The waterfall's refresh and its buttons (frmSpectrumWaterfall.cpp).
    PlotData refreshWaterfall();
    void connectWaterfall();
    /// The display's trend with its current point and the present time.
    TrendView trendView() const;

    PlotWindowServices s_;
    int number_;
    PlotWindow model_;
    PlotPreparation preparation_;
    WaterfallPlot waterfall_;
    TrendPlotPreparation trendPreparation_;
    PlotData data_;
    PlotCanvas* canvas_ = nullptr;
    PlotKind canvasKind_ = PlotKind::Time;
    double listedSpeed_ = -1.0;

    std::array<QToolButton*, kPlotKinds> cmdDType{};
    std::array<QToolButton*, kChannels> cmdChnl{};
    QComboBox* cmbUnit = nullptr;
    QToolButton* cmdScale = nullptr;
    QToolButton* cmdLog = nullptr;
    QToolButton* cmdLmt = nullptr;
    QToolButton* cmdXReset = nullptr;
    QComboBox* cmbNRevs = nullptr;
    QComboBox* cmbFilter = nullptr;
    QVBoxLayout* layout_ = nullptr;
    RotorControls* rotor_ = nullptr;
    BaselineControls* baseline_ = nullptr;
    CursorView* cursors_ = nullptr;
};

} // namespace varnek
