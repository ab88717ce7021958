/*
 * Clears the check of each text box and detaches each cell delegate at any depth, since
 * findChildren searches recursively.
 */
#include "ui/dialogs/EntryChecks.h"

#include "ui/widgets/CheckedLineEdit.h"
#include "ui/widgets/GridCellDelegate.h"

namespace varnek {

void detachEntryChecks(QObject& dialog) {
    for (auto* box : dialog.findChildren<CheckedLineEdit*>())
        box->setCheck(nullptr);
    for (auto* delegate : dialog.findChildren<GridCellDelegate*>())
        delegate->detach();
}

} // namespace varnek
