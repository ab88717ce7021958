#pragma once
// Outcome of checking one typed entry: the accepted value, or the exact message the operator sees.
// After a rejection the dialog keeps the field's old value and gives the field the focus back.

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace varnek {

template <typename T = std::monostate> class FieldResult {
public:
    static FieldResult accept(T value = T{}) { return FieldResult(std::move(value)); }
    static FieldResult reject(std::string message) { return FieldResult(Rejected{std::move(message)}); }

    bool accepted() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return accepted(); }

    /// The accepted value; asking a rejected result for it is a programming error.
    const T& value() const {
        if (!accepted())
            throw std::logic_error("rejected entry has no value: " + message());
        return std::get<T>(state_);
    }
    /// The message to show; empty when accepted.
    const std::string& message() const {
        static const std::string none;
        return accepted() ? none : std::get<Rejected>(state_).message;
    }

private:
    struct Rejected {
        std::string message;
    };
    explicit FieldResult(T value) : state_(std::move(value)) {}
    explicit FieldResult(Rejected r) : state_(std::move(r)) {}

    std::variant<T, Rejected> state_;
};

/// Result of an edit that stores its value itself (a grid cell, a paste, a fill).
using EditResult = FieldResult<>;

} // namespace varnek
