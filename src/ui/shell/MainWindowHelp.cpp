/*
 * Attaches help texts to the station window's controls from one constant table. A row pairs an
 * object name, or a numbered pattern of names, with its text; a single pass expands the pattern,
 * looks each widget up below the window and sets the text. The object name is the only link
 * between a row and its control, so a renamed control loses its help without an error. The pass
 * has to run after the controls are created, because later ones are not reached.
 */
#include "ui/shell/MainWindowHelp.h"

#include "model/Numbering.h"

#include <QWidget>
#include <array>

namespace varnek {

namespace {

// Both ends of the number range are included. A name without "%1" uses 0 and 0, which makes the
// loop run exactly once. The pointers refer to string literals, so a row owns nothing.
struct ControlHelp {
    const char* name; // object name; "%1" stands for a number from `first` to `last`
    int first;
    int last;
    // Carries rich text tags and is read as Latin-1, so a character outside that set would come
    // out garbled.
    const char* text;
};

// The array's size is deduced from its rows, so a new control needs only a new row, with
// ControlHelp spelled out for the deduction. The gauge, label and tach rows follow kChannels and
// kMaxTachs, while the digital I/O and security level rows have fixed ranges that must be changed
// by hand. If two rows matched one widget, the later text would win.
constexpr std::array kControlHelp{
    ControlHelp{"cwsGauge%1", 1, kChannels,
                "<b>Gauge</b><br>The channel's value of the bin chosen in the "
                "View menu. With limit checking on, the coloured pointers "
                "show the alarm limits; at the highest security level they "
                "can be dragged to new limits. Double click: the plots of this "
                "channel. Hold the right button: the peak values."},
    ControlHelp{"lblGauge%1", 1, kChannels,
                "<b>Value</b><br>The gauge's value as a number, coloured by the alarm level it has reached."},
    ControlHelp{"lblIname%1", 1, kChannels,
                "<b>Channel name</b><br>Double click (security level 3): the Trevlin Configuration."},
    ControlHelp{"cwbACQ", 0, 0,
                "<b>Acquisition</b><br>Starts and stops taking blocks from the front end. "
                "The state is kept and restored at the next start (F2 by default)."},
    ControlHelp{"cwbLC", 0, 0,
                "<b>Limit Checking</b><br>Checks every value against its alarm limits, "
                "logs the crossings in the alarm log, stores the block and pulses the relay "
                "outputs (F3 by default)."},
    ControlHelp{"cwbRelays", 0, 0,
                "<b>Digital I/O</b><br>Switches the serial relay module on or off; its "
                "channels are set up in Edit, Digital I/O."},
    ControlHelp{"cmdStore", 0, 0,
                "<b>Snapshot</b><br>Stores the next block in the history whatever the "
                "storage triggers say (F4 by default)."},
    ControlHelp{"cmdSaveALL", 0, 0,
                "<b>Continuous</b><br>Stores every block for the project's continuous "
                "storage time; click again to stop early."},
    ControlHelp{"cmdPeakHold0", 0, 0,
                "<b>Peak Hold</b><br>Shows the highest values since the peaks were last reset."},
    ControlHelp{"cmdPeakHold1", 0, 0, "<b>Reset Peaks</b><br>Starts the peak values afresh."},
    ControlHelp{"cmdShowBins", 0, 0,
                "<b>List</b><br>Shows all ten values of every channel as a list "
                "instead of the gauges."},
    ControlHelp{"cmdTach%1", 1, kMaxTachs,
                "<b>Tach</b><br>The tach reference whose speed, 1x and order "
                "bands the gauges show."},
    ControlHelp{"optLevel%1", 0, 3,
                "<b>Security Level</b><br>Decides which menus and buttons are usable. "
                "Lowering needs no password; raising asks for the manager password."},
    ControlHelp{"txtSerialNo", 0, 0,
                "<b>S/N</b><br>The serial number of the machine under test, stored "
                "with the project; Enter or leaving the field keeps it."},
    ControlHelp{"picMachine", 0, 0,
                "<b>Machine picture</b><br>Right click to load a picture of the machine or remove it."},
    ControlHelp{"cwsFTime", 0, 0, "<b>History</b><br>How full the history is. Double click: the plots."},
    ControlHelp{"LBLTrec", 0, 0, "<b>History records</b><br>Records stored and the history's size."},
    ControlHelp{"LBLfTime", 0, 0, "<b>History time range</b><br>The oldest and the newest stored record."},
    ControlHelp{"cwsFAlarm", 0, 0,
                "<b>Alarms</b><br>How full the alarm log is. Double click: the alarm log."},
    ControlHelp{"LBLArec", 0, 0, "<b>Alarm log entries</b><br>Alarms logged and the log's size."},
    ControlHelp{"lblAtime", 0, 0,
                "<b>Newest alarm</b><br>When and where the last alarm was, in the "
                "colour of its level. Double click: the alarm log."},
    ControlHelp{"cmdDio%1", 1, 4, "<b>Digital I/O channel</b><br>The state of a relay module channel."},
    ControlHelp{"NetNodes", 0, 0,
                "<b>Network</b><br>The stations in the node table. Select one to "
                "connect to it as a client; \"My Computer\" ends the connection."},
};

} // namespace

void describeMainWindowControls(QWidget* window) {
    for (const ControlHelp& c : kControlHelp) {
        const QString name = QString::fromLatin1(c.name);
        // "cmdDio%1" with 1 to 4 gives cmdDio1 up to cmdDio4.
        for (int n = c.first; n <= c.last; ++n) {
            // arg() on a name without a place marker would log a warning, hence the test.
            const QString objectName = name.contains(QStringLiteral("%1")) ? name.arg(n) : name;
            // The search covers nested children too. A name with no widget is skipped, so a range
            // may be wider than what the window holds.
            if (auto* w = window->findChild<QWidget*>(objectName))
                w->setWhatsThis(QString::fromLatin1(c.text));
        }
    }
}

} // namespace varnek
