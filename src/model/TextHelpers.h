#pragma once
// Small text helpers shared by every layer: trimming, fixed widths, letter case and line ends.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnek {

/// The characters std::isspace accepts in the C locale.
inline constexpr std::string_view kWhitespace = " \t\n\v\f\r";
/// What pads a stored fixed-length text: spaces, and NUL bytes where it was never written.
inline constexpr std::string_view kPadding{" \0", 2};

/// `s` without leading and trailing characters of `chars`.
std::string_view trim(std::string_view s, std::string_view chars = kWhitespace);
/// `s` without trailing characters of `chars` (by default the spaces that pad a fixed-length text).
std::string trimRight(std::string s, std::string_view chars = " ");
/// Exactly `width` characters: cut, or padded with spaces on the right.
std::string fixedWidth(std::string s, std::size_t width);

std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
/// True when `s` ends with `suffix`, letters compared without case.
bool endsWithNoCase(std::string_view s, std::string_view suffix);

/// Messages join their lines with CR LF; a console or a label wants plain line feeds. A CR that is not
/// followed by LF stays.
std::string plainLineEnds(std::string_view text);
/// A line cut at LF without the CR of a CR LF end.
std::string_view withoutTrailingCr(std::string_view line);

} // namespace varnek
