/*
 * Reads a history range chunk by chunk into arrays of its own and hands them to the station in one
 * go at the end. Each step() reads one chunk in place and applies the speed filter to it; when the
 * reader has no more, commit() drops damaged records and moves the arrays over.
 */
#include "analysis/SelectionRead.h"

#include "analysis/AnalysisError.h"
#include "analysis/DamagedRecords.h"

#include <string>

namespace varnek {

namespace {

// Runs in the constructor's initialiser list, so a bad tach throws before the station is touched
// and tach_ - 1 is a valid speed index later.
int checkedTach(int tach) {
    if (tach < 1 || tach > kMaxTachs)
        throw AnalysisError("Tach reference " + std::to_string(tach) + " is not one of 1 to 3.");
    return tach;
}

} // namespace

SelectionRead::SelectionRead(Station& st, const RecordRange& range, int tach, RpmFilter filter,
                             float threshold, bool reportMode)
    : st_(st), files_(st.gProjectBase), reader_(files_, range, checkedTach(tach)), tach_(tach),
      filter_(filter), threshold_(threshold), reportMode_(reportMode), range_(range) {
    st_.gSelCancelled = false;
    index_.resize(static_cast<std::size_t>(range.count()));
    gauges_.resize(static_cast<std::size_t>(range.count()));
}

// Each accepted speed becomes the new threshold, a rejected one leaves it alone. A run-up from
// 1000 with speeds 1000, 1200, 1100, 1300 rejects only 1100, as equal speeds pass.
bool SelectionRead::keep(float speed) {
    switch (filter_) {
    case RpmFilter::None:
        return true;
    case RpmFilter::RunUp:
        if (speed < threshold_)
            return false;
        break;
    case RpmFilter::CoastDown:
        if (speed > threshold_)
            return false;
        break;
    }
    threshold_ = speed;
    return true;
}

SteppedOperation::State SelectionRead::step() {
    if (st_.gSelCancelled)
        return State::Cancelled;
    const auto place = reader_.nextInto(index_, gauges_);
    if (!place) {
        commit();
        return State::Done;
    }
    const auto speedIndex = static_cast<std::size_t>(tach_ - 1);
    const auto first = static_cast<std::size_t>(place->firstSlot - 1);
    // Slots must be visited in order: the copy source k - 1 is already filtered, even when it
    // belongs to the previous chunk, so a run of rejected records repeats one kept record.
    for (std::size_t k = first; k < first + static_cast<std::size_t>(place->size); ++k) {
        // The first slot is kept as read: there is no earlier one to repeat.
        if (keep(index_[k].Speed[speedIndex]) || k == 0)
            continue;
        // Repeat the last kept record over the gap.
        index_[k] = index_[k - 1];
        gauges_[k] = gauges_[k - 1];
    }
    return State::Running;
}

int SelectionRead::percent() const {
    return percentOf(reader_.done(), reader_.total());
}

void SelectionRead::commit() {
    // Damaged records are not shown, played or trended; the dialog says how many were left out.
    skipped_ = dropDamagedRecords(range_, index_, gauges_);
    // The count is taken after the move and can be smaller than the range, since damaged records
    // are already gone.
    st_.gSelIndex = std::move(index_);
    st_.gSelGauges = std::move(gauges_);
    st_.gSelCount = static_cast<int32_t>(st_.gSelIndex.size());
    if (reportMode_)
        return;
    if (st_.gSelCount > 0) {
        st_.gDataSource = kDataSourceHistory;
        st_.gSelCurrent = 1;
    } else {
        st_.gDataSource = kDataSourceRealTime;
    }
}

} // namespace varnek
