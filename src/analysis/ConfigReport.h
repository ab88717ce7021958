#pragma once
// The configuration report (Reports, "&Trevlin Configuration..."): a text listing of the open project's
// acquisition settings, storage triggers, channels, bands, limits and digital I/O, written beside the
// project files as gProjectBase + ".cfg". The passwords are never part of it.

#include "model/Clock.h"
#include "model/MachineClass.h"
#include "model/Station.h"
#include "model/TextViewer.h"

#include <filesystem>
#include <string>

namespace varnek {

/// The report's text, dated `now`.
std::string configReportText(const Station& st, double now);

/// The machine class section written after the report: group, support, the zone boundaries and the
/// bearing-housing channels of `st`'s configuration.
std::string machineClassReportText(const Station& st, const MachineClass& machine);

/// gProjectBase + ".cfg".
std::filesystem::path configReportFile(const Station& st);

/// Writes the report followed by the project's machine class section, replacing an earlier one without
/// asking, and opens it in the text viewer. Returns the file. Throws std::runtime_error when it cannot be
/// written (an earlier report then stays as it was); a viewer that cannot be started is not an error of the
/// report (false from the viewer is returned through `viewerOpened`).
std::filesystem::path ConfigReport(const Station& st, const Clock& clock, TextViewer& viewer,
                                   bool* viewerOpened = nullptr);

} // namespace varnek
