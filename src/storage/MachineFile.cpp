/*
 * Loads and saves the machine class as text in a project file that other sections may share.
 * Loading reads the whole text and parses it, and a missing file yields the default class. Saving
 * merges the new section into the existing text, writes the result to a second file and renames
 * that over the first.
 */
#include "storage/MachineFile.h"

#include "model/MachineClassText.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"

#include <cerrno>
#include <fstream>
#include <sstream>

namespace varnek {

namespace {

constexpr std::uintmax_t kLargestMachineFile = 1u << 20;

/// The file's text, or nothing when it does not exist.
std::optional<std::string> readText(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        throw StorageError("Cannot read " + path.string() + ": " + ec.message(), path, ec.value());
    // The size is tested before anything is read, so a corrupt giant is never pulled into memory;
    // exactly 1048576 bytes still passes.
    if (size > kLargestMachineFile)
        throw StorageError("The machine description " + path.string() +
                               " is damaged: " + std::to_string(size) + " bytes is far more than it can hold",
                           path, 0);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        throw StorageError("Cannot read " + path.string(), path, errno);
    return text.str();
}

} // namespace

MachineFile::MachineFile(const std::filesystem::path& projectBase)
    : path_(projectFile(projectBase, kMachineFile)) {}

MachineClass MachineFile::load() const {
    const auto text = readText(path_);
    if (!text)
        return MachineClass{};
    auto parsed = parseMachineClassText(*text);
    if (auto* problem = std::get_if<std::string>(&parsed))
        throw StorageError("The machine description " + path_.string() + " is damaged: " + *problem, path_,
                           0);
    return std::get<MachineClass>(parsed);
}

void MachineFile::save(const MachineClass& machine) const {
    // A file that exists but cannot be read throws here, before anything is written, so its other
    // sections are not lost.
    const std::string existing = readText(path_).value_or(std::string());
    const std::string text = withMachineSection(existing, machineClassText(machine));
    const auto fresh = std::filesystem::path(path_.string() + ".new");
    std::error_code ignored;
    // A leftover from an interrupted save goes first, so none of it can end up in the new file.
    std::filesystem::remove(fresh, ignored);
    {
        // The inner block ends this object's life before the rename, which Windows can refuse for
        // an open file.
        BinaryFile out(fresh);
        out.write(0, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        out.flush();
    }
    std::error_code ec;
    std::filesystem::rename(fresh, path_, ec);
    if (ec) {
        std::filesystem::remove(fresh, ignored);
        throw StorageError("Cannot write " + path_.string() + ": " + ec.message(), path_, ec.value());
    }
}

} // namespace varnek
