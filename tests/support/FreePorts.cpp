/*
 * Looks for kClientPorts consecutive free ports by listening on each one from a random base,
 * giving up after 200 bases.
 */
#include "support/FreePorts.h"

#include "network/NetworkSettings.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <random>

namespace varnek::test {

uint16_t freeBasePort() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(20000, 60000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto base = static_cast<uint16_t>(pick(random));
        bool free = true;
        for (int k = 0; k < kClientPorts && free; ++k) {
            // The probe is destroyed at the end of each pass, which releases the port for the
            // caller.
            QTcpServer probe;
            free = probe.listen(QHostAddress::Any, static_cast<quint16>(base + k));
        }
        if (free)
            return base;
    }
    ADD_FAILURE() << "no free ports";
    return 0;
}

} // namespace varnek::test
