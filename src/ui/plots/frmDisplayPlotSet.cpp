// The display's plot sets and baseline: saving the open windows as a plot set, recalling one, and
// storing the shown record as the baseline.

#include "acquisition/EngineHooks.h"
#include "display/BaselineOverlay.h"
#include "display/PlotSetRecall.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "ui/dialogs/ConfigDialogContext.h"
#include "ui/plots/PlotSetMenus.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace varnek {

PlotSet frmDisplay::openWindows() const {
    std::vector<OpenPlotWindow> open;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* w = qobject_cast<frmSpectrum*>(sub->widget()))
            open.push_back({w->model(), subWindowGeometry(*mdi_, *sub), w->shownPanels()});
    return capturePlotSet(open);
}

void frmDisplay::savePlotSet(int number) {
    try {
        host_.project().SavePlotSet(number, openWindows());
    } catch (const std::exception& e) {
        host_.messages().warning("PSet " + std::to_string(number) + " was not saved: " + e.what());
    }
}

void frmDisplay::recallPlotSet(int number) {
    const int channel = host_.currentChannel();
    const PlotSetForRecall recalled =
        readPlotSetForRecall(projectFile(host_.station().gProjectBase, kPlotSetFile), number, channel);
    if (!recalled.problem.empty()) {
        host_.messages().warning(recalled.problem);
        return;
    }
    showWindows(recalled.set);
}

void frmDisplay::showWindows(const PlotSet& set) {
    const int channel = host_.currentChannel();
    // The old windows leave the area at once (the one whose menu asked is deleted once its click is
    // over); their slots are not freed later, as the table starts again for the new windows.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (QWidget* w = sub->widget())
            disconnect(w, &QObject::destroyed, this, nullptr);
        sub->hide();
        mdi_->removeSubWindow(sub);
        sub->deleteLater();
    }
    table_.reset();
    for (const AppliedPlotSetWindow& applied :
         varnek::recallPlotSet(set, channel, display_.shown().speedRpm())) {
        // Each window draws once, with its recalled settings.
        frmSpectrum* window = openPlotWindow(FirstPlot::Held);
        if (!window)
            break;
        window->applyPlotSet(applied);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            placeSubWindow(*mdi_, *sub, applied.geometry);
    }
    requestRemoteChannels();
}

void frmDisplay::saveBaselineData() {
    paintButton(cmdSaveBaseline, kColourGreen);
    try {
        saveBaseline(host_.station().gProjectBase, display_.shown());
    } catch (const std::exception& e) {
        host_.messages().warning(std::string("The baseline was not saved: ") + e.what());
    }
    paintButton(cmdSaveBaseline, kColourButtonFace);
}

} // namespace varnek
