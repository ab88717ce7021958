#pragma once
// Network tests run side by side with each other and with real stations: each takes a base port whose
// ports are free at the moment it asks.

#include <cstdint>

namespace varnek::test {

/// A base port whose four ports (a server's two and a client's four tries) are free on every address.
/// Reports a test failure and returns 0 when none is found.
uint16_t freeBasePort();

} // namespace varnek::test
