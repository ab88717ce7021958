#pragma once
// What the engine benchmarks share: the one Qt application of the process and a message sink that
// shows nothing.

#include "model/UserMessages.h"

#include <QCoreApplication>

namespace varnek::bench {

class QuietMessages final : public UserMessages {
public:
    void information(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    bool question(const std::string&, const std::string&, bool d) override { return d; }
};

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "varnek_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace varnek::bench
