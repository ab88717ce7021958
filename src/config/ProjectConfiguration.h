#pragma once
// Everything of a project that its configuration dialogs edit, as one value: the configuration set in
// force, the limits file's records (bands, limits, relay settings), the display preferences and the
// network node list, and the machine class the severity zones are judged against (its own side file).

#include "model/ConfigSet.h"
#include "model/DisplayPrefs.h"
#include "model/LimitsRecord.h"
#include "model/MachineClass.h"
#include "model/NodeTable.h"

namespace varnek {

struct ProjectConfiguration {
    ConfigSet set;
    LimitsRecord limits;
    DisplayPrefs display;
    NodeTable nodes;
    MachineClass machine;

    friend bool operator==(const ProjectConfiguration&, const ProjectConfiguration&) = default;
};

} // namespace varnek
