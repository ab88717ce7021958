#pragma once
// A text file written in pieces under a temporary name beside its destination and moved into place only
// when complete: a failed or cancelled export leaves no file behind, and a file it replaces stays
// untouched until the new one is whole.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnek {

class TextFileOutput {
public:
    /// Creates the temporary file. Throws std::runtime_error naming the file and the system's reason.
    explicit TextFileOutput(std::filesystem::path destination);
    /// Removes the temporary file unless committed.
    ~TextFileOutput();
    TextFileOutput(const TextFileOutput&) = delete;
    TextFileOutput& operator=(const TextFileOutput&) = delete;

    /// Appends bytes (buffered). Throws std::runtime_error when the disk refuses them.
    void append(std::string_view text);
    /// The buffer itself, for writers that build long outputs in place; call appended() after adding
    /// to it.
    std::string& buffer() { return buffer_; }
    /// Writes the buffer out once it is full.
    void appended();
    /// Writes the rest, closes the file and renames it to the destination, replacing any file there.
    void commit();
    /// Drops what was written.
    void discard();

    const std::filesystem::path& destination() const { return destination_; }

private:
    void writeBuffer();
    [[noreturn]] void fail(const char* action, int error);

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
};

} // namespace varnek
