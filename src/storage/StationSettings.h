#pragma once
// Settings of this station that are not part of a project (serial device names, network port and key,
// export folder, master passwords ...): an INI file `settings.ini` in the station folder. Each
// subsystem reads its own keys with a default, so a missing file or key is never an error.

#include <filesystem>
#include <optional>
#include <string>

namespace varnek {

class StationSettings {
public:
    /// Settings kept in `file`; nothing is read until asked.
    explicit StationSettings(std::filesystem::path file);
    /// Settings of a station folder: folder / "settings.ini".
    static StationSettings inFolder(const std::filesystem::path& stationFolder);

    /// The value of "section/key", or nothing when it is not set.
    std::optional<std::string> value(const std::string& key) const;
    std::string value(const std::string& key, const std::string& fallback) const;
    int intValue(const std::string& key, int fallback) const;

    /// Sets "section/key" and writes the file at once. Throws std::runtime_error when it cannot be
    /// written.
    void setValue(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace varnek
