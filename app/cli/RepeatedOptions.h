#pragma once
// One rule for every command's options, checked before any command reads its arguments: an option is
// given once. Only the options that collect a list (--channel, --bin) may come again, each time with a
// value of its own, so that a channel named twice is refused rather than drawn twice.

#include <string>
#include <vector>

namespace varnek::cli {

/// The problem with `args` (the words after the command), or "" when no option comes twice.
std::string repeatedOptionProblem(const std::vector<std::string>& args);

} // namespace varnek::cli
