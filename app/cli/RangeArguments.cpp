/*
 * Turns command-line words into numbers and into a checked record range with an optional tach. The
 * number helpers judge a text as a whole, so trailing characters disqualify it, and
 * parseRangeArguments() builds on the two for whole numbers. Parsing stops at the first bad word
 * and returns the problem as text in the result, so a caller must look at `problem` before using
 * the other fields.
 */
#include "RangeArguments.h"

#include <charconv>
#include <cmath>

namespace varnek::cli {

std::optional<long> wholeNumber(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool tooLargeNumber(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars still moves `end` past the digits, so a long run of digits passes
    // here while the same digits followed by a letter do not.
    return ec == std::errc::result_out_of_range && end == text.data() + text.size();
}

std::optional<double> decimalNumber(const std::string& text) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers, hence the test for a finite value.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RangeArguments parseRangeArguments(const std::vector<std::string>& args, bool tachAllowed) {
    RangeArguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool option = a == "--from" || a == "--to" || a == "--tach";
        if (!option) {
            if (a.rfind("--", 0) == 0) {
                out.problem = "unknown option " + a;
                return out;
            }
            out.positionals.push_back(a);
            continue;
        }
        if (a == "--tach" && !tachAllowed) {
            out.problem = "--tach is not an option of this command";
            return out;
        }
        if (i + 1 >= args.size()) {
            out.problem = a + " needs a value";
            return out;
        }
        const std::string& text = args[++i];
        // Asked first because wholeNumber() gives the same empty result for an overflow as for a
        // word, and the two get different messages.
        if (tooLargeNumber(text)) {
            out.problem = a + " " + text + " is too large";
            return out;
        }
        const auto value = wholeNumber(text);
        if (a == "--tach") {
            if (!value || *value < 1 || *value > 3) {
                out.problem = "--tach must be 1, 2 or 3";
                return out;
            }
            out.tach = static_cast<int>(*value);
            continue;
        }
        if (!value || *value < 1) {
            out.problem = "--from and --to must be record positions of 1 or more";
            return out;
        }
        (a == "--from" ? out.from : out.to) = *value;
    }
    // Equal ends are a range of one record: 5 and 5 pass, 6 and 5 are refused.
    if (out.from.has_value() != out.to.has_value())
        out.problem = "--from and --to go together";
    else if (out.from && *out.from > *out.to)
        out.problem = "--from must not be after --to";
    return out;
}

} // namespace varnek::cli
