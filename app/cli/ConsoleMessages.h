#pragma once
// Operator messages of a command-line run: printed to standard error; questions take their default.

#include "model/UserMessages.h"

#include <iostream>
#include <string>

namespace varnek::cli {

class ConsoleMessages final : public UserMessages {
public:
    void information(const std::string& text, const std::string& title = {}) override { print(text, title); }
    void warning(const std::string& text, const std::string& title = {}) override { print(text, title); }
    bool question(const std::string& text, const std::string& title = {}, bool defaultYes = false) override {
        print(text, title);
        return defaultYes;
    }

private:
    static void print(std::string text, const std::string& title) {
        // Messages join their lines with CR LF; a terminal wants plain line ends.
        for (std::size_t p = text.find('\r'); p != std::string::npos; p = text.find('\r'))
            text.erase(p, 1);
        std::cerr << (title.empty() ? "" : title + ": ") << text << '\n';
    }
};

} // namespace varnek::cli
