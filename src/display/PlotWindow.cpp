/*
 * Keeps the state of a plot window and the rules for changing it, and hands out numbers for open
 * windows. Channel flags are the source of the traces: each change edits the flags and then
 * rebuilds the trace list from them, with a fallback so that a trace always remains. Scale mode,
 * user range and x zoom are stored per plot kind, so the current kind decides which entry a call
 * touches. Filter choices are checked against the lists offered for the given speed.
 */
#include "display/PlotWindow.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr double kTurningRpm = 0.2;
// The order must match the revolution entries in filterListsFor, since one index serves both:
// index 3 is "5 Revs" here and there.
constexpr std::array<int, 5> kRevolutions{-1, 1, 2, 5, 10};
constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

const char* plotKindCaption(PlotKind kind) {
    switch (kind) {
    case PlotKind::Spectrum:
        return "Spectrum Display";
    case PlotKind::Bode:
        return "Bode Display";
    case PlotKind::Time:
        return "Time Display";
    case PlotKind::Orbit:
        return "Orbit Display";
    case PlotKind::Polar:
        return "Polar Display";
    case PlotKind::StripChart:
        return "StripChart Display";
    case PlotKind::Waterfall:
        return "WaterFall Display";
    }
    // Reached only by a value cast from outside the enum.
    return "Plot Display";
}

const char* xUnitWord(XUnit unit) {
    switch (unit) {
    case XUnit::KCpm:
        return "kCPM";
    case XUnit::Order:
        return "Order";
    case XUnit::Hz:
        break;
    }
    return "Hz";
}

int revolutionsOfFilter(int index) {
    return index >= 0 && index < static_cast<int>(kRevolutions.size()) ? kRevolutions[at(index)] : -1;
}

FilterLists filterListsFor(double speedRpm) {
    FilterLists lists;
    lists.revolutions.emplace_back("Full Block");
    lists.bandPass.emplace_back("No Filter");
    // Any speed other than exactly zero offers the full lists, even one too slow for the
    // constructor to preselect a revolution filter.
    if (speedRpm != 0.0) {
        for (const char* entry : {"1 Rev", "2 Revs", "5 Revs", "10 Revs"})
            lists.revolutions.emplace_back(entry);
        for (int k = 1; k <= 6; ++k)
            lists.bandPass.push_back(std::to_string(k) + "x Filter");
    }
    return lists;
}

KeyAction keyAction(char key) {
    switch (key) {
    case '.':
    case '>':
    case '6':
    case '\'':
        return KeyAction::Right;
    case ',':
    case '<':
    case '4':
    case '%':
        return KeyAction::Left;
    // Case matters for this letter alone; the other letters act the same in both cases.
    case 'O':
        return KeyAction::StepBack;
    case 'o':
        return KeyAction::StepForward;
    case 'P':
    case 'p':
        return KeyAction::Play;
    case 'R':
    case 'r':
        return KeyAction::Rewind;
    case 'C':
    case 'c':
        return KeyAction::CursorValues;
    case 'L':
    case 'l':
        return KeyAction::GaugeList;
    case 'X':
    case 'x':
        return KeyAction::Spreadsheet;
    default:
        return KeyAction::None;
    }
}

PlotWindow::PlotWindow(int currentChannel, double referenceSpeedRpm) {
    // The fallback of 1 covers a current channel outside the range, so even then the window starts
    // with a trace.
    setChannels({currentChannel}, 1);
    waterfallBands[1] = true;
    stripChartBands[1] = true;
    bodeBands[3] = true;
    bodeBands[4] = true;
    if (referenceSpeedRpm > kTurningRpm)
        revFilter_ = 3; // five revolutions
}

bool PlotWindow::singleTrace(PlotKind kind) {
    return kind == PlotKind::Bode || kind == PlotKind::Time || kind == PlotKind::Polar;
}

void PlotWindow::chooseKind(PlotKind kind) {
    // The kind is stored before the traces are cut, because setChannels reads it to find its
    // limit. The dropped traces are not restored when a multi-trace kind is chosen later.
    kind_ = kind;
    cursorMode_ = 0;
    waterfallReset = true;
    if (singleTrace(kind) && traces_.size() > 1)
        setChannels({traces_.front()}, traces_.front());
}

std::optional<std::string> PlotWindow::selectChannel(int c, int currentChannel) {
    if (c < 1 || c > kChannels)
        return std::nullopt;
    // Only the clicked channel's old flag survives, and the toggle below then decides. With 3
    // shown, clicking 5 shows 5; clicking 3 turns it off, and the fallback selects the current
    // channel.
    if (singleTrace(kind_)) {
        const bool was = selected_[at(c)];
        selected_.fill(false);
        selected_[at(c)] = was;
    }
    selected_[at(c)] = !selected_[at(c)];
    std::optional<std::string> refused;
    // Over the limit only the new channel is undone, so the earlier traces stay as they were.
    if (std::count(selected_.begin(), selected_.end(), true) > kMaxTraces) {
        selected_[at(c)] = false;
        refused = kTraceLimitMessage;
    }
    rebuildTraces();
    if (traces_.empty())
        setChannels({currentChannel}, 1);
    waterfallReset = true;
    return refused;
}

void PlotWindow::setChannels(const std::vector<int>& channels, int currentChannel) {
    selected_.fill(false);
    // The time plot is exempt here although singleTrace reports it as single.
    const std::size_t limit = singleTrace(kind_) && kind_ != PlotKind::Time ? 1 : kMaxTraces;
    std::size_t taken = 0;
    for (int c : channels) {
        // Channels count against the limit in the order given: 7, 2 on a Bode plot keeps 7.
        // Skipped duplicates use up no place.
        if (c >= 1 && c <= kChannels && !selected_[at(c)] && taken < limit) {
            selected_[at(c)] = true;
            ++taken;
        }
    }
    // The clamp guarantees a valid flag, so the rebuilt list is never empty.
    if (taken == 0)
        selected_[at(std::clamp(currentChannel, 1, kChannels))] = true;
    rebuildTraces();
}

// Scanning upward puts the traces in channel order whatever order they were chosen in: 7, 2
// becomes 2, 7.
void PlotWindow::rebuildTraces() {
    traces_.clear();
    for (int c = 1; c <= kChannels; ++c)
        if (selected_[at(c)])
            traces_.push_back(c);
}

void PlotWindow::setXUnit(XUnit unit) {
    xUnit_ = unit;
    waterfallReset = true;
}

void PlotWindow::cycleScaleMode() {
    const ScaleMode now = scaleMode();
    setScaleMode(now == ScaleMode::Instrument ? ScaleMode::Auto
                 : now == ScaleMode::Auto     ? ScaleMode::User
                                              : ScaleMode::Instrument);
    waterfallReset = true;
}

void PlotWindow::setUserRange(AxisRange y) {
    if (!y.valid())
        return;
    // Kinds start at 1 and the array at 0, so the waterfall, kind 7, uses element 6.
    userRanges_[static_cast<std::size_t>(kind_) - 1] = y;
    setScaleMode(ScaleMode::User);
}

bool PlotWindow::setXZoom(AxisRange band) {
    if (!band.valid())
        return false;
    xZooms_[static_cast<std::size_t>(kind_) - 1] = band;
    return true;
}

bool PlotWindow::chooseRevolutionFilter(int index, double speedRpm) {
    // The list length is the bound: at speed 0 it is 1, so only index 0 is accepted.
    const auto entries = static_cast<int>(filterListsFor(speedRpm).revolutions.size());
    if (index < 0 || index >= entries)
        return false;
    revFilter_ = index;
    waterfallReset = true;
    return true;
}

bool PlotWindow::chooseBandPassFilter(int index, double speedRpm) {
    const auto entries = static_cast<int>(filterListsFor(speedRpm).bandPass.size());
    if (index < 0 || index >= entries)
        return false;
    bandFilter_ = index;
    waterfallReset = true;
    return true;
}

// Other speeds leave both choices alone, and a filter cleared by a stop does not return when the
// tach turns again.
void PlotWindow::speedChanged(double speedRpm) {
    if (speedRpm == 0.0) {
        revFilter_ = 0;
        bandFilter_ = 0;
    }
}

void PlotWindow::cycleCursorMode() {
    if (traces_.size() == 1)
        cursorMode_ = (cursorMode_ + 1) % 4;
}

std::string PlotWindow::xAxisLabel(bool revolutionFilterActive) const {
    switch (kind_) {
    case PlotKind::Spectrum:
    case PlotKind::Waterfall:
        return std::string("(") + xUnitWord(xUnit_) + ")";
    case PlotKind::Bode:
        return "(RPM)";
    case PlotKind::Time:
        return revolutionFilterActive ? "(Deg's)" : "(Sec's)";
    default:
        return {};
    }
}

std::optional<int> PlotWindowTable::open(PlotKind kind) {
    int number = counter_ + 1;
    // The range test comes first because it protects the array access. After windows 1 to 3,
    // closing 2 and opening another gives 4, not 2; freed slots are reused once the next number
    // would be 9.
    if (number > kPlotWindows || kinds_[at(number - 1)] != 0) {
        const auto free = std::find(kinds_.begin(), kinds_.end(), 0);
        if (free == kinds_.end())
            return std::nullopt;
        number = static_cast<int>(free - kinds_.begin()) + 1;
    }
    // A reused slot can have a lower number, and max keeps the counter from going back.
    counter_ = std::max(counter_, number);
    kinds_[at(number - 1)] = static_cast<int>(kind);
    return number;
}

// The counter is left alone, so closing a window does not free its number for the very next open
// while higher ones remain.
void PlotWindowTable::close(int number) {
    if (number >= 1 && number <= kPlotWindows)
        kinds_[at(number - 1)] = 0;
}

void PlotWindowTable::setKind(int number, PlotKind kind) {
    // A closed slot must stay 0, or it would count as open and block its number.
    if (number >= 1 && number <= kPlotWindows && kinds_[at(number - 1)] != 0)
        kinds_[at(number - 1)] = static_cast<int>(kind);
}

int PlotWindowTable::openCount() const {
    return static_cast<int>(std::count_if(kinds_.begin(), kinds_.end(), [](int k) { return k != 0; }));
}

void PlotWindowTable::reset() {
    kinds_.fill(0);
    counter_ = 0;
}

} // namespace varnek
