#pragma once
// Which section of the user manual explains which window: F1 in a window opens the manual there.

#include <array>
#include <optional>
#include <string_view>

namespace varnek {

struct HelpTopic {
    std::string_view window; // the window's class name
    std::string_view page;   // manual page
    std::string_view anchor; // heading anchor on that page
};

/// The manual's first page (Help, Contents).
inline constexpr std::string_view kManualStartPage = "index.md";

inline constexpr std::array kHelpTopics{
    HelpTopic{"frmGraphics", "station.md", "the-main-window"},
    HelpTopic{"frmConfig", "acquisition.md", "trevlin-configuration"},
    HelpTopic{"frmEditLimits", "alarms.md", "limit-configuration"},
    HelpTopic{"frmDisplayPrefs", "station.md", "display-preferences"},
    HelpTopic{"frmDioConfig", "relay.md", "digital-io-configuration"},
    HelpTopic{"frmNetNodes", "network.md", "configure-network-nodes"},
    HelpTopic{"frmPassChange", "station.md", "security-levels-and-passwords"},
    HelpTopic{"frmExport", "storage.md", "save-as-backup-and-export"},
    HelpTopic{"frmOverlap", "storage.md", "overlap-data"},
    HelpTopic{"frmHistory", "plots.md", "choosing-stored-records"},
    HelpTopic{"frmViewALog", "alarms.md", "the-alarm-log"},
    HelpTopic{"frmStatistics", "reports.md", "statistical-report"},
    HelpTopic{"frmSelectBins", "reports.md", "limit-generation"},
    HelpTopic{"frmBatchReport", "reports.md", "batch-reports"},
    HelpTopic{"frmDisplay", "plots.md", "the-recorded-data-display"},
    HelpTopic{"frmSpectrum", "plots.md", "plot-windows"},
    HelpTopic{"HelpWindow", "index.md", "using-the-help"},
};

/// The manual section of a window, by class name (a namespace prefix is ignored).
std::optional<HelpTopic> helpTopicFor(std::string_view window);

} // namespace varnek
