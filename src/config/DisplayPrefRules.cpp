/*
 * Checks and stores the numbers typed into the display preference boxes and prepares the machine
 * name. One table gives each box its pattern, limits and message, which both the shown text and
 * the check use. Typed text is parsed, rounded and compared with the limits before it reaches the
 * preferences. The two alarm-record boxes take their upper limit from the caller's FIFO record
 * count, so the same entry can be accepted for one count and refused for another.
 */
#include "config/DisplayPrefRules.h"

#include "config/DisplayPrefFields.h"
#include "model/Format.h"
#include "model/NumberEntry.h"

#include <stdexcept>

namespace varnek {

namespace {

struct BoxRule {
    const char* pattern;
    int32_t low;
    int32_t high; // for the alarm-record boxes the limit follows FifoRecords instead
    const char* message;
};

const char* const kPreAlarmRecordsMessage =
    "Invalid Value Entered \r\n1 < Pre Alarm Event Records < 10% of FIFO File";
const char* const kPostAlarmRecordsMessage =
    "Invalid Value Entered \r\n1 < Post Alarm Event Records < 10% of FIFO File";

// The switch has no default, so a compiler can warn when a new box lacks a rule; the throw catches
// a value outside the enumeration. The 0 given as upper limit for the alarm-record boxes is not
// used by the check.
BoxRule ruleOf(DisplayPrefBox box) {
    switch (box) {
    case DisplayPrefBox::TrendMinutes:
        return {"###0", 2, 480, "Invalid Realtime Trend Value.\r\n(2 < Value < 480)"};
    case DisplayPrefBox::WaterfallRecords:
        return {"##0", 10, 200, "Invalid Waterfall Buffer Value.\r\n(10 < Value < 200)"};
    case DisplayPrefBox::Longitude:
        return {"##0", 0, 60, "Invalid Longitude Angle Value.\r\n(0 < Value < 60)"};
    case DisplayPrefBox::Latitude:
        return {"##0", 0, 75, "Invalid Latitude Angle Value.\r\n(0 < Value < 75)"};
    case DisplayPrefBox::PreAlarmRecords:
        return {"###,##0", 1, 0, kPreAlarmRecordsMessage};
    case DisplayPrefBox::PostAlarmRecords:
        return {"###,##0", 1, 0, kPostAlarmRecordsMessage};
    }
    throw std::invalid_argument("unknown display preference box");
}

bool isAlarmRecordsBox(DisplayPrefBox box) {
    return box == DisplayPrefBox::PreAlarmRecords || box == DisplayPrefBox::PostAlarmRecords;
}

// A double holds both the whole numbers and the Single angles exactly, so one return type serves
// all boxes.
double storedValue(const DisplayPrefs& prefs, DisplayPrefBox box) {
    switch (box) {
    case DisplayPrefBox::TrendMinutes:
        return prefs.TrendMinutes;
    case DisplayPrefBox::WaterfallRecords:
        return waterfallRecords(prefs);
    case DisplayPrefBox::Longitude:
        return waterfallLongitude(prefs);
    case DisplayPrefBox::Latitude:
        return waterfallLatitude(prefs);
    case DisplayPrefBox::PreAlarmRecords:
        return prefs.PreAlarmRecords;
    case DisplayPrefBox::PostAlarmRecords:
        return prefs.PostAlarmRecords;
    }
    throw std::invalid_argument("unknown display preference box");
}

} // namespace

std::string displayPrefBoxText(const DisplayPrefs& prefs, DisplayPrefBox box) {
    return formatNumber(storedValue(prefs, box), ruleOf(box).pattern);
}

FieldResult<int32_t> checkDisplayPrefBox(DisplayPrefBox box, std::string_view text, int32_t fifoRecords) {
    const BoxRule rule = ruleOf(box);
    const auto v = parseNumber(text, Grouping::Thousands);
    if (!v)
        return FieldResult<int32_t>::reject(rule.message);
    // Rounding comes before the range check, so 480.4 trend minutes counts as 480 and passes. Both
    // limits are themselves accepted.
    const double n = roundWhole(*v);
    // A tenth of FifoRecords, compared without a fraction: n <= 0.1 x FifoRecords.
    const bool withinHigh = isAlarmRecordsBox(box) ? n * 10.0 <= fifoRecords : n <= rule.high;
    if (n < rule.low || !withinHigh)
        return FieldResult<int32_t>::reject(rule.message);
    // The range check has bounded n by now, so the conversion to int32_t cannot overflow.
    return FieldResult<int32_t>::accept(static_cast<int32_t>(n));
}

// Stores without checking, so callers pass a value that checkDisplayPrefBox accepted.
void storeDisplayPrefBox(DisplayPrefs& prefs, DisplayPrefBox box, int32_t value) {
    switch (box) {
    case DisplayPrefBox::TrendMinutes:
        prefs.TrendMinutes = value;
        break;
    case DisplayPrefBox::WaterfallRecords:
        setWaterfallRecords(prefs, value);
        break;
    case DisplayPrefBox::Longitude:
        setWaterfallLongitude(prefs, static_cast<float>(value));
        break;
    case DisplayPrefBox::Latitude:
        setWaterfallLatitude(prefs, static_cast<float>(value));
        break;
    case DisplayPrefBox::PreAlarmRecords:
        prefs.PreAlarmRecords = value;
        break;
    case DisplayPrefBox::PostAlarmRecords:
        prefs.PostAlarmRecords = value;
        break;
    }
}

EditResult enterDisplayPrefBox(DisplayPrefs& prefs, DisplayPrefBox box, std::string_view text,
                               int32_t fifoRecords) {
    const FieldResult<int32_t> checked = checkDisplayPrefBox(box, text, fifoRecords);
    if (!checked)
        return EditResult::reject(checked.message());
    storeDisplayPrefBox(prefs, box, checked.value());
    return EditResult::accept();
}

// The length counts bytes; a shorter name is returned whole.
std::string cutMachineName(std::string_view text) {
    return std::string(text.substr(0, DisplayPrefs::kMachineNameLength));
}

// Works on a copy, so the stored name keeps its padding; a name of nothing but spaces is shown
// empty.
std::string shownMachineName(const DisplayPrefs& prefs) {
    std::string name = prefs.MachineName;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace varnek
