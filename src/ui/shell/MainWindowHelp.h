#pragma once
// "What's This?" texts of the station window's controls.

class QWidget;

namespace varnek {

/// Gives every named control of the station window its "What's This?" text.
void describeMainWindowControls(QWidget* window);

} // namespace varnek
