/*
 * Runs the config subcommand: prints a project's stored configuration as INI text or single
 * values, or changes it from INI entries. runConfig picks a path by verb and word count and turns
 * exceptions raised beneath it into messages. The reading verbs take no lock. import and set
 * differ only in where their entries come from: both gather an IniRead in runChange and hand it to
 * applyEntries, which checks the whole set under the project lock before storing. Results go to
 * the given stream, refusals and warnings to standard error.
 */
#include "ConfigCommands.h"

#include "Commands.h"
#include "ProjectInspection.h"
#include "analysis/TextFileOutput.h"
#include "config/ConfigStore.h"
#include "config/ConfigText.h"
#include "model/Clock.h"
#include "storage/ProjectLock.h"
#include "storage/ProjectPaths.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace varnek::cli {

namespace {

constexpr const char* kConfigUsage =
    "config needs: export BASE OUT.ini | show BASE | get BASE SECTION.KEY ... | "
    "import BASE IN.ini [--ignore-unknown] [--yes] | set BASE 'SECTION.KEY=VALUE' ... [--yes] | keys";

int refuse(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << '\n';
    return kExitFailure;
}

std::string exportedText(const std::filesystem::path& base, const StoredConfiguration& stored) {
    SystemClock clock;
    return configTextHeader(base, clock.now().dateTime) + configText(stored.config, stored.tachs);
}

int runExportText(const std::filesystem::path& base, const std::filesystem::path& file, std::ostream& out) {
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined yields false instead of
    // throwing, and the export goes on.
    if (std::filesystem::exists(file, ec))
        return refuse(file.string() + " exists; nothing was written");
    // The project is read before the output object is created, so a missing or damaged project
    // ends the export first.
    const StoredConfiguration stored = readStoredConfiguration(base);
    TextFileOutput output(file);
    output.append(exportedText(base, stored));
    output.commit();
    out << "Wrote " << file.string() << '\n';
    return kExitOk;
}

int runGet(const std::filesystem::path& base, const std::vector<std::string>& keys, std::ostream& out) {
    const StoredConfiguration stored = readStoredConfiguration(base);
    // Values are collected first and printed only once every key was found: with two good keys and
    // a bad third, nothing reaches the output stream.
    std::vector<std::string> values;
    for (const std::string& key : keys) {
        const auto value = configValue(stored.config, key);
        if (!value)
            return refuse("no such key: " + key + " (give SECTION.KEY, e.g. \"channel 3.EuPerVolt\")");
        values.push_back(iniValueText(*value));
    }
    for (const std::string& value : values)
        out << value << '\n';
    return kExitOk;
}

/// Applies the entries under the project's lock: everything refused is listed and nothing is written,
/// or the configuration is stored in a new slot.
int applyEntries(const std::filesystem::path& base, const IniRead& entries, const ConfigTextOptions& options,
                 std::ostream& out) {
    readStoredConfiguration(base); // a missing or damaged project is named as such, before any lock file
    ProjectLock lock(base);
    // Another process may have stored a configuration between the first read and the lock, so the
    // entries are applied to this second copy. The same copy goes to storeConfiguration together
    // with the result.
    const StoredConfiguration stored = readStoredConfiguration(base);
    const ConfigTextImport result = importConfigText(stored.config, entries, options, stored.historyExists);
    for (const std::string& ignored : result.ignored)
        std::cerr << "varnek-cli: ignored " << ignored << '\n';
    if (!result.accepted()) {
        for (const std::string& error : result.errors)
            std::cerr << error << '\n';
        std::cerr << "varnek-cli: " << result.errors.size() << " value(s) refused; the project "
                  << base.string() << " was not changed\n";
        return kExitFailure;
    }
    for (const std::string& warning : result.warnings)
        std::cerr << "varnek-cli: warning: " << warning << '\n';
    const int32_t slot = storeConfiguration(base, stored, result.config);
    out << "Stored the configuration of " << base.string() << " in slot " << slot << " ("
        << result.changedValues << " value(s) changed)\n";
    return kExitOk;
}

std::string fileContent(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ChangeArguments {
    std::vector<std::string> words;
    ConfigTextOptions options;
    std::string problem;
};

// Sorts the words after the verb into options and plain words, which keep their order, so words[0]
// is the base wherever the options stand. --ignore-unknown counts as unknown unless importing.
// With several unknown options the last one is reported.
ChangeArguments changeArguments(const std::vector<std::string>& args, bool importing) {
    ChangeArguments a;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--yes")
            a.options.removeAllTachs = true;
        else if (importing && args[i] == "--ignore-unknown")
            a.options.ignoreUnknown = true;
        else if (args[i].rfind("--", 0) == 0)
            a.problem = "unknown option " + args[i];
        else
            a.words.push_back(args[i]);
    }
    return a;
}

int runChange(const std::vector<std::string>& args, std::ostream& out) {
    const bool importing = args[0] == "import";
    const ChangeArguments a = changeArguments(args, importing);
    if (!a.problem.empty())
        return refuse(a.problem + "\n" + kConfigUsage);
    if (importing && a.words.size() != 2)
        return refuse("config import needs: BASE IN.ini");
    if (!importing && a.words.size() < 2)
        return refuse("config set needs: BASE 'SECTION.KEY=VALUE' ...");
    IniRead entries;
    if (importing) {
        entries = readIniText(fileContent(a.words[1]));
        // The reader gets only text and no file name, so the name is put in front of each entry's
        // origin here.
        for (IniEntry& entry : entries.entries)
            entry.origin = a.words[1] + " " + entry.origin;
    } else {
        // The numbers count the plain words with BASE as 1: in set BASE A B, A is argument 2 and B
        // argument 3. Options between them are not counted.
        for (std::size_t i = 1; i < a.words.size(); ++i)
            readIniAssignment(a.words[i], "argument " + std::to_string(i + 1), entries);
    }
    return applyEntries(a.words[0], entries, a.options, out);
}

} // namespace

int runConfig(const std::vector<std::string>& args, std::ostream& out) {
    const std::string verb = args.empty() ? std::string() : args[0];
    try {
        if (verb == "keys" && args.size() == 1) {
            out << configKeyManual();
            return kExitOk;
        }
        if (verb == "show" && args.size() == 2) {
            out << exportedText(args[1], readStoredConfiguration(args[1]));
            return kExitOk;
        }
        if (verb == "export" && args.size() == 3)
            return runExportText(args[1], args[2], out);
        if (verb == "get" && args.size() >= 3)
            return runGet(args[1], {args.begin() + 2, args.end()}, out);
        if ((verb == "import" || verb == "set") && args.size() >= 2)
            return runChange(args, out);
    } catch (const ProjectInUseError& e) {
        // Handlers are tried in order, so this one must precede the general one to keep its own
        // advice text.
        return refuse(std::string(e.what()) +
                      " Its configuration is not changed while it is open there; close it (or stop that "
                      "station) first.");
    } catch (const std::exception&) {
        return reportFailure();
    }
    // An unknown verb, no verb or a word count that fits no branch ends here. set with only BASE
    // does not, as runChange words that refusal itself.
    return refuse(kConfigUsage);
}

} // namespace varnek::cli
