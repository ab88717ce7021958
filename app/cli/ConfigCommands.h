#pragma once
// varnek-cli config: a project's configuration as INI text (export, show, get), and changed through it
// (import, set) with the rules of the configuration dialogs, under the project's lock.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// `args` are the words after "config". Returns the exit status.
int runConfig(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
