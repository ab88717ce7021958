/*
 * Turns a project's configuration into INI text and applies such text back onto a stored
 * configuration. Both directions go through one table of keys: a section and key name lead to a
 * field, and the field is written or parsed as text. An import works on a copy in passes: store
 * the entries, check the changed values, derive what follows from them, then check the whole
 * result. A refusal before the derivation ends the import there, and the caller must look at
 * accepted() before storing the returned configuration.
 */
#include "config/ConfigText.h"

#include "config/ChannelRules.h"
#include "config/ConfigKeys.h"
#include "model/ConfigRanges.h"
#include "model/Format.h"
#include "model/Version.h"
#include "storage/ProjectSnapshot.h"

#include <cctype>
#include <map>
#include <set>

namespace varnek {

namespace {

// The newline keeps section and key apart: names read from a text line cannot contain one, so two
// different pairs cannot join to the same id.
std::string keyId(const std::string& section, const std::string& key) {
    return section + '\n' + key;
}

// Built once, for the highest tach count, so the band and limit sections of all possible tachs are
// known whatever the project has. The map is not changed afterwards, which lets importConfigText
// keep pointers to its keys. It is sorted by id, so configText walks configKeys for the stored
// order instead.
const std::map<std::string, ConfigKey>& keysById() {
    static const std::map<std::string, ConfigKey> keys = [] {
        std::map<std::string, ConfigKey> byId;
        for (ConfigKey& key : configKeys(kMaxTachs))
            byId.emplace(keyId(key.section, key.name), std::move(key));
        return byId;
    }();
    return keys;
}

const std::set<std::string>& sectionNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const auto& [id, key] : keysById())
            all.insert(key.section);
        return all;
    }();
    return names;
}

std::string fieldTextOf(const ConfigKey& key, ProjectConfiguration& config) {
    return fieldText(key.kind->field(config, key.place));
}

// Line breaks count as blanks, leading blanks are dropped and a run of blanks shrinks to one, so "
// WARNING!!!   \r\nReducing" becomes "WARNING!!! Reducing".
std::string oneLine(std::string_view dialogText) {
    std::string out;
    for (char c : dialogText) {
        const char k = (c == '\r' || c == '\n') ? ' ' : c;
        if (k == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(k);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string at(const ConfigKey& key) {
    return "[" + key.section + "] " + key.name + ": ";
}

} // namespace

std::string configTextHeader(const std::filesystem::path& projectBase, double writtenAt) {
    return "; Varnek configuration of " + projectBase.string() + "\n; written by Varnek " +
           std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision) + " on " + dateTimeText(writtenAt) + "\n";
}

std::string configText(const ProjectConfiguration& config, int tachs) {
    ProjectConfiguration copy = config; // the field table hands out writable fields
    std::string text;
    std::string section;
    for (const ConfigKey& key : configKeys(std::clamp(tachs, 1, kMaxTachs))) {
        // A heading is written whenever the section differs from that of the key before, so the
        // keys of a section must stand next to each other in the table.
        if (key.section != section) {
            section = key.section;
            text += "\n[" + section + "]\n";
        }
        text += key.name + " = " + iniValueText(fieldTextOf(key, copy)) + "\n";
    }
    return text;
}

ConfigTextImport importConfigText(const ProjectConfiguration& stored, const IniRead& text,
                                  const ConfigTextOptions& options, bool historyExists) {
    // The reader's problems become the first errors, so a text with a malformed line is refused
    // even if its other entries are fine.
    ConfigTextImport out{stored, text.problems, {}, {}, 0};
    ProjectConfiguration before = stored;
    std::map<std::string, std::string> seen; // key id -> origin
    std::set<std::string> unknownSections;
    std::vector<const ConfigKey*> changed;
    for (const IniEntry& entry : text.entries) {
        const auto found = keysById().find(keyId(entry.section, entry.key));
        if (found == keysById().end()) {
            const bool section = sectionNames().count(entry.section) != 0;
            const std::string what =
                section ? "[" + entry.section + "] " + entry.key + ": no such key (" + entry.origin + ")"
                        : "[" + entry.section + "]: no such section (" + entry.origin + ")";
            // An unknown section is reported at its first entry and its later entries are passed
            // over quietly; an unknown key in a known section is reported each time.
            if (!section && !unknownSections.insert(entry.section).second)
                continue;
            (options.ignoreUnknown ? out.ignored : out.errors).push_back(what);
            continue;
        }
        const ConfigKey& key = found->second;
        // The first mention counts even if its value is refused below. A second one is an error
        // even with the same value, so the order of entries cannot decide which value wins.
        const auto [earlier, first] = seen.emplace(found->first, entry.origin);
        if (!first) {
            out.errors.push_back(at(key) + "given twice (" + earlier->second + " and " + entry.origin + ")");
            continue;
        }
        if (auto bad = storeFieldText(key.kind->field(out.config, key.place), entry.value)) {
            out.errors.push_back(at(key) + *bad);
            continue;
        }
        // Comparing the written forms leaves out entries that restate the stored value, so the
        // rules and warnings below run for real changes.
        if (fieldTextOf(key, out.config) != fieldTextOf(key, before))
            changed.push_back(&key);
    }
    out.changedValues = static_cast<int>(changed.size());

    // The rules wait until all entries are stored: a rule that looks at two fields then sees both
    // new values, in whatever order the text gives them.
    for (const ConfigKey* key : changed) {
        if (key->kind->check)
            if (auto bad = key->kind->check(before, out.config, key->place))
                out.errors.push_back(at(*key) + *bad);
        if (key->kind->warning)
            if (auto warning = key->kind->warning(before, out.config, key->place))
                out.warnings.push_back(at(*key) + oneLine(*warning));
    }
    if (removesAllTachs(historyExists, before.set.chan, out.config.set.chan) && !options.removeAllTachs)
        out.errors.push_back("[channel C] ChannelType: no K channel is left in a project with history: " +
                             oneLine(kRemoveAllTachsQuestion) + " (give --yes to go on)");
    // Derived values are filled in after this point, so a refused import returns without them.
    if (!out.errors.empty())
        return out;

    // These steps alter the configuration after its rules have run, so the checks of the whole
    // configuration must stay behind them.
    for (const ConfigKey* key : changed)
        if (key->kind->follow)
            key->kind->follow(out.config, key->place);
    // What every stored configuration must pass, whatever wrote it: a case the rules above let through
    // still never reaches the disk.
    if (const auto why = configProblem(out.config.set); !why.empty())
        out.errors.push_back("configuration: " + why);
    if (const auto bad = checkLimitTableRanges(out.config.limits.table))
        out.errors.push_back("limits: " + bad->message);
    if (const auto bad = checkDioConfigRanges(out.config.limits.dio))
        out.errors.push_back("[dio]: " + bad->message);
    return out;
}

// Splits at the first dot: "channel 3.EuPerVolt" gives section "channel 3" and key "EuPerVolt".
// Nothing is trimmed, so a blank beside the dot makes the lookup fail.
std::optional<std::string> configValue(const ProjectConfiguration& config, const std::string& sectionDotKey) {
    const auto dot = sectionDotKey.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const auto found = keysById().find(keyId(sectionDotKey.substr(0, dot), sectionDotKey.substr(dot + 1)));
    if (found == keysById().end())
        return std::nullopt;
    ProjectConfiguration copy = config;
    return fieldTextOf(found->second, copy);
}

std::string configKeyManual() {
    std::string text;
    for (const SectionKind& section : configSectionKinds()) {
        std::string meaning = section.meaning;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        text += "\n#### `[" + section.name + "]`\n\n" + meaning +
                ".\n\n| Key | Accepted | Meaning |\n|---|---|---|\n";
        for (const KeyKind& key : section.keys)
            text += "| `" + key.name + "` | " + key.allowed + " | " + key.meaning + " |\n";
    }
    return text;
}

} // namespace varnek
