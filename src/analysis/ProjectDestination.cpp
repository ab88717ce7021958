#include "analysis/ProjectDestination.h"

#include "analysis/AnalysisError.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace varnek {

namespace {

constexpr char kMainExtension[] = ".vnk1";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// Project file numbers present under `base` (names base + ".vnk" + digits).
std::vector<int> projectFileNumbers(const std::filesystem::path& base) {
    std::vector<int> numbers;
    const auto folder = base.parent_path().empty() ? std::filesystem::path(".") : base.parent_path();
    const std::string prefix = base.filename().string() + ".vnk";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        numbers.push_back(std::stoi(digits));
    }
    return numbers;
}

bool sameProject(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const auto fileA = projectFile(a, 1);
    const auto fileB = projectFile(b, 1);
    if (std::filesystem::exists(fileA, ec) && std::filesystem::exists(fileB, ec))
        return std::filesystem::equivalent(fileA, fileB, ec);
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

} // namespace

std::optional<std::filesystem::path> projectCopyDestination(const std::string& chosenName,
                                                            UserMessages& messages) {
    const std::string ext = kMainExtension;
    // A name typed without any extension means the project of that name.
    const std::filesystem::path chosen(chosenName);
    if (!chosen.filename().empty() && !chosen.has_extension())
        return chosen;
    if (chosenName.size() < ext.size() || lower(chosenName.substr(chosenName.size() - ext.size())) != ext) {
        messages.warning(std::string("File Name extension must be...  ") + ext);
        return std::nullopt;
    }
    return std::filesystem::path(chosenName.substr(0, chosenName.size() - ext.size()));
}

std::optional<std::filesystem::path> ConfirmProjectDestination(const Station& st,
                                                               const std::filesystem::path& destination,
                                                               UserMessages& messages) {
    std::string text = destination.string();
    while (text.size() > 1 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const std::filesystem::path base(text);
    std::error_code ec;
    if (!std::filesystem::exists(projectFile(base, 1), ec))
        return base;
    if (!messages.question(text + " already exists in this directory." + kNewLine +
                               "Do you want to OVERWRITE the existing project?",
                           "Confirm OVERWRITE", false))
        return std::nullopt;
    if (sameProject(base, st.gProjectBase)) {
        messages.warning(std::string("The Project you want to Overwrite is currently open.") + kNewLine +
                         "Save Aborted.");
        return std::nullopt;
    }
    return base;
}

StagedProject::StagedProject(std::filesystem::path destination) : destination_(std::move(destination)) {
    const auto folder =
        destination_.parent_path().empty() ? std::filesystem::path(".") : destination_.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw AnalysisError("The folder " + folder.string() + " does not exist.");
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
        std::error_code ignored;
        std::filesystem::remove(file(number), ignored);
    }
}

} // namespace varnek
