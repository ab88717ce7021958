#pragma once
// The canvas of the Bode plot: two graphs over the same speed axis, the amplitudes above and the phases
// below, with the current trend point marked on every curve.

#include "ui/plots/PlotCanvas.h"

class QCPAxisRect;

namespace varnek {

class BodeCanvas final : public GraphCanvas {
    Q_OBJECT

public:
    explicit BodeCanvas(QWidget* parent = nullptr);
    void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) override;

    /// Curves drawn on the amplitude and on the phase graph (markers not counted).
    int upperCurves() const { return upper_; }
    int lowerCurves() const { return lower_; }

private:
    QCPAxisRect* phaseRect_;
    int upper_ = 0;
    int lower_ = 0;
};

} // namespace varnek
