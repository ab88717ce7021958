#pragma once
// Projects made and compared by tests that check what a command leaves on disk.

#include <filesystem>
#include <vector>

namespace varnek::test {

/// The bytes of the project files .vnk1 to .vnk20, in order (empty for a missing file).
std::vector<std::vector<unsigned char>> projectFileBytes(const std::filesystem::path& base);

/// A new project at `base` made from the template of the station folder `home`, closed again.
void makeTemplateProject(const std::filesystem::path& home, const std::filesystem::path& base);

} // namespace varnek::test
