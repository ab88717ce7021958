#pragma once
// How the station without a window presents its core: the engine's status texts and the front end's
// problems as lines, what the peer of a session changed, and the session's log. The rest of a view
// (gauges, labels, dialogs) does not exist here.

#include "model/Station.h"
#include "station/StationView.h"

#include <ostream>

namespace varnek {

class ConsoleView final : public StationView {
public:
    ConsoleView(const Station& station, std::ostream& out, std::ostream& err)
        : st_(station), out_(out), err_(err) {}

    /// The initialisation steps appear as lines; the empty text that clears the panel prints nothing.
    void showEngineStatus(const std::string& text) override;
    void showFrontEndProblems(const std::vector<std::string>& errors,
                              const std::vector<std::string>& warnings) override;
    /// On the error stream, like the operator's messages.
    void showAcquisitionNotices(const std::vector<std::string>& texts) override;
    void changedByPeer(PeerChange change, bool on) override;
    void logLine(const std::string& line) override;

private:
    /// "client" while serving, "server" while a client.
    const char* peer() const { return st_.clientConnected ? "server" : "client"; }

    const Station& st_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace varnek
