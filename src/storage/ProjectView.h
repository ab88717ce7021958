#pragma once
// What the station window does while a project is opened, loaded, erased or closed. The project code
// calls these at the matching points; every step does nothing by default, so the headless station,
// the command-line tools and the tests run the same load without a window.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

class ProjectView {
public:
    virtual ~ProjectView() = default;

    /// The busy pointer while a project opens (true) and the normal pointer after (false).
    virtual void setBusy(bool) {}
    /// Window caption: "Varnek v.4.5.0      " plus the project path once a project is loaded.
    virtual void setCaption(const std::string&) {}
    /// Status bar text ("Loading <project>..." during a load, empty after).
    virtual void setStatusText(const std::string&) {}
    /// Lets the window repaint before a long step.
    virtual void repaint() {}

    /// The machine picture to show, or nothing.
    virtual void showMachinePicture(const std::optional<std::filesystem::path>&) {}
    /// The serial-number field (trailing spaces removed).
    virtual void showSerialNumber(const std::string&) {}

    /// Allocate acquisition buffers and set the acquisition timer for the loaded configuration.
    virtual void prepareAcquisition() {}
    /// Build the tach reference buttons for the loaded tach list.
    virtual void buildTachButtons() {}
    /// Build (or rebuild) the gauges for the loaded configuration and limits.
    virtual void buildGauges() {}

    /// The manager password is empty: the password dialog in edit mode, modal, without Cancel.
    virtual void askForManagerPassword() {}
    /// Select the button of the security level in force (and apply that level).
    virtual void selectSecurityLevel(int) {}

    /// Set up the network node list of the loaded project.
    virtual void setUpNetworkNodes() {}
    /// Restore the three switches; `startAcquisitionSoon` enables the acquisition start timer.
    virtual void restoreSwitches(bool /*acquisition*/, bool /*limitCheck*/, bool /*relays*/,
                                 bool /*startAcquisitionSoon*/) {}
    /// Colour the gauge pointers and show the limit pointers.
    virtual void colourGauges() {}
    /// Set up the digital I/O buttons (relay module).
    virtual void setUpDigitalIo() {}

    /// The File menu's recent-project items (non-empty entries, newest first).
    virtual void showRecentProjects(const std::vector<std::string>&) {}

    /// Refresh the record pointer and date-range labels of the storage frame.
    virtual void refreshRecordLabels() {}
    /// Refresh the alarm label and alarm pointer text.
    virtual void refreshAlarmLabels() {}
    /// Clear the colour label of the storage frame.
    virtual void clearStorageColour() {}
    /// Clear the record-range label.
    virtual void clearRecordRange() {}

    /// The channel the main window shows: the first trace of a default plot set uses it.
    virtual int currentChannel() const { return 1; }
};

} // namespace varnek
