#pragma once
// The station folder: where varnek.ini, varnekfkeys.ini and the template project VARNEK live. It is
// $VARNEK_HOME when set, else $XDG_DATA_HOME/varnek, else ~/.local/share/varnek. The environment is read
// once by fromEnvironment(); everything else takes the folder as a value so tests can point it anywhere.

#include <filesystem>
#include <optional>
#include <string>

namespace varnek {

/// The environment values that decide the station folder (nothing = not set).
struct StationEnvironment {
    std::optional<std::string> varnekHome;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;

    /// Reads VARNEK_HOME, XDG_DATA_HOME and HOME from the process environment.
    static StationEnvironment fromProcess();
};

class StationFolder {
public:
    explicit StationFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// The folder chosen by the environment. An empty variable counts as not set; a relative
    /// XDG_DATA_HOME is ignored. Throws std::runtime_error when no folder can be named (no HOME).
    static StationFolder fromEnvironment(const StationEnvironment& env);
    static StationFolder fromEnvironment() { return fromEnvironment(StationEnvironment::fromProcess()); }

    const std::filesystem::path& path() const { return folder_; }
    /// Creates the folder when it is missing. Throws StorageError.
    void ensureExists() const;

    std::filesystem::path stationIniFile() const { return folder_ / "varnek.ini"; }
    std::filesystem::path functionKeyFile() const { return folder_ / "varnekfkeys.ini"; }
    /// Base path of the template project (files VARNEK.vnk1 ...).
    std::filesystem::path templateBase() const { return folder_ / "VARNEK"; }

private:
    std::filesystem::path folder_;
};

} // namespace varnek
