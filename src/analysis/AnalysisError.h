#pragma once
// Errors of the analysis and export operations.

#include "model/RecordDamage.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace varnek {

/// A request the analysis cannot carry out: a record range outside the history, a damaged history
/// record, a configuration slot that cannot be read. what() is the operator's message. When it is
/// thrown, nothing of the requested output has been written.
class AnalysisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A stored history record whose contents cannot be right (a time stamp that is no date, a speed, gauge
/// value or sample that is not a number or absurd, time data outside the time file). what() is the
/// line "Damaged history record N (why)" that every reader shows; readers of a range skip such a record
/// and count it.
class DamagedRecordError : public AnalysisError {
public:
    DamagedRecordError(int32_t record, const std::string& why)
        : AnalysisError(damagedRecordLine("history record", record, why)), record_(record) {}
    int32_t record() const { return record_; }

private:
    int32_t record_;
};

} // namespace varnek
