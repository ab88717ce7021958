#pragma once
// Reading a history range into the selection arrays (gSelIndex, gSelGauges), oldest first, with the
// optional speed filter that keeps a run-up or a coast-down.

#include "analysis/HistoryFileReader.h"
#include "analysis/RecordChunkReader.h"
#include "analysis/SteppedOperation.h"
#include "model/Station.h"

#include <string>
#include <vector>

namespace varnek {

/// +RPM keeps a run-up (each kept record at least as fast as the last kept one), -RPM a coast-down.
enum class RpmFilter { None, RunUp, CoastDown };

class SelectionRead final : public SteppedOperation {
public:
    /// Reads `range` with the gauge values of tach reference `tach`. With a filter, a record whose speed
    /// (of that tach) fails against the running threshold, which starts at `threshold`, is replaced by a
    /// copy of the slot before it, so the selection keeps one slot per record of the range; the very first
    /// record is kept as read. `reportMode` leaves the data source alone.
    SelectionRead(Station& st, const RecordRange& range, int tach, RpmFilter filter, float threshold,
                  bool reportMode);

    /// Reads the next chunk of records. After the last one the selection replaces the station's
    /// (gSelIndex, gSelGauges, gSelCount) and, outside report mode, the data source becomes history with
    /// slot 1 current (real time when nothing was read); the caller then loads slot 1 for the display.
    /// A cancelled read leaves the station's selection as it was.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return "Reading Data..."; }
    /// Records left out of the selection because their index or gauge values cannot be right
    /// (recordDamage): one "Damaged history record N (why)" line each, known once the read is done.
    const std::vector<std::string>& skippedRecords() const { return skipped_; }

private:
    bool keep(float speed);
    void commit();

    Station& st_;
    HistoryFileReader files_;
    RecordChunkReader reader_;
    int tach_;
    RpmFilter filter_;
    float threshold_;
    bool reportMode_;
    std::vector<HistoryIndex> index_;
    std::vector<GaugeValues> gauges_;
    RecordRange range_;
    std::vector<std::string> skipped_;
};

} // namespace varnek
