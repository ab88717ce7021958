#pragma once
// Runs the built varnek-cli with a station folder of the test's own and collects what it prints.

#include <filesystem>
#include <string>

namespace varnek::test {

struct CliRun {
    int status = -1;
    std::string output; // standard output and standard error
};

/// `args` is passed to the shell as it stands (quote paths with `quoted`); standard input is empty.
/// With `userHome`, HOME is set to it as well (the sound system reads its .asoundrc there).
CliRun runCli(const std::filesystem::path& home, const std::string& args,
              const std::filesystem::path& userHome = {});

/// As runCli, with no file the program writes allowed beyond `blocks` x 512 bytes (a disk that fills up):
/// a write past the limit fails with EFBIG instead of ending the program.
CliRun runCliWithFileLimit(const std::filesystem::path& home, const std::string& args, int blocks);

/// The whole content of a file the program wrote, as text.
std::string fileText(const std::filesystem::path& file);

/// A path in single quotes for the shell.
std::string quoted(const std::filesystem::path& path);

} // namespace varnek::test
