#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace varnek {

namespace {

// The write end for the handler. A signal handler can reach nothing else; it is set before the
// handlers are installed and cleared after they are removed.
volatile sig_atomic_t gSignalWriteFd = -1;

extern "C" void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    const int fd = gSignalWriteFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0)
        throw std::runtime_error("cannot create the signal socket pair");
    gSignalWriteFd = fds_[0];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::readSignal);
    install(onStopSignal);
}

StopSignals::~StopSignals() {
    install(SIG_DFL);
    gSignalWriteFd = -1;
    notifier_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void StopSignals::readSignal() {
    unsigned char byte = 0;
    if (::read(fds_[1], &byte, 1) == 1)
        emit stopRequested(byte);
}

} // namespace varnek
