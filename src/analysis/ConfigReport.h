#pragma once
// The configuration report (Reports, "&Trevlin Configuration..."): a text listing of the open project's
// acquisition settings, storage triggers, channels, bands, limits and digital I/O, written beside the
// project files as gProjectBase + ".cfg". The passwords are never part of it.

#include "model/Clock.h"
#include "model/Station.h"
#include "model/TextViewer.h"

#include <filesystem>
#include <string>

namespace varnek {

/// The report's text, dated `now`.
std::string configReportText(const Station& st, double now);

/// gProjectBase + ".cfg".
std::filesystem::path configReportFile(const Station& st);

/// Writes the report, replacing an earlier one without asking, and opens it in the text viewer. Returns
/// the file. Throws std::runtime_error when it cannot be written (an earlier report then stays as it
/// was); a viewer that cannot be started is not an error of the report (false from the viewer is
/// returned through `viewerOpened`).
std::filesystem::path ConfigReport(const Station& st, const Clock& clock, TextViewer& viewer,
                                   bool* viewerOpened = nullptr);

} // namespace varnek
