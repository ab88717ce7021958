/*
 * Builds a shell command line for each run, starts it through popen and gathers everything it
 * prints before taking the exit status. Both public runners share this path; one of them puts a
 * file size limit in front of the command. Paths go through quoted, while the arguments reach the
 * shell unchanged.
 */
#include "CliRun.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace varnek::test {

namespace {

CliRun runShell(const std::string& command) {
    CliRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads to the end of the output before closing, so the program is not cut off while it still
    // writes.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    const int raw = ::pclose(pipe);
    // -1 lies outside the exit codes 0 to 255, so a run that did not exit normally cannot match an
    // expected status.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string cliCommand(const std::filesystem::path& home, const std::string& args,
                       const std::filesystem::path& userHome = {}) {
    const std::string homeEnv = userHome.empty() ? std::string() : "HOME=" + quoted(userHome) + " ";
    return homeEnv + "VARNEK_HOME=" + quoted(home) + " " + quoted(VARNEK_CLI_PATH) + " " + args +
           " 2>&1 </dev/null";
}

} // namespace

CliRun runCli(const std::filesystem::path& home, const std::string& args,
              const std::filesystem::path& userHome) {
    return runShell(cliCommand(home, args, userHome));
}

CliRun runCliWithFileLimit(const std::filesystem::path& home, const std::string& args, int blocks) {
    // An ignored signal stays ignored in the program the shell starts; POSIX shells count 512-byte blocks.
    return runShell("trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " + cliCommand(home, args));
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace varnek::test
