#pragma once
// Messages the operator must see. The window shows message boxes, the headless station logs them,
// tests record the exact texts.

#include <string>

namespace varnek {

/// Lines of a message are joined by CR LF.
inline constexpr const char* kNewLine = "\r\n";

class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void information(const std::string& text, const std::string& title = {}) = 0;
    virtual void warning(const std::string& text, const std::string& title = {}) = 0;
    /// A yes/no (or OK/Cancel) question; returns true for Yes/OK.
    virtual bool question(const std::string& text, const std::string& title = {},
                          bool defaultYes = false) = 0;
};

} // namespace varnek
