/*
 * Cuts all checked text boxes and grid cell delegates found below a dialog loose from their
 * checks.
 */
#include "ui/EntryChecks.h"

#include "ui/CheckedLineEdit.h"
#include "ui/GridCellDelegate.h"

namespace varnek {

void detachEntryChecks(QObject& dialog) {
    for (auto* box : dialog.findChildren<CheckedLineEdit*>())
        box->setCheck(nullptr);
    for (auto* delegate : dialog.findChildren<GridCellDelegate*>())
        delegate->detach();
}

} // namespace varnek
