// The main window's overlap command: its checks, the history selection in overlap mode and the overlap
// run that follows it.

#include "storage/Project.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmOverlap.h"
#include "ui/main/frmGraphics.h"

#include <QLabel>

namespace varnek {

// Checks that no other window is open and that there is history, then opens the history selection
// in overlap mode. The range chosen there goes into st_ and starts the overlap run. Each dialog is
// allocated on the heap and deletes itself once finished.
void frmGraphics::overlapData() {
    if (otherWindowsOpen()) {
        messages_.information(std::string("Before Generating Overlap File... ") + kNewLine +
                              "Please close all Displays / Reports.");
        return;
    }
    if (st_.header.FifoPointer == 0) {
        messages_.information("No History Data Found");
        return;
    }
    // Both flags are set before the dialog is built, since it is handed st_.
    st_.gOverlapMode = true;
    st_.gSelCancelled = false;
    auto* selection = new frmHistory(st_, project().history(), st_.gConfig, messages_, this);
    connect(selection, &QDialog::finished, selection, &QObject::deleteLater);
    selection->setOverlapHandler([this](int32_t& start, int32_t& end) {
        st_.gSelStartPos = start;
        st_.gSelEndPos = end;
        QLabel* panel = statusPanels_[0];
        auto* run = new frmOverlap(
            st_, messages_, files_,
            [panel](const std::string& text) {
                panel->setText(QString::fromStdString(text));
                // Draws the text at once instead of waiting for the event loop, which a long run
                // may keep busy.
                panel->repaint();
            },
            this, this);
        connect(run, &QDialog::finished, run, &QObject::deleteLater);
        run->start();
    });
    selection->open();
}

} // namespace varnek
