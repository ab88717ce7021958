#include "RepeatedOptions.h"

#include "RangeArguments.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace varnek::cli {

namespace {

/// Options that collect a list; every other option takes one value (or is a switch).
constexpr std::array<std::string_view, 2> kListOptions{"--channel", "--bin"};

bool isOption(const std::string& word) {
    return word.size() > 2 && word.rfind("--", 0) == 0;
}

bool isListOption(const std::string& word) {
    return std::ranges::find(kListOptions, word) != kListOptions.end();
}

/// "3" and "03" name the same channel.
std::string sameValueKey(const std::string& value) {
    const auto n = wholeNumber(value);
    return n ? std::to_string(*n) : value;
}

} // namespace

std::string repeatedOptionProblem(const std::vector<std::string>& args) {
    std::set<std::string> seen;
    std::set<std::pair<std::string, std::string>> listValues;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!isOption(word))
            continue;
        if (isListOption(word)) {
            if (i + 1 < args.size() && !listValues.emplace(word, sameValueKey(args[i + 1])).second)
                return word + " " + args[i + 1] + " is given twice";
            ++i; // the value is no option, whatever it looks like
            continue;
        }
        if (!seen.insert(word).second)
            return word + " is given twice; give it once";
    }
    return {};
}

} // namespace varnek::cli
