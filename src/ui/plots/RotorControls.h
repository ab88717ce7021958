#pragma once
// The controls of the orbit and the trend plots in a plot window: runout compensation (cmdShowRunout),
// the orbit mode (cmdShowSCL) and the ten band buttons of the Bode plot (cmdBodePlot) and the strip
// chart (cmdSCplot), green while on.

#include "display/PlotWindow.h"

#include <QWidget>
#include <array>

class QToolButton;

namespace varnek {

class RotorControls final : public QWidget {
    Q_OBJECT

public:
    explicit RotorControls(QWidget* parent = nullptr);

    /// Shows the controls of the window's kind with their states; hides the row for other kinds.
    void showFor(const PlotWindow& window);

    QToolButton* runoutButton() const { return cmdShowRunout; }
    QToolButton* orbitModeButton() const { return cmdShowSCL; }
    QToolButton* bandButton(int b) const { return cmdBand[static_cast<std::size_t>(b - 1)]; }

    /// The band buttons of a kind: the Bode bands or the strip-chart bands (nothing for other kinds).
    static std::array<bool, kBins + 1>* bandsOf(PlotWindow& window);

signals:
    void runoutToggled();
    void orbitModeCycled();
    void bandToggled(int bin);

private:
    QToolButton* cmdShowRunout;
    QToolButton* cmdShowSCL;
    std::array<QToolButton*, kBins> cmdBand{};
};

} // namespace varnek
