#pragma once
// Builder and writer for the 8-bit text reports, exports and list files: CR LF line ends and column stops.

#include <filesystem>
#include <string>
#include <string_view>

namespace varnek {

/// Accumulates report lines. Items are appended to the current line; tab(n) moves to column n.
class TextReport {
public:
    /// Appends text to the current line.
    TextReport& text(std::string_view s);
    /// Pads the current line with spaces so that the next item starts at column n (columns count from 1;
    /// n below 1 counts as 1). When the line already reaches past column n, the line ends and the next
    /// item starts at column n of a new line.
    TextReport& tab(int n);
    /// Ends the current line with CR LF.
    TextReport& endLine();
    /// Appends text and ends the line.
    TextReport& line(std::string_view s = {});

    /// Column (from 1) at which the next item of the current line starts.
    int column() const;
    /// Everything written so far; a line not yet ended is included without a line end.
    const std::string& str() const { return text_; }

private:
    std::string text_;
    std::size_t lineStart_ = 0;
};

/// Writes the text byte for byte, replacing the file. Throws std::runtime_error naming the file and the
/// system's reason when it cannot be written.
void writeTextFile(const std::filesystem::path& file, const std::string& text);

} // namespace varnek
