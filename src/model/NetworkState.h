#pragma once
// Shared state of the station-to-station session. Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct NetworkState {};

} // namespace varnek
