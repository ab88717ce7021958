/*
 * Collects text in a memory buffer, writes it in large pieces to a temporary file and renames that
 * to the destination on commit. An open file handle marks the output as still pending: commit and
 * discard both clear it, so the destructor's discard leaves a committed file alone.
 */
#include "analysis/TextFileOutput.h"

#include "analysis/TemporaryBeside.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace varnek {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

} // namespace

TextFileOutput::TextFileOutput(std::filesystem::path destination)
    : destination_(std::move(destination)), temporary_(temporaryBeside(destination_)) {
    errno = 0;
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_)
        fail("create", errno);
    // Twice the write threshold, so a text that takes the buffer past 1 MiB usually fits without a
    // reallocation.
    buffer_.reserve(2 * kBufferBytes);
}

TextFileOutput::~TextFileOutput() {
    discard();
}

void TextFileOutput::append(std::string_view text) {
    buffer_.append(text);
    appended();
}

void TextFileOutput::appended() {
    if (buffer_.size() >= kBufferBytes)
        writeBuffer();
}

void TextFileOutput::writeBuffer() {
    if (buffer_.empty())
        return;
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        fail("write", errno);
    buffer_.clear();
}

void TextFileOutput::commit() {
    if (!file_)
        throw std::logic_error("the text file was already closed");
    writeBuffer();
    errno = 0;
    const int closed = std::fclose(file_);
    // Cleared before the result is checked, because fclose releases the stream even when it fails
    // and discard must not close it again.
    file_ = nullptr;
    // Buffered bytes may first reach the disk at the close, so a full disk can show up only here.
    if (closed != 0)
        fail("write", errno);
    std::error_code ec;
    std::filesystem::rename(temporary_, destination_, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        throw std::runtime_error("Cannot write " + destination_.string() + ": " + ec.message());
    }
}

// May be called repeatedly: without an open file it only empties the buffer.
void TextFileOutput::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    buffer_.clear();
}

void TextFileOutput::fail(const char* action, int error) {
    const std::string reason = error != 0 ? std::generic_category().message(error) : "unknown reason";
    // False only when the temporary could not be opened. After a failed close the handle is
    // already null and discard skips the removal, so it is done below.
    const bool created = file_ != nullptr || std::string_view(action) != "create";
    discard();
    if (created) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    throw std::runtime_error(std::string("Cannot ") + action + " " + destination_.string() + ": " + reason);
}

} // namespace varnek
