#pragma once
// Shared state of security levels and passwords. Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct SecurityState {};

} // namespace varnek
