/*
 * Turns what the station core reports into lines of text: status, changes made by the peer and the
 * network log go to the output stream, errors and warnings to the error stream. Nothing is stored
 * between calls, and the peer's name is worked out from the station's connection state at each
 * change. Each line ends in std::endl, so it is flushed at once and shows up promptly in a pipe or
 * log.
 */
#include "ConsoleView.h"

namespace varnek {

namespace {

const char* onOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

void ConsoleView::showEngineStatus(const std::string& text) {
    if (!text.empty())
        out_ << text << std::endl;
}

void ConsoleView::showFrontEndProblems(const std::vector<std::string>& errors,
                                       const std::vector<std::string>& warnings) {
    for (const std::string& e : errors)
        err_ << "error: " << e << std::endl;
    for (const std::string& w : warnings)
        err_ << "warning: " << w << std::endl;
}

void ConsoleView::showAcquisitionNotices(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        err_ << "warning: " << text << std::endl;
}

// The flag has no meaning for a snapshot or an erased history and is ignored there. There is no
// default branch: a new PeerChange value prints nothing until it gets a case.
void ConsoleView::changedByPeer(PeerChange change, bool on) {
    switch (change) {
    case PeerChange::Acquisition:
        out_ << "Acquisition switched " << onOff(on) << " by the " << peer() << "." << std::endl;
        return;
    case PeerChange::LimitChecking:
        out_ << "Limit checking switched " << onOff(on) << " by the " << peer() << "." << std::endl;
        return;
    case PeerChange::Relays:
        out_ << "Digital I/O switched " << onOff(on) << " by the " << peer() << "." << std::endl;
        return;
    case PeerChange::Snapshot:
        out_ << "Snapshot requested by the client." << std::endl;
        return;
    case PeerChange::ContinuousStore:
        out_ << "Continuous storage " << onOff(on) << " by the client." << std::endl;
        return;
    case PeerChange::EraseHistory:
        out_ << "History erased by the client." << std::endl;
        return;
    }
}

void ConsoleView::logLine(const std::string& line) {
    out_ << "network: " << line << std::endl;
}

} // namespace varnek
