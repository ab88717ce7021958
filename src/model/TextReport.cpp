/*
 * Builds a report in one string and writes it out in a single pass. The start of the current line
 * is remembered, so column stops follow from the text length alone.
 */
#include "model/TextReport.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace varnek {

TextReport& TextReport::text(std::string_view s) {
    text_.append(s);
    return *this;
}

TextReport& TextReport::tab(int n) {
    const int target = n < 1 ? 1 : n;
    // With "abc" the column is 4: tab(4) adds nothing, while tab(3) ends the line and puts two
    // spaces on the next.
    if (column() > target)
        endLine();
    text_.append(static_cast<std::size_t>(target - column()), ' ');
    return *this;
}

TextReport& TextReport::endLine() {
    text_.append("\r\n");
    // Must follow the append, so that the line end does not count towards the new line's columns.
    lineStart_ = text_.size();
    return *this;
}

TextReport& TextReport::line(std::string_view s) {
    return text(s).endLine();
}

int TextReport::column() const {
    return static_cast<int>(text_.size() - lineStart_) + 1;
}

namespace {

[[noreturn]] void throwWriteError(const std::filesystem::path& file, int error) {
    const std::string reason = error != 0 ? std::generic_category().message(error) : "write failed";
    throw std::runtime_error("Cannot write " + file.string() + ": " + reason);
}

} // namespace

void writeTextFile(const std::filesystem::path& file, const std::string& text) {
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    // Binary mode keeps the CR LF pairs from being translated again on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throwWriteError(file, errno);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the last buffer, so its failure is a failed write too.
    out.close();
    if (!out)
        throwWriteError(file, errno);
}

} // namespace varnek
