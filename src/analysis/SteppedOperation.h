#pragma once
// Long operations (reading a history range, statistics, exports, project copies) run in steps, so that
// a window can advance them from a zero-delay timer, move its progress bar and take a Cancel click
// between steps without nesting an event loop. Headless callers run them to the end in one call.

#include <string>

namespace varnek {

/// What a window shows while an operation runs: its progress bar and its status text.
class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    /// Work done so far, 0..100.
    virtual void progress(int percent) { (void)percent; }
    /// The status text of the running work ("Reading Data...", "Exporting Data..."); empty clears it.
    virtual void status(const std::string& text) { (void)text; }
};

/// A long operation done in bounded steps (a chunk of records or bytes each). A new operation clears the
/// station's gSelCancelled and checks it before every step: when it is set, the operation removes what
/// it has written so far and ends Cancelled, leaving the flag set for the caller to see and clear.
class SteppedOperation {
public:
    enum class State { Running, Done, Cancelled };

    virtual ~SteppedOperation() = default;
    /// Does the next piece of work. Throws AnalysisError for damaged records, StorageError or
    /// std::runtime_error when a file cannot be read or written; its own output is removed first.
    virtual State step() = 0;
    /// Share of the work done, 0..100.
    virtual int percent() const = 0;
    /// Status text for the work now under way; empty when there is none.
    virtual std::string statusText() const { return {}; }
};

/// Steps the operation to its end, reporting progress and status after every step (the status only when
/// it changes). Returns true when it finished, false when it was cancelled.
bool runToEnd(SteppedOperation& operation, ProgressReport& progress);

/// Percentage of done out of total, 100 for an empty job.
int percentOf(long long done, long long total);

} // namespace varnek
