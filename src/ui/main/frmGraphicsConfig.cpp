// The main window's configuration commands: the configuration dialog, the limit editor and the
// display preferences, each modeless, and what the window shows again after each of them saved; the
// front end dialog (settings.ini [frontend]).

#include "display/DisplayTiming.h"
#include "model/SampleRatio.h"
#include "storage/Project.h"
#include "storage/StationSettings.h"
#include "ui/dialogs/ConfigDialogContext.h"
#include "ui/dialogs/frmConfig.h"
#include "ui/dialogs/frmDisplayPrefs.h"
#include "ui/dialogs/frmEditLimits.h"
#include "ui/dialogs/frmFrontEnd.h"
#include "ui/main/frmGraphics.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace varnek {

namespace {

/// Brings an open dialog of that kind to the front, or opens a new one that deletes itself on close.
template <typename Dialog, typename Make> void showModeless(QWidget* owner, Make make) {
    if (auto* open = owner->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    Dialog* dialog = make();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

ConfigDialogContext frmGraphics::configDialogContext() {
    // A save reaches the peer through the window's session (it sends nothing outside a session).
    ConfigDialogContext ctx{st_, core_->project(),       messages_, networkSession(), {}, {},
                            {},  chooseColourWithDialog, {}};
    ctx.configurationSaved = [this] {
        // A tach removed by the new configuration cannot stay selected.
        if (gSelectedTach > st_.gaugeSetCount())
            SelectTach(1);
        if (!st_.gAcqOn)
            Timer1.setInterval(displayTickInterval(st_.gConfig.acq.BlockSize, st_.gConfig.acq.AnalysisFreq));
        BuildTachButtons();
        setGaugePointerColors();
        InitializeGraphics();
        UpdateAlarmLabels();
    };
    ctx.applyLimits = [this](const ConfigSet& config, const LimitTable& limits) {
        core_->applyNewLimits(config, limits);
    };
    ctx.applyMachine = [this](const MachineClass& machine) { core_->applyMachineClass(machine); };
    ctx.limitsSaved = [this] {
        ShowLimitPointers();
        UpdateAlarmLabels();
    };
    ctx.displayPrefsSaved = [this] {
        lblMachineName->setText(QString::fromStdString(st_.displayPrefs.MachineName).trimmed());
        setGaugePointerColors();
    };
    return ctx;
}

void frmGraphics::showConfiguration() {
    showModeless<frmConfig>(this, [this] { return new frmConfig(configDialogContext(), this); });
}

void frmGraphics::showLimitEditor() {
    showModeless<frmEditLimits>(this, [this] { return new frmEditLimits(configDialogContext(), this); });
}

void frmGraphics::showDisplayPreferences() {
    showModeless<frmDisplayPrefs>(this, [this] { return new frmDisplayPrefs(configDialogContext(), this); });
}

void frmGraphics::showFrontEnd() {
    frmFrontEnd dialog(StationSettings::inFolder(core().folder().path()),
                       st_.gConfig.acq.AnalysisFreq * kSampleRatio, messages_, core().clock(), this);
    dialog.exec();
}

} // namespace varnek
