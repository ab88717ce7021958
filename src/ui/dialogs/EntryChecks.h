#pragma once
// Dialogs whose entries are checked by the dialog itself (checked text boxes, grid cell editors) must
// cut those calls before they are destroyed: hiding a dialog moves the focus, and a focus change commits
// an open entry, which would call into a dialog that is half gone.

class QObject;

namespace varnek {

/// Detaches every checked text box and grid cell editor below `dialog` from its checks.
void detachEntryChecks(QObject& dialog);

} // namespace varnek
