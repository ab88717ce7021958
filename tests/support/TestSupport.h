#pragma once
// Helpers shared by the test executables.

#include "model/UserMessages.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varnek::test {

/// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Records every message shown; answers questions with a preset answer.
class RecordingMessages final : public UserMessages {
public:
    struct Entry {
        std::string kind; // "information", "warning", "question"
        std::string text;
        std::string title;
    };
    void information(const std::string& text, const std::string& title = {}) override;
    void warning(const std::string& text, const std::string& title = {}) override;
    bool question(const std::string& text, const std::string& title = {}, bool defaultYes = false) override;

    std::vector<Entry> entries;
    bool answer = true;
    /// All texts shown, in order.
    std::vector<std::string> texts() const;
};

/// Reads a whole file into bytes (empty when missing).
std::vector<unsigned char> readAll(const std::filesystem::path& file);
/// Writes bytes to a file, replacing it.
void writeAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

} // namespace varnek::test
