#include "model/ConsoleMessages.h"

namespace varnek {

namespace {

/// Message lines are joined by CR LF; a console wants plain line ends.
std::string consoleText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

} // namespace

void ConsoleMessages::write(const std::string& kind, const std::string& text, const std::string& title) {
    out_ << kind;
    if (!title.empty())
        out_ << " (" << title << ")";
    out_ << ": " << consoleText(text) << std::endl;
}

void ConsoleMessages::information(const std::string& text, const std::string& title) {
    write("information", text, title);
}

void ConsoleMessages::warning(const std::string& text, const std::string& title) {
    write("warning", text, title);
}

bool ConsoleMessages::question(const std::string& text, const std::string& title, bool defaultYes) {
    write(defaultYes ? "question (answered yes)" : "question (answered no)", text, title);
    return defaultYes;
}

} // namespace varnek
