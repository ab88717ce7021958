/*
 * Builds a project copy under a hidden name in the destination's own folder, then swaps it in by
 * renaming. The constructor fixes both base paths and clears the staging name; the caller writes
 * to the paths that file() returns, then calls commit(). Both commit() and discard() find their
 * files by listing the folder, so staged files need no registration. The committed_ flag tells the
 * destructor whether staged files are still to be removed.
 */
#include "storage/StagedProject.h"

#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace varnek {

namespace {

/// Project file numbers present under `base` (names base + ".vnk" + digits).
std::vector<int> projectFileNumbers(const std::filesystem::path& base) {
    std::vector<int> numbers;
    const auto folder = base.parent_path().empty() ? std::filesystem::path(".") : base.parent_path();
    const std::string prefix = base.filename().string() + kProjectFilePrefix;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most four digits keep std::stoi in range: "x.vnk12" gives 12, while "x.vnk1.bak" is
        // passed over.
        if (digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    return numbers;
}

} // namespace

StagedProject::StagedProject(std::filesystem::path destination) : destination_(std::move(destination)) {
    const auto folder =
        destination_.parent_path().empty() ? std::filesystem::path(".") : destination_.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw StorageError("The folder " + folder.string() + " does not exist.", folder, ENOENT);
    // Staying in the same folder keeps the later rename within one file system. For destination
    // "engine" and process 4711 the base is ".engine.copy-4711".
    staging_ = destination_.parent_path() /
               ("." + destination_.filename().string() + ".copy-" + std::to_string(::getpid()));
    discard(); // leftovers of an earlier run that was killed
}

StagedProject::~StagedProject() {
    if (!committed_)
        discard();
}

std::filesystem::path StagedProject::file(int number) const {
    return projectFile(staging_, number);
}

void StagedProject::commit() {
    // Old files go first because the copy may lack some of their numbers: an old .vnk7 would
    // otherwise survive and mix with the new set.
    for (int number : projectFileNumbers(destination_)) {
        const auto old = projectFile(destination_, number);
        std::error_code ec;
        std::filesystem::remove(old, ec);
        if (ec)
            throw StorageError("Cannot delete " + old.string() + ": " + ec.message(), old, ec.value());
    }
    std::vector<int> staged = projectFileNumbers(staging_);
    // The main file goes last: until it is there, the destination is no project.
    std::sort(staged.begin(), staged.end());
    // Sorted {1, 2, 3} becomes {2, 3, 1}; the other numbers keep their order.
    if (const auto main = std::find(staged.begin(), staged.end(), 1); main != staged.end())
        std::rotate(main, main + 1, staged.end());
    for (int number : staged) {
        const auto to = projectFile(destination_, number);
        std::error_code ec;
        std::filesystem::rename(file(number), to, ec);
        if (ec)
            throw StorageError("Cannot write " + to.string() + ": " + ec.message(), to, ec.value());
    }
    committed_ = true;
}

void StagedProject::discard() {
    for (int number : projectFileNumbers(staging_)) {
        // Removal errors are dropped because the destructor calls this and must not throw.
        std::error_code ignored;
        std::filesystem::remove(file(number), ignored);
    }
}

} // namespace varnek
