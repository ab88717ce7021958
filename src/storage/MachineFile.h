#pragma once
// The project's machine description file (BASE.vnk21): the machine class the severity zones are judged
// against. A project without the file has the default class.

#include "model/MachineClass.h"

#include <filesystem>

namespace varnek {

class MachineFile {
public:
    explicit MachineFile(const std::filesystem::path& projectBase);

    const std::filesystem::path& path() const { return path_; }

    /// The stored class, or the default one when the file does not exist. Throws StorageError naming
    /// the file and the reason when it cannot be read or is damaged.
    MachineClass load() const;

    /// Stores the class: written whole beside the file, then renamed over it, so a save that breaks off
    /// leaves the previous file intact. Sections the file holds for other purposes are kept. Throws
    /// StorageError.
    void save(const MachineClass& machine) const;

private:
    std::filesystem::path path_;
};

} // namespace varnek
