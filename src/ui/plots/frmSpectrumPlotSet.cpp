// The plot-set and baseline side of a plot window: taking over a recalled window, and the baseline
// overlay's toggle.

#include "ui/plots/BaselineControls.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/frmSpectrum.h"

namespace varnek {

void frmSpectrum::toggleBaseline() {
    if (model_.showBaseline())
        baseline_->switchOff(model_);
    else
        baseline_->switchOn(model_, s_.host.station().gProjectBase, s_.display.shown().refTach,
                            s_.host.messages());
    changed();
}

PlotWindowPanels frmSpectrum::shownPanels() const {
    return cursors_->shownPanels();
}

void frmSpectrum::applyPlotSet(const AppliedPlotSetWindow& applied) {
    model_ = applied.plot;
    model_.busy = false;
    model_.waterfallReset = true;
    cursors_->showPanels(applied.panels);
    // The overlay is switched on as the operator would: the baseline is loaded, or the operator is told
    // that there is none and the toggle stays off.
    if (model_.showBaseline()) {
        model_.toggleBaseline();
        baseline_->switchOn(model_, s_.host.station().gProjectBase, s_.display.shown().refTach,
                            s_.host.messages());
    } else {
        baseline_->switchOff(model_);
    }
    changed();
    emit tracesChanged();
}

} // namespace varnek
