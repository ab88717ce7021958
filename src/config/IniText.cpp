/*
 * Reads INI text into a flat list of entries and quotes values so that they can be read back.
 * Lines are handled one by one: a section line sets the section for the keys after it, and a line
 * that cannot be used adds a problem while reading goes on. Values from a file and from a single
 * section.key=value assignment share the same unquoting, whose escapes are those the writer
 * produces. Names are neither looked up nor compared here, so unknown and repeated keys reach the
 * caller.
 */
#include "config/IniText.h"

#include <cstdio>
#include <optional>

namespace varnek {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The text of a value as written after '=' (already trimmed); nothing and the reason when a quoted
/// value is malformed.
std::optional<std::string> valueOf(std::string_view written, std::string& problem) {
    // An unquoted value is taken literally: backslashes stay as they are, and a ';' inside it does
    // not start a comment.
    if (written.empty() || written.front() != '"')
        return std::string(written);
    std::string out;
    std::size_t i = 1;
    for (; i < written.size() && written[i] != '"'; ++i) {
        char c = written[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character runs off the end here and is then reported as a
        // missing closing quote.
        if (++i >= written.size())
            break;
        switch (written[i]) {
        case '\\':
        case '"':
            out.push_back(written[i]);
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'x': {
            const int high = i + 1 < written.size() ? hexDigit(written[i + 1]) : -1;
            const int low = i + 2 < written.size() ? hexDigit(written[i + 2]) : -1;
            if (high < 0 || low < 0) {
                problem = "\\x needs two hexadecimal digits";
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            // Moves to the second digit; the loop's own step then passes it. For \x41 the digits
            // give 4 * 16 + 1 = 65, the character 'A'.
            i += 2;
            break;
        }
        default:
            problem = std::string("unknown escape \\") + written[i];
            return std::nullopt;
        }
    }
    if (i >= written.size()) {
        problem = "the quoted value has no closing quote";
        return std::nullopt;
    }
    if (!trimmed(written.substr(i + 1)).empty()) {
        problem = "text after the closing quote";
        return std::nullopt;
    }
    return out;
}

// Asks for quotes where the plain form would not read back the same: blanks at the ends would be
// trimmed, a leading quote would start a quoted value, and a line break would end the line. An
// empty value needs none, as nothing after '=' reads as empty. Backslashes alone need none either.
bool needsQuotes(std::string_view value) {
    if (value.empty())
        return false;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t' ||
        value.front() == '"')
        return true;
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

IniRead readIniText(std::string_view text) {
    IniRead read;
    std::string section;
    bool inSection = false;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        // Removes the carriage return of a Windows line end, which trimmed leaves in place;
        // otherwise it would end up in values and hide the ']' of a section line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string origin = "line " + std::to_string(number);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == ';' || content.front() == '#')
            continue;
        if (content.front() == '[') {
            if (content.back() != ']') {
                // The previous section stays in force for the keys that follow, but the recorded
                // problem makes importConfigText refuse the text as a whole.
                read.problems.push_back(origin + ": a section line must end in ']'");
                continue;
            }
            section = std::string(trimmed(content.substr(1, content.size() - 2)));
            inSection = true;
            continue;
        }
        // The first '=' separates key and value, so a value may contain further ones.
        const auto equals = content.find('=');
        if (equals == std::string_view::npos) {
            read.problems.push_back(origin + ": \"" + std::string(content) +
                                    "\" is neither a section nor key = value");
            continue;
        }
        if (!inSection) {
            read.problems.push_back(origin + ": a key before the first [section]");
            continue;
        }
        std::string problem;
        const auto value = valueOf(trimmed(content.substr(equals + 1)), problem);
        if (!value) {
            read.problems.push_back(origin + ": " + problem);
            continue;
        }
        read.entries.push_back({section, std::string(trimmed(content.substr(0, equals))), *value, origin});
    }
    return read;
}

std::string iniValueText(std::string_view value) {
    if (!needsQuotes(value))
        return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                // Room for the backslash, the x, two digits and the closing zero. The fixed two
                // digits keep a following character apart: byte 7 before "1" becomes \x071 and
                // reads back as byte 7 and "1".
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out.push_back(c);
            }
        }
    }
    return out + "\"";
}

void readIniAssignment(std::string_view assignment, const std::string& origin, IniRead& into) {
    const auto equals = assignment.find('=');
    const auto dot = assignment.find('.');
    // The first dot must stand before the first '='. "channel 3.EuPerVolt=0.5" splits into
    // "channel 3", "EuPerVolt" and "0.5", while "EuPerVolt=0.5" is refused because its dot belongs
    // to the value.
    if (equals == std::string_view::npos || dot == std::string_view::npos || dot > equals) {
        into.problems.push_back(origin + ": \"" + std::string(assignment) + "\" is not section.key=value");
        return;
    }
    std::string problem;
    const auto value = valueOf(trimmed(assignment.substr(equals + 1)), problem);
    if (!value) {
        into.problems.push_back(origin + ": " + problem);
        return;
    }
    // Appended to what is already there, so a key given both in the text and in an assignment is
    // later reported as given twice instead of being overridden.
    into.entries.push_back({std::string(trimmed(assignment.substr(0, dot))),
                            std::string(trimmed(assignment.substr(dot + 1, equals - dot - 1))), *value,
                            origin});
}

} // namespace varnek
