#pragma once
// Everything of a project that its configuration dialogs edit, as one value: the configuration set in
// force, the limits file's records (bands, limits, relay settings), the display preferences and the
// network node list.

#include "model/ConfigSet.h"
#include "model/DisplayPrefs.h"
#include "model/LimitsRecord.h"
#include "model/NodeTable.h"

namespace varnek {

struct ProjectConfiguration {
    ConfigSet set;
    LimitsRecord limits;
    DisplayPrefs display;
    NodeTable nodes;

    friend bool operator==(const ProjectConfiguration&, const ProjectConfiguration&) = default;
};

} // namespace varnek
