/*
 * Every message kind goes through write, which puts the kind, an optional title and the text on
 * the stream.
 */
#include "model/ConsoleMessages.h"

#include "model/TextHelpers.h"

namespace varnek {

void ConsoleMessages::write(const std::string& kind, const std::string& text, const std::string& title) {
    out_ << kind;
    if (!title.empty())
        out_ << " (" << title << ")";
    // std::endl flushes, so the message is handed on before the program continues.
    out_ << ": " << plainLineEnds(text) << std::endl;
}

void ConsoleMessages::information(const std::string& text, const std::string& title) {
    write("information", text, title);
}

void ConsoleMessages::warning(const std::string& text, const std::string& title) {
    write("warning", text, title);
}

bool ConsoleMessages::question(const std::string& text, const std::string& title, bool defaultYes) {
    // The logged answer and the returned one both come from defaultYes, so they agree.
    write(defaultYes ? "question (answered yes)" : "question (answered no)", text, title);
    return defaultYes;
}

} // namespace varnek
