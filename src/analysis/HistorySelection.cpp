/*
 * Holds the state behind choosing a part of the history: two slider values, their date and speed
 * texts, the reference tach and the speed filters. Slider values count from the oldest record;
 * update() turns one into a record number, loads its index entry and stores its byte position in
 * the station. Typed dates are turned into slider values by a binary search over the time stamps.
 * The constructor scans the history, activate() then selects all of it, and ok() builds the read
 * from the stored byte positions.
 */
#include "analysis/HistorySelection.h"

#include "analysis/ExportText.h"
#include "analysis/HistoryPositions.h"
#include "model/DateTime.h"
#include "model/Format.h"
#include "model/NumberEntry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace varnek {

namespace {

constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};

// Ignores case and returns 0 for an unknown name. The fourth, zero element ends the copied string,
// so a name shorter than three letters matches no month.
int monthNumber(const char* name) {
    char lower[4] = {};
    for (int i = 0; i < 3 && name[i] != '\0'; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(lower, kMonths[m]) == 0)
            return m + 1;
    return 0;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year through the 400 rule,
// 1900 is not.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A typed date names a whole second; a record stamped within it counts as at that second.
constexpr double kHalfSecondInDays = 0.5 / 86400.0;

int validTach(int tach) {
    return tach >= 1 && tach <= kMaxTachs ? tach : 1;
}

} // namespace

// One record in a history that has not wrapped does not count as data here, although ExportRange
// accepts it.
bool historyHasData(const Station& st) {
    return st.header.FifoPointer > 1 || st.gFifoWrapped;
}

int32_t sliderMaximum(const Station& st) {
    return st.gFifoWrapped ? st.gConfig.acq.FifoRecords : st.header.FifoPointer;
}

int32_t sliderRecord(const Station& st, int32_t value) {
    return recordAtPosition(st, value);
}

std::string rangeDateText(double timeStamp, int16_t milliseconds) {
    return formatDate(timeStamp, "dd-mmm-yyyy") + kNewLine + formatDate(timeStamp, "hh:mm:ss") + " . " +
           formatNumber(milliseconds, "000");
}

std::string speedLabelText(float rpm) {
    return FormatValue(rpm) + " rpm";
}

std::optional<double> parseDateBox(const std::string& text) {
    // "dd-mmm-yyyy hh:mm:ss": the milliseconds after it do not count.
    static constexpr std::string_view kShape = "99-aaa-9999 99:99:99";
    // Longer text is accepted and the rest ignored, so a date field that timeStampText filled can
    // be parsed as it stands.
    if (text.size() < kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool ok = kShape[i] == '9'   ? std::isdigit(c) != 0
                        : kShape[i] == 'a' ? std::isalpha(c) != 0
                                           : text[i] == kShape[i];
        if (!ok)
            return std::nullopt;
    }
    // The shape test has already proved these places to be digits, so stoi has a number to read
    // and cannot throw.
    auto number = [&text](std::size_t at, std::size_t digits) { return std::stoi(text.substr(at, digits)); };
    const int day = number(0, 2), year = number(7, 4), hour = number(12, 2), minute = number(15, 2),
              second = number(18, 2);
    const int m = monthNumber(text.substr(3, 3).c_str());
    // The test for month 0 must stay ahead of daysInMonth, which would otherwise index before its
    // table. 29-feb-2023 fails here, 29-feb-2024 passes.
    if (m == 0 || day < 1 || day > daysInMonth(year, m) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return toDateTime({year, m, day, hour, minute, second, 0});
}

HistorySelection::HistorySelection(Station& st, HistoryFifo& history, const ConfigSet& viewConfig,
                                   UserMessages& messages)
    : st_(st), history_(history), viewConfig_(viewConfig), messages_(messages) {
    // gOverlapMode is used up by this one opening, while gReportMode stays set. Overlap wins when
    // both are set.
    if (st_.gOverlapMode) {
        mode_ = SelectionMode::Overlap;
        st_.gOverlapMode = false;
    } else if (st_.gReportMode) {
        mode_ = SelectionMode::Report;
    }

    // The scan has to precede historyHasData and the reads of the oldest and newest fields below.
    history_.ScanHistory();
    hasData_ = historyHasData(st_);
    if (!hasData_)
        messages_.information(kNoDataMessage);
    oldestText_ = rangeDateText(st_.gOldestTime, st_.gOldestMs);
    newestText_ = rangeDateText(st_.gNewestTime, st_.gNewestMs);
    st_.gSelStartPos = st_.gOldestRec;
    st_.gSelEndPos = st_.gNewestRec;
    sliderMax_ = varnek::sliderMaximum(st_);

    if (mode_ == SelectionMode::Overlap) {
        boxcarText_ = formatNumber(st_.gDeltaSpeedRpm, "####0");
        // The number is read back from the rounded text, so the station holds the value the box
        // shows.
        st_.gBoxcarRPM = static_cast<float>(leadingNumber(boxcarText_).value_or(0.0));
    }
    // Display mode keeps the reference tach already set in the station; the other modes start
    // again at 1.
    if (mode_ != SelectionMode::Display) {
        // The reference tach is 1 also without a tach: its gauge file holds the values then.
        st_.gRefTach = 1;
        for (int t = 1; t <= kMaxTachs; ++t) {
            TachButton& b = tachButtons_[static_cast<std::size_t>(t - 1)];
            b.visible = t <= st_.gTachCount;
            if (!b.visible)
                continue;
            const int channel = st_.gTachChannel[static_cast<std::size_t>(t)];
            b.caption = formatNumber(channel, "#0");
            b.toolTip = st_.gConfig.chan.ChannelName[static_cast<std::size_t>(channel)];
        }
        selectTach(1);
    }
}

bool HistorySelection::showSpeedLabels() const {
    return st_.gTachCount > 0;
}

bool HistorySelection::showRpmFilter() const {
    return mode_ == SelectionMode::Display && st_.gTachCount > 0 && hasData_;
}

// Without data the sliders and index entries stay untouched. Otherwise both ends are updated,
// since each call loads only one of them.
void HistorySelection::activate() {
    if (!hasData_)
        return;
    start_ = 1;
    end_ = sliderMax_;
    update(true);
    update(false);
}

int32_t HistorySelection::setStart(int32_t value) {
    // The start stops at the end slider: with end_ at 20, a request for 25 gives 20. The inner max
    // keeps the upper bound at 1 or more, because std::clamp requires bounds in order even for an
    // empty history. The accepted value is returned for the caller to show.
    start_ = std::clamp(std::min(value, end_), 1, std::max(sliderMax_, 1));
    update(true);
    return start_;
}

int32_t HistorySelection::setEnd(int32_t value) {
    end_ = std::clamp(std::max(value, start_), 1, std::max(sliderMax_, 1));
    update(false);
    return end_;
}

// Brings the station's byte position, the cached index entry and the texts of one end in line with
// its slider. Any change to start_ or end_ has to be followed by this call, because ok() works
// from the byte positions.
void HistorySelection::update(bool start) {
    const int32_t record = sliderRecord(st_, start ? start_ : end_);
    const HistoryIndex index = history_.ReadIndex(record);
    (start ? st_.gSelStartPos : st_.gSelEndPos) = indexPosition(record);
    (start ? startIndex_ : endIndex_) = index;
    (start ? startDate_ : endDate_) = timeStampText(index.TimeStamp, index.Milliseconds);
    // The reference tach comes from shared station state, so it is checked before it indexes
    // Speed.
    if (showSpeedLabels() && st_.gRefTach >= 1 && st_.gRefTach <= kMaxTachs)
        (start ? startSpeed_ : endSpeed_) =
            speedLabelText(index.Speed[static_cast<std::size_t>(st_.gRefTach - 1)]);
}

double HistorySelection::recordTime(int32_t value) const {
    return history_.ReadIndex(sliderRecord(st_, value)).TimeStamp;
}

// Finds the first slider value stamped at or after `when`, or sliderMax_ + 1 if there is none. It
// relies on time stamps not decreasing from oldest to newest. With values 1 to 10 stamped 1 to 10
// and `when` 3.5, it probes 6, 3, 5 and 4 and returns 4. Each probe reads one index entry.
int32_t HistorySelection::firstValueFrom(double when) const {
    int32_t low = 1;
    int32_t high = sliderMax_ + 1;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (recordTime(mid) < when)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool HistorySelection::startDateEntered(const std::string& text) {
    return dateEntered(text, true);
}

bool HistorySelection::endDateEntered(const std::string& text) {
    return dateEntered(text, false);
}

bool HistorySelection::dateEntered(const std::string& text, bool start) {
    if (!hasData_)
        return true;
    const auto when = parseDateBox(text);
    if (!when) {
        messages_.warning(kInvalidDateMessage);
        return false;
    }
    if (start) {
        // A date later than all records would give sliderMax_ + 1, hence the min.
        start_ = std::min(firstValueFrom(*when - kHalfSecondInDays), sliderMax_);
        end_ = std::max(end_, start_);
    } else {
        // The last record before the limit is one below the first record at or after it: a result
        // of 8 gives 7. A date before all records gives 0, which is raised to 1.
        end_ = std::max(firstValueFrom(*when + kHalfSecondInDays) - 1, 1);
        start_ = std::min(start_, end_);
    }
    // Both ends are refreshed because the end that was not typed may have been pushed along to
    // keep start_ <= end_.
    update(true);
    update(false);
    return true;
}

void HistorySelection::selectTach(int tach) {
    if (tach < 1 || tach > kMaxTachs)
        return;
    st_.gRefTach = static_cast<int16_t>(tach);
    for (int t = 1; t <= kMaxTachs; ++t)
        tachButtons_[static_cast<std::size_t>(t - 1)].selected = t == tach && t <= st_.gTachCount;
    // The speeds come from the cached index entries, so changing the tach reads nothing from the
    // history.
    if (showSpeedLabels()) {
        startSpeed_ = speedLabelText(startIndex_.Speed[static_cast<std::size_t>(tach - 1)]);
        endSpeed_ = speedLabelText(endIndex_.Speed[static_cast<std::size_t>(tach - 1)]);
    }
}

// The two filters exclude each other: checking one clears the other, while unchecking leaves the
// other as it is.
void HistorySelection::setRunUpFilter(bool checked) {
    runUp_ = checked;
    if (checked)
        coastDown_ = false;
}

void HistorySelection::setCoastDownFilter(bool checked) {
    coastDown_ = checked;
    if (checked)
        runUp_ = false;
}

// Text without a leading number counts as 0. Only the text is rounded to whole rpm; the station
// keeps the number as it was read.
const std::string& HistorySelection::boxcarLeft(const std::string& text) {
    st_.gBoxcarRPM = static_cast<float>(leadingNumber(text).value_or(0.0));
    boxcarText_ = formatNumber(st_.gBoxcarRPM, "#####0");
    return boxcarText_;
}

// Returns 0 when the reference tach has no channel, which ok() takes as no filter.
int HistorySelection::referenceTachChannel() const {
    const int tach = validTach(st_.gRefTach);
    if (tach > st_.gTachCount)
        return 0;
    return st_.gTachChannel[static_cast<std::size_t>(tach)];
}

// Returns null, after a warning where a date is at fault, when there is nothing to read; otherwise
// the caller owns the read. The date texts are only validated: the range itself comes from the
// sliders, so a typed date counts only after it has gone through startDateEntered or
// endDateEntered.
std::unique_ptr<SelectionRead> HistorySelection::ok(const std::string& startDateBox,
                                                    const std::string& endDateBox) {
    if (!hasData_)
        return nullptr;
    const auto startTime = parseDateBox(startDateBox);
    const auto endTime = parseDateBox(endDateBox);
    if (!startTime || !endTime) {
        messages_.warning(kInvalidDateMessage);
        return nullptr;
    }
    if (*startTime > *endTime) {
        messages_.warning(kEndBeforeStartMessage);
        return nullptr;
    }

    RpmFilter filter = RpmFilter::None;
    float threshold = 0.0f;
    const auto channel = static_cast<std::size_t>(referenceTachChannel());
    // Run-up takes the lower end of the tach channel's range as its threshold, coast-down the
    // upper end, both from the viewed configuration.
    if (channel != 0 && runUp_) {
        filter = RpmFilter::RunUp;
        threshold = static_cast<float>(viewConfig_.chan.RangeMin[channel]);
    } else if (channel != 0 && coastDown_) {
        filter = RpmFilter::CoastDown;
        threshold = static_cast<float>(viewConfig_.chan.RangeMax[channel]);
    }

    st_.gSelFirstPos = st_.gSelStartPos;
    st_.gSelLastPos = st_.gSelEndPos;
    // The byte positions are turned back into record numbers. After a wrap the first may be larger
    // than the last, which wrappedRange splits into two runs.
    const int32_t first = recordOfIndexPosition(st_.gSelFirstPos);
    const int32_t last = recordOfIndexPosition(st_.gSelLastPos);
    const RecordRange range = wrappedRange(first, last, st_.gConfig.acq.FifoRecords);
    return std::make_unique<SelectionRead>(st_, range, validTach(st_.gRefTach), filter, threshold,
                                           mode_ == SelectionMode::Report);
}

// Only raises the shared flag; a running operation has to look at it, as ExportGaugeData::step
// does.
void HistorySelection::cancel() {
    st_.gSelCancelled = true;
}

} // namespace varnek
