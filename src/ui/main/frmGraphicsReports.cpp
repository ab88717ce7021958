// The main window's reports and exports: Save As (the export dialog), the statistical report after its
// history selection, and the configuration report.

#include "analysis/ConfigReport.h"
#include "analysis/TextExport.h"
#include "storage/Project.h"
#include "ui/dialogs/frmExport.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmStatistics.h"
#include "ui/main/frmGraphics.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <memory>

namespace varnek {

namespace {

// 315 twips: where the report windows open relative to the main window.
constexpr int kWindowOffset = 21;

} // namespace

void frmGraphics::showSaveAs() {
    openExportDialog();
}

frmExport* frmGraphics::openExportDialog() {
    // At most one export dialog is open at a time. Callers get the open one back and can apply
    // their preset to it, as the alarm log and the statistical report do.
    if (auto* open = findChild<frmExport*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // The status text in force comes back when the export ends.
    auto shownBefore = std::make_shared<QString>();
    QLabel* panel = statusPanels_[0];
    ExportServices services{st_,
                            core_->project(),
                            messages_,
                            textViewer_,
                            files_,
                            clock_,
                            [panel, shownBefore](const std::string& text) {
                                // An empty text marks the end of the export and brings the old
                                // status back. With "Ready" in the panel, the texts "10%", "20%"
                                // and "" show each step and then "Ready" again.
                                if (text.empty()) {
                                    panel->setText(*shownBefore);
                                    return;
                                }
                                // A null string means that nothing has been saved yet. A null
                                // panel text is therefore stored as an empty, non-null one;
                                // otherwise the next progress text would be taken for the
                                // original.
                                if (shownBefore->isNull())
                                    *shownBefore = panel->text().isNull() ? QString("") : panel->text();
                                panel->setText(QString::fromStdString(text));
                                panel->repaint();
                            },
                            [this](bool busy) { setBusy(busy); }};
    // On a client the dialog only forwards a backup request through the session.
    auto* dialog = new frmExport(std::move(services), networkSession(), this);
    // Deleting the finished dialog also ends its role as a child, so the search above no longer
    // finds it and the next call builds a new one.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setWindowFlag(Qt::Dialog);
    dialog->move(pos() + QPoint(kWindowOffset, kWindowOffset));
    dialog->show();
    return dialog;
}

void frmGraphics::showStatisticalReport() {
    if (otherWindowsOpen()) {
        messages_.information(std::string("Before Generating Statistical Report... ") + kNewLine +
                              "Please close all Displays.");
        return;
    }
    // A pointer at zero means an empty history only if the buffer has never wrapped; after a wrap
    // there are records at any position.
    if (st_.header.FifoPointer <= 0 && !st_.gFifoWrapped) {
        messages_.information("No History Data Found");
        return;
    }
    // Both flags are set before the selection exists, so it starts in report mode and without a
    // cancellation left from an earlier run.
    st_.gReportMode = true;
    st_.gSelCancelled = false;
    auto* selection = new frmHistory(st_, core_->project().history(), st_.gConfig, messages_, this);
    // deleteLater waits for the event loop, so the dialog still exists while the second handler
    // runs.
    connect(selection, &QDialog::finished, selection, &QObject::deleteLater);
    connect(selection, &QDialog::finished, this, [this](int result) {
        st_.gReportMode = false;
        // The report needs an accepted dialog and a clear cancel flag; either one alone is not
        // enough.
        if (result == QDialog::Accepted && !st_.gSelCancelled)
            showStatistics();
    });
    // open() returns at once; the outcome arrives in the handler above.
    selection->open();
}

void frmGraphics::showStatistics() {
    auto* report = new frmStatistics(
        st_, core_->project(), messages_, [this] { return core_->securityLevel(); }, this);
    report->setSaveReportHandler([this](const ExportPreset& preset) { openExportDialog()->preset(preset); });
    report->setApplyLimitsHandler([this](const GeneratedLimits& generated) {
        // The core receives a complete configuration: a copy of the present one with only the
        // channels replaced. gConfig itself is not changed here.
        ConfigSet config = st_.gConfig;
        config.chan = generated.channels;
        core_->applyNewLimits(config, generated.limits);
    });
    const QScreen* screen = this->screen();
    // The report follows the main window sideways but sits near the top of the screen. Where the
    // available area starts at 0, it opens at y = 21.
    const int top = screen ? screen->availableGeometry().top() : 0;
    report->move(pos().x() + kWindowOffset, top + kWindowOffset);
    report->show();
}

void frmGraphics::writeConfigReport() {
    setBusy(true);
    try {
        bool opened = true;
        const auto file = ConfigReport(st_, clock_, textViewer_, &opened);
        // The wait cursor goes before a message can appear, on this path and in the handler below.
        setBusy(false);
        if (!opened)
            showWrittenFileElsewhere(file, textViewer_, messages_);
    } catch (const std::exception& e) {
        setBusy(false);
        messages_.warning(exportFailureText(e.what()));
    }
}

} // namespace varnek
