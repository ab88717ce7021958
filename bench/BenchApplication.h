#pragma once
// The one QCoreApplication of the benchmark process, for benchmarks whose code runs on Qt's event loop.

#include <QCoreApplication>

namespace varnek::bench {

/// Creates the process's QCoreApplication once; it lives for the whole run.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "varnek_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

} // namespace varnek::bench
