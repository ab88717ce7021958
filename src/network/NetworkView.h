#pragma once
// The main window's side of the session: the status and client-name labels, the connection picture
// and close button, the node grid's marks and selection, the caption and the menus of a client. Every
// method does nothing by default; the window binds them to its controls, the headless station prints
// what it needs.

#include <string>
#include <vector>

namespace varnek {

/// One row of the node grid NetNodes: column 0 the number, column 1 the name.
struct NodeRow {
    std::string number; // "0." for My Computer, then "1." ... "7."
    std::string name;   // "My Computer", then the node names without trailing spaces
};

class NetworkView {
public:
    virtual ~NetworkView() = default;

    /// The caption of lblNetStatus (lines joined by CR LF).
    virtual void showNetStatus(const std::string& /*text*/) {}
    /// The caption of lblNetCName.
    virtual void showClientName(const std::string& /*name*/) {}
    /// picNetConnect and cmdNetClose shown (true) or hidden together with lblNetCName (false).
    virtual void showConnected(bool /*connected*/) {}

    /// The node grid's rows 1..8 (header row excluded) after the node table was loaded.
    virtual void showNodes(const std::vector<NodeRow>& /*rows*/) {}
    /// Column 2 ("S / C") of grid row `row` (1 = My Computer, 2..8 the nodes): "S", "C" or "".
    virtual void setNodeMark(int /*row*/, const std::string& /*mark*/) {}
    /// Selects grid row `row` without running the selection handler.
    virtual void selectNodeRow(int /*row*/) {}

    /// The menus a client may not use are disabled (true) or enabled again with the menu states of the
    /// current security level (false).
    virtual void setClientMenus(bool /*client*/) {}
    /// The main window caption.
    virtual void setCaption(const std::string& /*caption*/) {}
    /// Back colour of the save-continuously button.
    virtual void setContinuousButtonColour(int /*colour*/) {}

    /// A line for the station's log: refused peers, refused or applied requests.
    virtual void logLine(const std::string& /*line*/) {}
};

} // namespace varnek
