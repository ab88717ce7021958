#pragma once
// The cursors of a plot window on screen: the cursor buttons (cmdSpecCursor cycling the four modes,
// cmdCsrLock, cmdCsrPeak, cmdCValues, cmdLValues), the two read-out panels (frameCValues, FrameLValues),
// the cursors drawn over the graph, the mouse and the cursor keys. The rules live in WindowCursors.

#include "acquisition/BlockSeverity.h"
#include "display/DisplayHost.h"
#include "display/PlotSetCapture.h"
#include "display/PlotWindow.h"
#include "display/RecordedDataDisplay.h"
#include "display/WindowCursors.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableWidget;
class QToolButton;

namespace varnek {

class CursorOverlay;
class PlotCanvas;
class WaterfallCanvas;

class CursorView final : public QObject {
    Q_OBJECT

public:
    /// `window` is the plot window's model (its cursor mode and locks change here); all outlive this.
    CursorView(PlotWindow& window, DisplayHost& host, RecordedDataDisplay& display, QWidget* parent);

    /// The button row for the window's toolbar and the panel area below its graph.
    QWidget* controls() const { return controls_; }
    QWidget* panels() const { return panels_; }

    /// The canvas was built anew: the cursors are drawn on its graph (none without one).
    void attach(PlotCanvas* canvas);
    /// The window drew `plot` (a member of the window that stays put).
    void drawn(const PlotData& plot);
    /// Shows the buttons of the window's kind and state.
    void showState();

    /// The buttons and keys.
    void cycleMode();
    void toggleCursorLock();
    void togglePeakLock();
    void toggleValuePanel();
    void toggleListPanel();
    /// Which of the two read-out panels are shown, as a plot set keeps them.
    PlotWindowPanels shownPanels() const;
    void showPanels(const PlotWindowPanels& panels);
    /// A cursor key: +1 right, -1 left.
    void step(int direction);
    /// Cursor g moved to x (and y, for the plots of equal axes) by the mouse.
    void moveCursor(int g, double x, double y);

    const WindowCursors& cursors() const { return cursors_; }
    QLabel* valuePanel() const { return frameCValues; }
    QTableWidget* listPanel() const { return FrameLValues; }
    QLabel* listTitle() const { return listTitle_; }
    CursorOverlay* overlay() const { return overlay_; }

signals:
    /// A lock changed what the next draw does: the window draws again.
    void redrawRequested();

private:
    void follow(const CursorMove& move);
    void refresh();
    void refreshValues();
    void refreshList();

    PlotWindow& window_;
    DisplayHost& host_;
    RecordedDataDisplay& display_;
    WindowCursors cursors_;
    BlockSeverity severity_; // the shown record's readings for the list panel
    const PlotData* plot_ = nullptr;
    CursorOverlay* overlay_ = nullptr;
    QPointer<WaterfallCanvas> waterfall_; // draws the cursors on its current spectrum itself

    QWidget* controls_;
    QWidget* panels_;
    QToolButton* cmdSpecCursor;
    QToolButton* cmdCsrLock;
    QToolButton* cmdCsrPeak;
    QToolButton* cmdCValues;
    QToolButton* cmdLValues;
    QLabel* frameCValues;
    QWidget* listBox_;
    QLabel* listTitle_;
    QTableWidget* FrameLValues;
};

} // namespace varnek
