#pragma once
// The arguments of the range commands: positional words and the options --from S, --to E, --tach T.

#include <optional>
#include <string>
#include <vector>

namespace varnek::cli {

struct RangeArguments {
    std::vector<std::string> positionals;
    std::optional<long> from;
    std::optional<long> to;
    std::optional<int> tach;
    std::string problem; // empty when the arguments are usable
};

/// A whole decimal number filling all of `text`.
std::optional<long> wholeNumber(const std::string& text);
/// Whether `text` is a whole decimal number too large for wholeNumber().
bool tooLargeNumber(const std::string& text);
/// A finite decimal number filling all of `text`.
std::optional<double> decimalNumber(const std::string& text);

/// Parses `args`; --tach is accepted only when `tachAllowed`. --from and --to come together, as
/// positions of 1 or more with FROM not after TO; --tach is 1, 2 or 3.
RangeArguments parseRangeArguments(const std::vector<std::string>& args, bool tachAllowed);

} // namespace varnek::cli
