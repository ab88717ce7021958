#pragma once
// Operator messages of the programs without a window: written to a stream, one line per message line.

#include "model/UserMessages.h"

#include <ostream>
#include <string>

namespace varnek {

class ConsoleMessages final : public UserMessages {
public:
    explicit ConsoleMessages(std::ostream& out) : out_(out) {}

    void information(const std::string& text, const std::string& title = {}) override;
    void warning(const std::string& text, const std::string& title = {}) override;
    /// Nobody is there to answer: the question is logged with the default answer, which is taken.
    bool question(const std::string& text, const std::string& title = {}, bool defaultYes = false) override;

private:
    void write(const std::string& kind, const std::string& text, const std::string& title);

    std::ostream& out_;
};

} // namespace varnek
