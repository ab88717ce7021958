#pragma once
// Errors of the analysis and export operations.

#include <stdexcept>

namespace varnek {

/// A request the analysis cannot carry out: a record range outside the history, a damaged history
/// record, a configuration slot that cannot be read. what() is the operator's message. When it is
/// thrown, nothing of the requested output has been written.
class AnalysisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace varnek
