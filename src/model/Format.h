#pragma once
// Number and date texts used by every display, report and export.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// Number text with a pattern chosen by magnitude a = |x|: a < 1 "0.0000"; a < 10 "#0.000";
/// a < 100 "##0.00"; a < 1000 "####0.0"; a < 100000 "######0."; otherwise "#0.000E+00".
std::string FormatValue(double x);
/// The pattern FormatValue chooses for x.
std::string_view valuePattern(double x);
/// Values shown side by side (the limits of one row): each with the pattern FormatValue chooses for
/// the largest of them, so their decimals line up. Values that are not finite do not choose.
std::vector<std::string> FormatValuesAlike(std::span<const double> values);

/// Formats a number with a numeric pattern: "0" digit or zero, "#" digit or nothing, "." decimal
/// point, "," thousands separator, "E+00"/"E-00" exponent, literal text otherwise.
/// Examples: ("0.0000", .5) -> "0.5000"; ("###,##0", 1234) -> "1,234"; ("#0.000E+00", 1e5) -> "1.000E+05".
/// Rounds half away from zero on the 15-digit decimal value; a value that rounds to zero shows no sign;
/// NaN and infinities give "NaN", "Inf" and "-Inf".
std::string formatNumber(double x, std::string_view pattern);

/// Decimal text of a Single: leading space when not negative, "-" when negative, no leading zero
/// before the point, no trailing zeros, at most 7 significant digits. The exponent form (" 1E+07",
/// " 1.5E-05", at least two exponent digits) is used when the decimal exponent after rounding is below -4
/// or not below the digit count, so values from .0001 up to 9999999 print plainly.
std::string NumberText(float x);
/// The same for a Double with at most 15 significant digits (plain up to 999999999999999).
/// Infinities and NaN give " Inf", "-Inf" and " NaN".
std::string NumberText(double x);
/// "True" or "False".
std::string NumberText(bool b);
/// Whole numbers: leading space when not negative (" 3", "-3").
std::string NumberText(int x);
std::string NumberText(std::int64_t x);

/// Formats a date-time (days since 30 December 1899) with one of the patterns
/// "dd-mmm-yyyy hh:mm:ss", "dd-mmm-yyyy", "hh:mm:ss", "dd-mmm hh:mm:ss" (English month abbreviations).
/// Seconds are whole: milliseconds are cut off, not rounded in, as they are shown from their own field.
/// Other letters: "d", "m"/"mm" (month, or minutes right after an hour), "yy", "h", "n"/"nn", "s".
std::string formatDate(double dateTime, std::string_view pattern);

/// "dd-mmm-yyyy hh:mm:ss"
std::string dateTimeText(double dateTime);

} // namespace varnek
