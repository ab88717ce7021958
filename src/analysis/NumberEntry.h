#pragma once
// Numbers typed into the analysis dialogs' text boxes.

#include <optional>
#include <string_view>

namespace varnek {

/// The number at the start of `text` (leading spaces skipped; sign, digits, decimal point, exponent),
/// or nothing when the text does not start with one. "12.5 rpm" gives 12.5.
std::optional<double> leadingNumber(std::string_view text);

} // namespace varnek
