#pragma once

#include "model/ProjectHeader.h"
#include "storage/BinaryFile.h"

#include <filesystem>

namespace varnek {

/// The main project file (.vnk1) holding the ProjectHeader at offset 0. Stays open while the project
/// is open. Every save is flushed, so a pointer never reaches the disk ahead of what it names as long
/// as callers flush their records first.
class HeaderFile {
public:
    void open(const std::filesystem::path& projectBase);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }
    const std::filesystem::path& path() const { return file_.path(); }

    /// Reads the header; a missing or empty file reads as all zeros. Throws DecodeError when damaged.
    ProjectHeader read() const;
    /// Writes the header at offset 0 and flushes it. Throws StorageError.
    void save(const ProjectHeader& header);

private:
    BinaryFile file_;
};

} // namespace varnek
