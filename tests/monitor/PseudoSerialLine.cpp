/*
 * Runs socat as a child process to give tests a serial line without hardware. start() ends any
 * earlier run, launches the process and polls the file system until both links resolve; stop()
 * ends it and deletes leftover links, and the destructor goes through stop() too. One object can
 * therefore be started again and again in the same folder.
 */
#include "monitor/PseudoSerialLine.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace varnek::test {

namespace {

QString ptyAddress(const std::filesystem::path& link) {
    return QString::fromStdString("pty,raw,echo=0,link=" + link.string());
}

} // namespace

PseudoSerialLine::PseudoSerialLine(std::filesystem::path folder) : folder_(std::move(folder)) {}

PseudoSerialLine::~PseudoSerialLine() {
    stop();
}

bool PseudoSerialLine::start(int timeoutMs) {
    // Ends left by a socat still running would satisfy the wait below at once.
    stop();
    socat_.setProgram("socat");
    socat_.setArguments({ptyAddress(stationEnd()), ptyAddress(moduleEnd())});
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_.start();
    if (!socat_.waitForStarted(timeoutMs))
        return false;
    QElapsedTimer clock;
    clock.start();
    // exists() follows the links, so it holds once socat has made both pseudo-terminals.
    while (!(std::filesystem::exists(stationEnd()) && std::filesystem::exists(moduleEnd()))) {
        if (clock.elapsed() > timeoutMs || socat_.state() == QProcess::NotRunning)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int PseudoSerialLine::bytesWaitingAtStation() const {
    // Opening and closing a pseudo-terminal leaves its unread input in place.
    const int fd = ::open(stationEnd().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        waiting = -1;
    ::close(fd);
    return waiting;
}

void PseudoSerialLine::stop() {
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate(); // socat removes its links on SIGTERM
        if (!socat_.waitForFinished(5000)) {
            // A killed socat cannot remove its links, so they are deleted below.
            socat_.kill();
            socat_.waitForFinished(5000);
        }
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters because the
    // destructor comes through here.
    std::filesystem::remove(stationEnd(), ec);
    std::filesystem::remove(moduleEnd(), ec);
}

} // namespace varnek::test
