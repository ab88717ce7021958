#pragma once
// Help from any window: F1 opens the manual at the window's section, Shift+F1 starts "What's This?".

#include <QString>

class QWidget;

namespace varnek {

class HelpWindow;

/// Binds F1 (the window's section of the manual) and Shift+F1 (What's This) in `window`.
void installHelpKeys(QWidget* window);

/// Opens the help window at `page`/`anchor`, reusing the one shown before (closing only hides it). It
/// is a window of its own that stays usable beside a modal dialog `from` belongs to (and goes with it),
/// else it belongs to the outermost window, the station window.
HelpWindow* showManual(QWidget* from, const QString& page, const QString& anchor = {});

/// Opens the help window at the section of the focused part of `from`'s window (a plot window in the
/// display), else of the window itself; the contents when the manual has none.
HelpWindow* showHelpFor(QWidget* from);

} // namespace varnek
