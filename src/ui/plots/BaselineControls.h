#pragma once
// The baseline of a plot window: its toggle (cmdShowBaseline, green while on), its label (lblBaseline)
// and the window's own copy of the baseline, reloaded every time the overlay is switched on and drawn
// as an extra trace over the spectrum and time plots.

#include "display/BaselineOverlay.h"
#include "model/UserMessages.h"

#include <QWidget>
#include <filesystem>

class QCustomPlot;
class QLabel;
class QToolButton;

namespace varnek {

class BaselineControls final : public QWidget {
    Q_OBJECT

public:
    explicit BaselineControls(QWidget* parent = nullptr);

    /// Switches the overlay on for `window`: loads the project's baseline. Without one (or with a
    /// damaged one) the operator is told, the window's toggle stays off and false is returned.
    bool switchOn(PlotWindow& window, const std::filesystem::path& projectBase, int refTach,
                  UserMessages& messages);
    /// Switches the overlay off: the trace and the label go.
    void switchOff(PlotWindow& window);

    /// Shows the toggle for the kinds the overlay is drawn on, the label while it is on.
    void showFor(const PlotWindow& window);
    /// Adds the baseline trace to a freshly drawn graph (nothing when the overlay is off).
    void drawOver(QCustomPlot* graph, const PlotWindow& window);
    /// The baseline block of the window's list file; empty when the overlay is off.
    std::string listBlock(const PlotWindow& window);

    QToolButton* button() const { return cmdShowBaseline; }
    QLabel* label() const { return lblBaseline; }

signals:
    void toggled();

private:
    BaselineOverlay overlay_;
    QToolButton* cmdShowBaseline;
    QLabel* lblBaseline;
};

} // namespace varnek
