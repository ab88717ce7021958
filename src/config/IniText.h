#pragma once
// The INI syntax of a configuration text: "[section]" lines, "key = value" lines, comments after ';'
// or '#', blank lines. A value is the text after '=' without the spaces around it; a value that must
// keep surrounding spaces, starts with a quote or holds control characters is written in double quotes
// with the escapes \\ \" \t \r \n and \xHH, so every text reads back exactly as it was written.

#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// One "key = value" of a text, with where it came from ("line 12") for messages.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
    std::string origin;
};

/// What reading a text found: its entries in order, and every line that is not INI syntax.
struct IniRead {
    std::vector<IniEntry> entries;
    std::vector<std::string> problems; // "line 7: ..."
};

/// Reads a whole text. CR LF and LF line ends are both accepted.
IniRead readIniText(std::string_view text);

/// A value as it is written after "key = ": as it stands, or quoted and escaped when it has to be.
std::string iniValueText(std::string_view value);

/// "section.key=value" given on a command line: the section runs to the first '.', the key to the first
/// '=' after it; the value is taken as a value of a text (quotes allowed). Problems go to `problems`.
void readIniAssignment(std::string_view assignment, const std::string& origin, IniRead& into);

} // namespace varnek
