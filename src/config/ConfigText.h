#pragma once
// A project's configuration as INI text: written from the records, read back through the rules of the
// configuration dialogs. Reading collects every refused value at once; a text with any refused value
// yields nothing to store.

#include "config/IniText.h"
#include "config/ProjectConfiguration.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

/// The comment lines a text starts with: the project, the program's version and the time written.
std::string configTextHeader(const std::filesystem::path& projectBase, double writtenAt);

/// Every section and key in the stored order of the fields; the band and limit sections for tach
/// references 1..tachs (1 for a project without a tach).
std::string configText(const ProjectConfiguration& config, int tachs);

struct ConfigTextOptions {
    bool ignoreUnknown = false;  // unknown sections and keys are passed over (and listed) instead of refused
    bool removeAllTachs = false; // the answer Yes to removing every tach from a project with history
};

/// What reading a text against the stored configuration gave.
struct ConfigTextImport {
    ProjectConfiguration config;       // the stored configuration with the text's values in
    std::vector<std::string> errors;   // "[channel 3] EuPerVolt: 0 is not above 0"; nothing stored when any
    std::vector<std::string> warnings; // what the dialog warns of before such a change
    std::vector<std::string> ignored;  // unknown sections and keys passed over
    int changedValues = 0;
    bool accepted() const { return errors.empty(); }
};

/// Applies the entries to `stored`: every value parsed, every changed value checked with its rule on
/// the configuration holding all of the text's values, then what the dialogs derive from a change (a
/// probe pair's partner, a band marked defined) and the checks every stored configuration passes.
/// Keys left out keep their values; `historyExists` decides whether removing every tach must be
/// confirmed.
ConfigTextImport importConfigText(const ProjectConfiguration& stored, const IniRead& text,
                                  const ConfigTextOptions& options, bool historyExists);

/// The value of "section.key" ("channel 3.EuPerVolt") as the text writes it; nothing for no such key.
std::optional<std::string> configValue(const ProjectConfiguration& config, const std::string& sectionDotKey);

/// The user manual's list of sections and keys, with what each accepts and means (Markdown).
std::string configKeyManual();

} // namespace varnek
