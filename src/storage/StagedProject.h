#pragma once
// A project written under a temporary base beside its destination and moved into place only when it is
// complete, so that a failed or cancelled copy leaves an earlier project at the destination as it was
// and nothing half-made behind.

#include <filesystem>

namespace varnek {

/// The files of a project copy, written under a temporary base beside the destination and moved into
/// place when the copy is complete.
class StagedProject {
public:
    /// Throws StorageError when the destination's folder does not exist.
    explicit StagedProject(std::filesystem::path destination);
    /// Removes the staged files unless committed.
    ~StagedProject();
    StagedProject(const StagedProject&) = delete;
    StagedProject& operator=(const StagedProject&) = delete;

    const std::filesystem::path& destination() const { return destination_; }
    /// Staged file `number` (".vnk" + number under the temporary base).
    std::filesystem::path file(int number) const;

    /// Deletes the destination's project files (base + ".vnk" + a number) and moves the staged files in
    /// their place, the main file .vnk1 last. Throws StorageError.
    void commit();
    /// Removes the staged files.
    void discard();

private:
    std::filesystem::path destination_;
    std::filesystem::path staging_;
    bool committed_ = false;
};

} // namespace varnek
