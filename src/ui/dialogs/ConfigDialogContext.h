#pragma once
// What the configuration, limit and display-preference dialogs work with: the station and its open
// project, the operator's messages, the network session (null while the station is not networked) and
// the main window's refresh after a save. All references must outlive the dialogs.

#include "model/ConfigSet.h"
#include "model/LimitTable.h"
#include "model/MachineClass.h"
#include "model/Station.h"
#include "model/UserMessages.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace varnek {

class NetworkSession;
class Project;

/// The colour dialog: the colour chosen starting from `current`, or nothing when cancelled.
using ColourChooser = std::function<std::optional<QColor>(const QColor& current, QWidget* parent)>;
/// The system colour dialog.
std::optional<QColor> chooseColourWithDialog(const QColor& current, QWidget* parent);

struct ConfigDialogContext {
    Station& station;
    Project& project;
    UserMessages& messages;
    /// Sends of a save go through it when it is set.
    NetworkSession* network = nullptr;
    /// The main window shows the saved configuration (gauges, tach buttons, pointers, storage frame).
    std::function<void()> configurationSaved;
    /// The main window shows the saved limits (limit pointers, alarm display).
    std::function<void()> limitsSaved;
    /// The main window shows the saved display preferences (machine name, pointer colours).
    std::function<void()> displayPrefsSaved;
    ColourChooser chooseColour = chooseColourWithDialog;
    /// Puts edited limits (with the configuration they belong to) in force: stored, sent to the peer,
    /// shown. Throws when they cannot be stored. Without it the dialog stores them itself.
    std::function<void(const ConfigSet& config, const LimitTable& limits)> applyLimits;
    /// Puts an edited machine class in force: stored, then judged by the live severity. Throws when it
    /// cannot be stored. Without it the dialog stores it itself.
    std::function<void(const MachineClass& machine)> applyMachine;
};

/// Latin-1 text of the project files for a control.
QString latinText(std::string_view text);
/// A control's text for the project files.
std::string storedText(const QString& text);

/// Paints a button in a stored colour value (a system colour gives the button's own look).
void paintButton(QAbstractButton* button, int32_t colour);

} // namespace varnek
