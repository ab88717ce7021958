/*
 * Reads the waterfall settings out of the preference words and keeps the rows in a ring. The
 * ring's position is 1-based and moves on with each next(), while readers ask by age, counted back
 * from the newest row. reset() must come before the first next(), as a new ring has no rows.
 */
#include "display/WaterfallRows.h"

#include "model/DateTime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace varnek {

namespace {

// PlotSettings words (0-based) of the two view angles (Singles) and the live depth (an Int32).
constexpr std::size_t kXAngleWord = 6;
constexpr std::size_t kYAngleWord = 7;
constexpr std::size_t kDepthWord = 8;

// A word of 0 counts as unset. With a limit of 75, an angle of 90 becomes 75 and one of -10
// becomes 0.
double angleOf(uint32_t word, double largest) {
    const double a = std::bit_cast<float>(word);
    if (word == 0 || !std::isfinite(a))
        return kWaterfallDefaultAngle;
    return std::clamp(a, 0.0, largest);
}

} // namespace

WaterfallPrefs waterfallPrefs(const DisplayPrefs& prefs) {
    WaterfallPrefs p;
    const auto depth = static_cast<int32_t>(prefs.PlotSettings[kDepthWord]);
    // A depth out of range is not limited but replaced: 500 gives 60, not 200.
    p.depth = depth >= 1 && depth <= kWaterfallMaxDepth ? depth : kWaterfallDefaultDepth;
    p.xAngleDeg = angleOf(prefs.PlotSettings[kXAngleWord], kWaterfallMaxXAngle);
    p.yAngleDeg = angleOf(prefs.PlotSettings[kYAngleWord], kWaterfallMaxYAngle);
    return p;
}

double rowTime(const HistoryIndex& index) {
    // A live time stamp already carries the clock's milliseconds: the record's millisecond field goes
    // onto its whole seconds, once, or rows of one second would run backwards.
    CivilTime t = fromDateTime(index.TimeStamp);
    t.millisecond = index.Milliseconds;
    return toDateTime(t);
}

void WaterfallRing::reset(int depth, std::size_t lineCapacity) {
    depth_ = std::max(1, depth);
    added_ = 0;
    position_ = 0;
    rows_.resize(static_cast<std::size_t>(depth_));
    for (WaterfallRow& row : rows_) {
        // The line buffer is taken out and put back around the clearing of the row, so its memory
        // survives a reset.
        std::vector<float> lines = std::move(row.lines);
        lines.clear();
        lines.reserve(lineCapacity);
        row = WaterfallRow{};
        row.lines = std::move(lines);
    }
}

int WaterfallRing::count() const {
    return std::min(added_, depth_);
}

// Once the ring has wrapped, the returned row still holds its old record, so the caller must
// overwrite it. With depth 3 the positions run 1, 2, 3, 1.
WaterfallRow& WaterfallRing::next() {
    ++added_;
    position_ = position_ % depth_ + 1;
    return rows_[static_cast<std::size_t>(position_ - 1)];
}

std::size_t WaterfallRing::indexOfAge(int age) const {
    if (age < 0 || age >= count())
        throw std::out_of_range("waterfall row age beyond the rows held");
    // The remainder of a negative number is negative in C++, hence the added depth: position 2,
    // age 3, depth 5 gives -2, then 3.
    return static_cast<std::size_t>(((position_ - 1 - age) % depth_ + depth_) % depth_);
}

const WaterfallRow& WaterfallRing::byAge(int age) const {
    return rows_[indexOfAge(age)];
}

WaterfallRow& WaterfallRing::byAge(int age) {
    return rows_[indexOfAge(age)];
}

double WaterfallRing::firstTime() const {
    return count() == 0 ? 0.0 : byAge(count() - 1).time;
}

double WaterfallRing::lastTime() const {
    return count() == 0 ? 0.0 : byAge(0).time;
}

} // namespace varnek
