#pragma once
// Shared state of the relay module's switch-visible state. Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct RelayState {};

} // namespace varnek
