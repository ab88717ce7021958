#pragma once
// Tests of code that runs on Qt's event loop: one QCoreApplication for the process, and waits that let
// the loop run until a condition holds.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace varnek::test {

/// Creates the process's QCoreApplication once (it lives for the whole test process); does nothing when
/// a test program made its own.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "varnek_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

/// Runs the event loop until `done` holds or `timeoutMs` passed; true when it held. Generous timeouts:
/// the machine may be busy, and a condition that holds ends the wait at once.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

/// Lets the event loop run for `ms` milliseconds (to show that something does not happen).
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace varnek::test
