#pragma once
// Shared state of the history selection and the data source of the displays. Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct SelectionState {};

} // namespace varnek
