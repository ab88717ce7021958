#pragma once
// What the benchmarks share: the one Qt application of the process, for benchmarks whose code runs on
// Qt's event loop, and a message sink that shows nothing.

#include "model/UserMessages.h"

#include <QCoreApplication>

namespace varnek::bench {

class QuietMessages final : public UserMessages {
public:
    void information(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    bool question(const std::string&, const std::string&, bool d) override { return d; }
};

/// Creates the process's QCoreApplication once (unless another application came first); it lives for
/// the whole run.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "varnek_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

inline QCoreApplication& application() {
    ensureApplication();
    return *QCoreApplication::instance();
}

} // namespace varnek::bench
