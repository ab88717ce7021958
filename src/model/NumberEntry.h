#pragma once
// Reading numbers typed into dialog fields and text boxes, and writing bounds into messages.

#include <optional>
#include <string>
#include <string_view>

namespace varnek {

/// The message for a number field without a range of its own when its text is not a number.
inline constexpr const char* kNotANumberMessage = "The value is not a number.";

enum class Grouping {
    None,     // "1234.5" only
    Thousands // "1,234.5" as well: commas between groups of three digits belong to the number
};

/// The finite number in `text` (surrounding spaces allowed, optional sign, decimal point, exponent),
/// or nothing when the text is not a number.
std::optional<double> parseNumber(std::string_view text, Grouping grouping = Grouping::None);

/// The number at the start of `text` (leading spaces skipped; sign, digits, decimal point, exponent),
/// or nothing when the text does not start with one. "12.5 rpm" gives 12.5.
std::optional<double> leadingNumber(std::string_view text);

/// The same as parseNumber for a field stored as a Single: also nothing when the number lies beyond the
/// Single range.
std::optional<double> parseSingle(std::string_view text, Grouping grouping = Grouping::None);
/// Whether a number fits a Single.
bool fitsSingle(double x);

/// Rounds to a whole number, halves away from zero.
double roundWhole(double x);

/// A bound as messages show it: the shortest decimal text of the Single, no leading space
/// ("20", "-20", ".5", "360").
std::string plainNumber(float x);
/// The same for a Double (up to 15 significant digits).
std::string plainNumber(double x);

} // namespace varnek
