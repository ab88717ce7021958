#include "CliRun.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace varnek::test {

CliRun runCli(const std::filesystem::path& home, const std::string& args,
              const std::filesystem::path& userHome) {
    const std::string homeEnv = userHome.empty() ? std::string() : "HOME=" + quoted(userHome) + " ";
    const std::string command = homeEnv + "VARNEK_HOME=" + quoted(home) + " " + quoted(VARNEK_CLI_PATH) +
                                " " + args + " 2>&1 </dev/null";
    CliRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace varnek::test
