/*
 * Builds the strip chart as one curve per trace and chosen band, sampled at the trend points in
 * the order TrendView gives. stripChartPlot gathers the curves first and notes their extremes on
 * the way, then settles the time and value ranges from them, and adds the limit lines last because
 * they span the finished time axis. Times are held in days and spans for the grid division in
 * seconds, with kSecondsPerDay between them. The first trace and the first chosen band decide the
 * instrument range and the limits for the whole chart.
 */
#include "display/StripChartSeries.h"

#include "display/ChannelTrace.h"
#include "display/YScaling.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"

#include <algorithm>
#include <array>
#include <limits>

namespace varnek {

namespace {

constexpr double kMarginSeconds = 2.0;

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

struct DivisionStep {
    double above; // span in seconds
    TimeDivision division;
};

// Must stay sorted from the longest span down, because timeDivision takes the first entry that the
// span exceeds. The comparison is strict: 7201 s gives "1 HR/Div", while exactly 7200 s falls
// through to "5 Min/Div".
constexpr std::array<DivisionStep, 7> kDivisions{{
    {15552000.0, {30.0 * kSecondsPerDay, "30 Days/Div"}},
    {5184000.0, {7.0 * kSecondsPerDay, "7 Days/Div"}},
    {172800.0, {kSecondsPerDay, "1 Day/Div"}},
    {7200.0, {3600.0, "1 HR/Div"}},
    {600.0, {300.0, "5 Min/Div"}},
    {120.0, {15.0, "15 Sec/Div"}},
    {30.0, {2.0, "2 Sec/Div"}},
}};

/// The first selected strip-chart band (the one whose limits are drawn); 0 when none.
int firstBand(const PlotWindow& window) {
    for (int b = 1; b <= kBins; ++b)
        if (window.stripChartBands[at(b)])
            return b;
    return 0;
}

} // namespace

TimeDivision timeDivision(double spanSeconds) {
    for (const DivisionStep& step : kDivisions)
        if (spanSeconds > step.above)
            return step.division;
    return {1.0, "1 Sec/Div"};
}

double trendTime(const TrendPoint& point) {
    // The stamp is in days, so the milliseconds are divided by 86,400,000; 500 ms add about
    // 0.0000058 days.
    return point.stamp + point.msec / (kSecondsPerDay * 1000.0);
}

AxisRange stripTimeRange(const TrendView& trend) {
    const double margin = kMarginSeconds / kSecondsPerDay;
    const std::vector<int32_t> order = trend.order();
    // front() and back() need at least one point, so an empty trend gets a 4 s axis around the
    // present time.
    if (order.empty())
        return {trend.now - margin, trend.now + margin};
    return {trendTime(trend.store.point(order.front())) - margin,
            trendTime(trend.store.point(order.back())) + margin};
}

std::string stripUnits(const ConfigSet& set, int c, int b) {
    if (b == 2)
        return "Vdc";
    // On a K channel band 4 falls through to the channel's own units.
    if (b == 4 && set.chan.type(c) != 'K')
        return "Deg.";
    return IntegratedUnits(set, c, 0, set);
}

PlotData stripChartPlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                        const LimitTable& limits) {
    PlotData data;
    data.kind = PlotKind::StripChart;
    data.curves.timeAxis = true;
    const ConfigSet& set = shown.view.config;
    const std::vector<int32_t> order = trend.order();
    // The extremes start crossed, so `largest >= smallest` later tells whether any value was
    // drawn.
    double smallest = std::numeric_limits<double>::max();
    double largest = std::numeric_limits<double>::lowest();
    const int traces = static_cast<int>(window.traces().size());
    const int shownBand = firstBand(window);
    for (int t = 0; t < traces; ++t) {
        const int c = window.traces()[at(t)];
        // The reference holds for this pass only, as the next emplace_back may move the traces.
        // The units are those of the first chosen band, even when several bands are drawn.
        const PlotTrace& trace =
            data.traces.emplace_back(channelTrace(set, c, stripUnits(set, c, shownBand)));
        for (int b = 1; b <= kBins; ++b) {
            if (!window.stripChartBands[at(b)])
                continue;
            PlotCurve curve;
            curve.trace = t;
            curve.bin = b;
            curve.name = trace.name;
            for (int32_t k : order) {
                const TrendPoint& p = trend.store.point(k);
                const double y = p.gauges.at(c, b);
                curve.x.push_back(trendTime(p));
                curve.y.push_back(y);
                smallest = std::min(smallest, y);
                largest = std::max(largest, y);
            }
            data.curves.curves.push_back(std::move(curve));
        }
    }
    data.curves.currentPoint = TrendView::placeOf(order, trend.current);

    const AxisRange instrumentTime = stripTimeRange(trend);
    data.xRange = instrumentTime;
    // Auto mode drops the margins and runs from the first point to the last, which is zero wide
    // for a single point.
    if (window.scaleMode() == ScaleMode::Auto && largest >= smallest && !order.empty())
        data.xRange = {trendTime(trend.store.point(order.front())),
                       trendTime(trend.store.point(order.back()))};
    // The instrument time can stand in here because its margins leave even a single point an axis
    // 4 s wide.
    if (!data.xRange.valid())
        data.xRange = instrumentTime;
    const double span = (data.xRange.max - data.xRange.min) * kSecondsPerDay;
    data.curves.divisionLabel = timeDivision(span).label;
    data.curves.loTimeLabel = dateTimeText(data.xRange.min);
    data.curves.hiTimeLabel = dateTimeText(data.xRange.max);

    // Needs a window with at least one trace; the first one's range serves all curves on the
    // shared y axis.
    const PlotTrace& first = data.traces.front();
    AxisRange instrument{first.rangeMin, first.rangeMax};
    // Phase is scaled over a full turn in place of the channel's measuring range.
    if (shownBand == 4)
        instrument = {0.0, 360.0};
    const bool drawn = largest >= smallest;
    // Without a drawn value the instrument range also stands in for the data range, so the scaling
    // does not see the crossed start values.
    const std::vector<TraceRanges> ranges{{instrument, drawn ? AxisRange{smallest, largest} : instrument}};
    data.yRange = yRangeFor(window.scaleMode(), ranges, window.userRange(), false);
    if (!data.yRange.valid())
        data.yRange = drawn ? autoRange(smallest, largest) : AxisRange{0.0, 1.0};

    // Added after the y range is settled, so a limit beyond the data does not stretch the axis.
    if (window.showLimits() && shownBand > 0) {
        const int c = window.traces().front();
        // Keeps the tach number passed to the table within 1 to kMaxTachs, even when the record's
        // refTach is outside it.
        const int tach = std::clamp(shown.refTach, 1, kMaxTachs);
        for (int level = HiHi; level <= LoLo; ++level) {
            const double value = limits.limit(c, shownBand, level, tach);
            // A limit of zero or less counts as not set and gets no line.
            if (value <= 0.0)
                continue;
            PlotCurve line;
            line.role = CurveRole::Limit;
            line.level = level;
            line.bin = shownBand;
            // The line runs on to the present time, past the newest point. The maximum keeps it
            // from running backwards when the present lies before the axis starts.
            line.x = {data.xRange.min, std::max(trend.now, data.xRange.min)};
            line.y = {value, value};
            data.curves.curves.push_back(std::move(line));
        }
    }
    return data;
}

} // namespace varnek
