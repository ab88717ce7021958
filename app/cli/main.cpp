// varnek-cli: project tools (create, inspect, list history records and alarms).

#include "Commands.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: varnek-cli COMMAND ...

  new BASE                 create a project at BASE from the station's template
  info [BASE]              header, configuration in force, history and alarm-log state of a project
                           (without BASE: the station's boot project, the template when there is none)
  alarms BASE              the alarm log, newest first
  records BASE [FROM TO]   one line per history record, oldest first; FROM and TO count positions
                           from the oldest record (1 = oldest)

BASE is a project's folder and base name without extension (files BASE.vnk1 ...).
Inspecting a project (info BASE, alarms, records) never changes its files.
The station folder is $VARNEK_HOME, else $XDG_DATA_HOME/varnek, else ~/.local/share/varnek.
Exit status: 0 done, 2 missing or damaged project, or bad arguments.
)";

int usageError(const std::string& problem) {
    std::cerr << "varnek-cli: " << problem << "\n\n" << kUsage;
    return varnek::cli::kExitFailure;
}

std::optional<long> parsePosition(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    using namespace varnek::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    if (command == "new" && args.size() == 2)
        return runNew(args[1], std::cout);
    if (command == "info" && args.size() <= 2)
        return runInfo(args.size() == 2 ? std::optional<std::filesystem::path>(args[1]) : std::nullopt,
                       std::cout);
    if (command == "alarms" && args.size() == 2)
        return runAlarms(args[1], std::cout);
    if (command == "records" && (args.size() == 2 || args.size() == 4)) {
        std::optional<long> from, to;
        if (args.size() == 4) {
            from = parsePosition(args[2]);
            to = parsePosition(args[3]);
            if (!from || !to)
                return usageError("FROM and TO must be record positions of 1 or more");
            if (*from > *to)
                return usageError("FROM must not be after TO");
        }
        return runRecords(args[1], from, to, std::cout);
    }
    return usageError("unknown command or wrong arguments: " + command);
}
