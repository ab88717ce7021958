/*
 * Drives a stepped operation to its end in one call, passing on its progress, and computes the
 * percentages.
 */
#include "analysis/SteppedOperation.h"

namespace varnek {

bool runToEnd(SteppedOperation& operation, ProgressReport& progress) {
    std::string shown;
    for (;;) {
        const SteppedOperation::State state = operation.step();
        // Read after the step, so a change of status made by that step is shown at once.
        const std::string status = operation.statusText();
        if (status != shown) {
            progress.status(status);
            shown = status;
        }
        progress.progress(operation.percent());
        if (state != SteppedOperation::State::Running) {
            if (!shown.empty())
                progress.status({});
            return state == SteppedOperation::State::Done;
        }
    }
}

// Multiplies before dividing, since done / total alone would truncate to 0; 1 of 3 gives 33.
int percentOf(long long done, long long total) {
    if (total <= 0)
        return 100;
    return static_cast<int>(done * 100 / total);
}

} // namespace varnek
