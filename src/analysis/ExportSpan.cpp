/*
 * Resolves the From and To positions of an export into records, loads the index entries of both
 * end records for the date fields, and separately checks the reference tach.
 */
#include "analysis/ExportSpan.h"

#include "analysis/AnalysisError.h"
#include "analysis/ExportRange.h"
#include "analysis/ExportText.h"

#include <span>

namespace varnek {

namespace {

HistoryIndex readOne(const HistoryFileReader& files, int32_t record) {
    HistoryIndex index;
    files.readIndexes(record, std::span(&index, 1));
    return index;
}

} // namespace

ExportSpan exportSpan(const Station& st, const HistoryFileReader& files, int64_t from, int64_t to) {
    ExportSpan span;
    span.range = ExportRange(st, from, to);
    // record() counts from 1 in time order, so record(count()) is the newest record of the range
    // even when the range wraps.
    span.first = readOne(files, span.range.record(1));
    span.last = readOne(files, span.range.record(span.range.count()));
    span.fromDate = timeStampText(span.first.TimeStamp, span.first.Milliseconds);
    span.toDate = timeStampText(span.last.TimeStamp, span.last.Milliseconds);
    return span;
}

int exportTach(const Station& st) {
    const int tachs = st.gaugeSetCount();
    // The limit is gaugeSetCount() and not gTachCount, because tach reference 1 is valid in a
    // project without a tach.
    if (st.gRefTach < 1 || st.gRefTach > tachs)
        throw AnalysisError("Tach reference " + std::to_string(st.gRefTach) +
                            " does not exist: the project has " +
                            (st.gTachCount == 0 ? std::string("no tach, use tach reference 1")
                                                : "tach references 1 to " + std::to_string(tachs)) +
                            ".");
    return st.gRefTach;
}

} // namespace varnek
