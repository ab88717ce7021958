#pragma once
// The records an export or a partial copy covers, as the export dialog's record and date fields name
// them.

#include "analysis/HistoryFileReader.h"
#include "analysis/RecordRange.h"
#include "model/Station.h"

#include <string>

namespace varnek {

struct ExportSpan {
    RecordRange range;
    HistoryIndex first;   // index of the From record
    HistoryIndex last;    // index of the To record
    std::string fromDate; // the date fields: "dd-mmm-yyyy hh:mm:ss . 000"
    std::string toDate;
};

/// The span of positions `from`..`to` counted from the oldest record (ExportRange). Throws AnalysisError
/// for positions outside the history or a From or To record that was never written.
ExportSpan exportSpan(const Station& st, const HistoryFileReader& files, int64_t from, int64_t to);

/// The reference tach of an export (gRefTach), checked against the project's tach references (at least
/// one, tach reference 1 standing for a project without a tach). Throws AnalysisError.
int exportTach(const Station& st);

} // namespace varnek
