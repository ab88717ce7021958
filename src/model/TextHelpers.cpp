/*
 * Trims, pads, folds case and normalises line ends, one character at a time. The functions
 * returning a view point into the caller's text and copy nothing, so that text must outlive the
 * result.
 */
#include "model/TextHelpers.h"

#include <algorithm>
#include <cctype>

namespace varnek {

std::string_view trim(std::string_view s, std::string_view chars) {
    const auto first = s.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return {};
    // A first kept character exists here, so the search from the end also succeeds.
    return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

std::string trimRight(std::string s, std::string_view chars) {
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos)
        s.pop_back();
    return s;
}

std::string fixedWidth(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

std::string toLower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F give where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    // The size test comes first because it keeps the subtraction from wrapping below zero.
    return s.size() >= suffix.size() && toLower(s.substr(s.size() - suffix.size())) == toLower(suffix);
}

std::string plainLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks at one following character only, so CR CR LF becomes CR LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string_view withoutTrailingCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace varnek
