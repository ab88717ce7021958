#pragma once
// A serial line for tests: socat joins two pseudo-terminals, reached through the links <folder>/ttyA (the
// station's end) and <folder>/ttyB (the module's end). Bytes written to one end arrive at the other.

#include <QProcess>
#include <filesystem>

namespace varnek::test {

class PseudoSerialLine {
public:
    explicit PseudoSerialLine(std::filesystem::path folder);
    ~PseudoSerialLine();
    PseudoSerialLine(const PseudoSerialLine&) = delete;
    PseudoSerialLine& operator=(const PseudoSerialLine&) = delete;

    /// Starts socat and waits until both ends exist. False when socat is missing or too slow.
    bool start(int timeoutMs = 5000);
    /// Ends socat; both ends vanish.
    void stop();

    /// Bytes that have crossed to the station's end and wait there to be read (-1 when it cannot tell).
    int bytesWaitingAtStation() const;

    std::filesystem::path stationEnd() const { return folder_ / "ttyA"; }
    std::filesystem::path moduleEnd() const { return folder_ / "ttyB"; }

private:
    std::filesystem::path folder_;
    QProcess socat_;
};

} // namespace varnek::test
