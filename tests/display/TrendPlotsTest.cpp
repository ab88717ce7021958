// The orbit, polar, Bode and strip-chart plots without a window: the known answers of the rotor
// geometry, the order-filter waveform, the revolution filter, the attitude angle and the time axis.

#include "display/TrendPlots.h"

#include "display/BodeSeries.h"
#include "display/OrbitSeries.h"
#include "display/OrderFilter.h"
#include "display/PolarSeries.h"
#include "display/StripChartSeries.h"
#include "model/ConfigDerivation.h"
#include "model/DateTime.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

constexpr double kPi = std::numbers::pi;
// Channel and sample numbers are signed here while containers take unsigned indexes. A negative
// argument would wrap to a huge index.
constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Brings the result of atan2, -180 to 180, into 0 to 360 so that it compares with the expected
// drawing angles: (0, -1) gives -90 and so 270. The zero vector gives 0.
double degreesOf(double h, double v) {
    double a = std::atan2(v, h) * 180.0 / kPi;
    return a < 0.0 ? a + 360.0 : a;
}

/// A shown record of 1024 samples at 1000 Hz (2560 samples/s): an X probe on channel 1 paired with a
/// Y probe on channel 2, a static channel 3 and a tach on channel 8 with one pulse per revolution.
struct RotorFixture : ::testing::Test {
    static constexpr int kBlock = 1024;
    ShownRecord shown;
    TrendStore store;
    LimitTable limits;

    RotorFixture() {
        ConfigSet& set = shown.view.config;
        set = templateConfigSet();
        // Has to agree with kBlock, by which row() finds the samples of a channel.
        set.acq.BlockSize = kBlock;
        set.acq.AnalysisFreq = 1000.0;
        applyChannelTypeDefaults(set.chan, 1, 'X');
        applyChannelTypeDefaults(set.chan, 2, 'Y');
        applyChannelTypeDefaults(set.chan, 3, 'S');
        applyChannelTypeDefaults(set.chan, 8, 'K');
        for (int c = 4; c <= 7; ++c)
            set.chan.ChannelType[at(c)] = "U";
        set.chan.ProbePair[1] = 2;
        set.chan.ProbePair[2] = 1;
        set.chan.ChannelName[1] = "Brg 1 X";
        set.chan.ChannelName[2] = "Brg 1 Y";
        set.chan.Units[1] = set.chan.Units[2] = "mils";
        set.chan.RangeMax[1] = set.chan.RangeMax[2] = 10.0;
        // Returns as the upper end of the Bode speed axis.
        set.chan.RangeMax[8] = 6000.0;
        set.chan.Angle[8] = 0.0;
        // Halfway between the 0 and 5 V levels that setSpeed writes, so each pulse crosses it once
        // going up and once going down.
        set.chan.TrigVolts[8] = 2.5;
        set.chan.TrigDirection[8] = 1;
        set.chan.EuPerVolt[8] = 1.0;
        for (int c = 1; c <= 2; ++c) {
            // Zero reference and one unit per volt make the gap equal to the bin 2 value, so tests
            // can give shaft positions directly.
            set.chan.GapRefVolts[at(c)] = 0.0;
            set.chan.EuPerVolt[at(c)] = 1.0;
        }
        // One block of zeros per channel, laid end to end. This has to precede setSpeed, which
        // writes the tach samples into the last of the channels used here.
        shown.time.assign(at(kBlock) * kChannels, 0.0f);
        setSpeed(3000.0);
    }

    /// Tach pulses for `rpm` (5 V for 3 samples a revolution, the first rising edge at sample 10).
    void setSpeed(double rpm) {
        shown.view.index.Speed = {static_cast<float>(rpm), 0.0f, 0.0f};
        // Samples per revolution, 51.2 at 3000 rpm; the speed must not be zero.
        const double perRev = 2560.0 * 60.0 / rpm;
        // Adding one revolution keeps the argument of fmod from going negative before the first
        // pulse. At 3000 rpm sample 0 gives 41.2, so 0 V, and sample 10 gives 0, so 5 V; the next
        // pulse starts at sample 62, where the remainder is 0.8.
        for (int i = 0; i < kBlock; ++i)
            row(8)[at(i)] = std::fmod(i - 10 + perRev, perRev) < 3.0 ? 5.0f : 0.0f;
    }
    std::span<float> row(int c) {
        // Channels count from 1: channel 2 starts at sample 1024.
        return std::span<float>(shown.time).subspan(at((c - 1) * kBlock), at(kBlock));
    }

    /// Appends a selection point: gauge values of channel c per bin, gaps derived from bin 2.
    void addPoint(double seconds, float speed, const std::vector<std::array<float, kBins + 1>>& channels) {
        TrendPoint p;
        // The stamp is in days and takes whole seconds only; the rest goes to msec. 1.25 seconds
        // become 1/86400 of a day and 250.
        p.stamp = toDateTime({2026, 12, 15, 10, 0, 0, 0}) + std::floor(seconds) / 86400.0;
        p.msec = static_cast<int16_t>(std::lround((seconds - std::floor(seconds)) * 1000.0));
        p.speed = speed;
        // The outer list starts with channel 1 at index 0, but the inner arrays are indexed by
        // bin, so their first element is unused: {0, 0, 1.0f} sets bin 2. Elements left out are
        // zero.
        for (std::size_t c = 0; c < channels.size(); ++c)
            for (int b = 1; b <= kBins; ++b)
                p.gauges.at(static_cast<int>(c) + 1, b) = channels[c][at(b)];
        // Uses the configuration as it is now. Tests set angles, clearance and runout before
        // adding points, or derive the values again afterwards.
        computeDerivedValues(p, shown.view.config, shown.view.config, 8);
        points.push_back(p);
        // The store is sized anew for each added point and refilled from the kept list, so nothing
        // rests on earlier points surviving a resize.
        store.sizeForSelection(static_cast<int32_t>(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k)
            store.setPoint(static_cast<int32_t>(k) + 1, points[k]);
    }
    // The current point counts from 1, whereas the currentPoint of a finished plot counts from 0.
    TrendView view(int32_t current = 1, double now = 0.0) const { return {store, current, now}; }

    std::vector<TrendPoint> points;
};

TEST_F(RotorFixture, RevolutionFilterAt3000RpmAnd1000Hz) {
    // Asks for two revolutions, hence the 720 degrees below.
    const RevolutionWindow rev = revolutionWindow(shown, 2);
    ASSERT_TRUE(rev.active);
    // 360 degrees divided by 51.2 samples.
    EXPECT_DOUBLE_EQ(rev.degreesPerSample, 7.03125) << "51.2 samples per revolution";
    EXPECT_EQ(rev.trigger, 10);
    // 720 / 7.03125 = 102.4 steps, to the nearest whole: 102 steps, both ends drawn.
    EXPECT_EQ(rev.count, 103);
    // Whole steps leave the window 2.8125 degrees short of 720, less than half a step.
    EXPECT_DOUBLE_EQ((rev.count - 1) * rev.degreesPerSample, 717.1875);
}

TEST(OrbitGeometry, ProbePairsAndRotationIntoTheProbeAngles) {
    ChannelConfig chan;
    // Index 0 is a filler, as channels count from 1. Channels 4 and 5 share a type and are paired
    // with each other, so type alone cannot tell which of them is x.
    chan.ChannelType = {"", "X", "Y", "U", "A", "A", "Z", "", "K"};
    chan.ProbePair = {0, 2, 1, 0, 5, 4, 0, 0, 0};
    struct Case {
        int channel;
        int x;
        int y;
    };
    // Either channel of a pair must give the same answer. For the equal types 4 and 5 the lower
    // channel is x; channel 6 has no partner and gives 0 for both.
    for (const Case& c : {Case{1, 1, 2}, Case{2, 1, 2}, Case{5, 4, 5}, Case{4, 4, 5}, Case{6, 0, 0}}) {
        const ProbePairChannels pair = orbitProbes(chan, c.channel);
        EXPECT_EQ(pair.x, c.x) << "channel " << c.channel;
        EXPECT_EQ(pair.y, c.y) << "channel " << c.channel;
    }

    // X probe at 45 degrees and Y probe at 315: a pure X displacement is drawn at 135 degrees, a pure
    // Y displacement at 45, both at their own length.
    struct Turn {
        double x;
        double y;
        double angle;
    };
    // Probe angles count from straight up, so the drawing direction is the probe angle plus 90: 45
    // gives 135, and 315 gives 405, which is 45. A negative X displacement points the opposite
    // way, at 315.
    for (const Turn& t : {Turn{2.0, 0.0, 135.0}, Turn{0.0, 2.0, 45.0}, Turn{-2.0, 0.0, 315.0}}) {
        const PlanePoint p = rotateToProbes(t.x, t.y, 45.0, 315.0);
        EXPECT_NEAR(degreesOf(p.h, p.v), t.angle, 1e-9);
        EXPECT_NEAR(std::hypot(p.h, p.v), 2.0, 1e-12);
    }
}

TEST(OrderFilter, PeakOfTheStoredValueAndThePhaseOfEachHarmonic) {
    struct Case {
        char type;
        double value;
        double peak;
    };
    // The type decides how the stored value relates to a peak: times the square root of 2 for A,
    // as from RMS, unchanged for V, and halved for X and Y, as from peak to peak.
    for (const Case& c :
         {Case{'A', 1.0, std::numbers::sqrt2}, Case{'V', 1.0, 1.0}, Case{'X', 4.0, 2.0}, Case{'Y', 4.0, 2.0}})
        EXPECT_DOUBLE_EQ(orderPeak(c.type, c.value), c.peak) << c.type;

    // The second harmonic with a measured phase of 30 degrees: the cosine starts at -30 degrees (not -60)
    // and turns twice as fast; the trigger sample is angle 0.
    std::vector<float> y;
    // 64 samples of harmonic 2 with amplitude 3 and phase 30, at 10 shaft degrees per sample and
    // with the trigger at sample 4.
    synthesizeOrder(y, 64, 2, {3.0, 30.0}, 10.0, 4);
    ASSERT_EQ(y.size(), 64u);
    EXPECT_NEAR(y[4], 3.0 * std::cos(-30.0 * kPi / 180.0), 1e-5);
    EXPECT_NEAR(y[5], 3.0 * std::cos((20.0 - 30.0) * kPi / 180.0), 1e-5);
    // Samples before the trigger get negative angles: sample 0 lies 4 steps back, at -40 degrees
    // of shaft, so the cosine is taken at -110.
    EXPECT_NEAR(y[0], 3.0 * std::cos((2.0 * -40.0 - 30.0) * kPi / 180.0), 1e-5);
}

TEST_F(RotorFixture, OrbitModesCentreOnTheOriginOrSitAtTheShaftPosition) {
    // With these angles the probe axes match the drawing axes and no rotation enters the expected
    // numbers. They are set before addPoint, which derives values from them.
    shown.view.config.chan.Angle[1] = -90.0; // X looks along 0 degrees, Y straight up
    shown.view.config.chan.Angle[2] = 0.0;
    shown.view.config.chan.BearingClearance[1] = 8.0;
    for (int i = 0; i < kBlock; ++i) {
        // A unit circle, one turn per tach revolution.
        const double a = 2.0 * kPi * i / 51.2;
        row(1)[at(i)] = static_cast<float>(5.0 + std::cos(a)); // a DC part the centring removes
        row(2)[at(i)] = static_cast<float>(-3.0 + std::sin(a));
    }
    // Gap positions (1, -2) and (1.5, -1). They differ from the DC parts 5 and -3 of the
    // waveforms, so the test shows which of the two places the orbit.
    addPoint(0.0, 3000.0f, {{0, 0, 1.0f}, {0, 0, -2.0f}});
    addPoint(1.0, 3000.0f, {{0, 0, 1.5f}, {0, 0, -1.0f}});
    PlotWindow w(1, 3000.0);
    w.chooseKind(PlotKind::Orbit);
    // One revolution at the speed of the tach signal.
    ASSERT_TRUE(w.chooseRevolutionFilter(1, 3000.0));
    TrendPlotPreparation prep;

    PlotData mode0 = prep.prepare(w, shown, view(2), limits);
    ASSERT_TRUE(mode0.note.empty()) << mode0.note;
    ASSERT_GE(mode0.curves.curves.size(), 1u);
    const PlotCurve& orbit = mode0.curves.curves.front();
    // 360 / 7.03125 is 51.2 steps, rounded to 51, which makes 52 points.
    EXPECT_EQ(orbit.x.size(), 52u) << "one revolution of 51.2 samples, both ends";
    double meanH = 0.0;
    for (double h : orbit.x)
        meanH += h / static_cast<double>(orbit.x.size());
    // 52 samples cover slightly more than one turn, so the mean of a cosine over them need not be
    // exactly zero. The tolerance still rejects the DC part of 5.
    EXPECT_NEAR(meanH, 0.0, 0.05);
    EXPECT_EQ(mode0.traces.size(), 3u) << "X, Y and the tach for the list";
    // The range of 10 mils is split evenly about the origin, -5 to 5, which gives ten divisions of
    // 1 mil.
    EXPECT_EQ(mode0.xRange.min, -5.0);
    EXPECT_EQ(mode0.curves.divisionLabel, "1.000 mils/Div");
    EXPECT_EQ(mode0.curves.rotationLabel, "CCW Rotation");

    // Two steps, from mode 0 to mode 2.
    w.cycleOrbitMode();
    w.cycleOrbitMode();
    const PlotData mode2 = prep.prepare(w, shown, view(2), limits);
    // Gap position (1.5, -1) of point 2 moved so that the bearing centre (4 above a resting shaft) is 0.
    double h = 0.0;
    double v = 0.0;
    // Averages the 52 points of the first curve, the orbit, to find where its centre is drawn.
    for (std::size_t i = 0; i < mode2.curves.curves.front().x.size(); ++i) {
        h += mode2.curves.curves.front().x[i] / 52.0;
        v += mode2.curves.curves.front().y[i] / 52.0;
    }
    EXPECT_NEAR(h, 1.5, 0.05);
    // The gap of -1 less half the clearance of 8 gives -5.
    EXPECT_NEAR(v, -1.0 - 4.0, 0.05);
    int circles = 0;
    const PlotCurve* path = nullptr;
    for (const PlotCurve& c : mode2.curves.curves) {
        // The comparison counts as 1 or 0, so this adds up the clearance circles.
        circles += c.role == CurveRole::Bearing;
        if (c.role == CurveRole::Centreline)
            path = &c;
    }
    EXPECT_EQ(circles, 1);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->x.size(), 2u);
    EXPECT_NEAR(path->x[0], 1.0, 1e-9);
    // Point 1 is moved like the orbit: -2 less 4 gives -6, while its horizontal 1.0 stays.
    EXPECT_NEAR(path->y[0], -6.0, 1e-9);
    // Zero-based index of point 2, the current one.
    EXPECT_EQ(mode2.curves.currentPoint, 1);

    // Without a partner channel the plot must explain itself in the note.
    shown.view.config.chan.ProbePair[1] = 0;
    EXPECT_FALSE(prep.prepare(w, shown, view(2), limits).note.empty()) << "no pair, no orbit";
}

TEST_F(RotorFixture, AttitudeAngleIsZeroBelowAndAtTheCentre) {
    ConfigSet& set = shown.view.config;
    set.chan.Angle[1] = 0.0;   // X probe looks straight up: x of the shaft is the Y gap,
    set.chan.Angle[2] = -90.0; // y its X gap
    set.chan.BearingClearance[1] = 0.0;
    struct Case {
        float gapX;
        float gapY;
        double clearance;
        double attitude;
        const char* what;
    };
    // The zero X gap is a case of its own: the rule for x > 0 would give 0 + 90 = 90 there, but 0
    // is expected. At the centre, a gap of 4 equals half the clearance of 8, so no direction
    // remains.
    for (const Case& c : {
             Case{-5.0f, 0.0f, 0.0, 0.0, "straight below the centre"},
             Case{4.0f, 0.0f, 8.0, 0.0, "at the centre"},
             Case{5.0f, 0.0f, 0.0, 0.0, "straight above (t = 90, attitude 90 - 90)"},
             Case{0.0f, 3.0f, 0.0, 0.0, "no X gap"},
             Case{5.0f, 5.0f, 0.0, 135.0, "x > 0: t + 90"},
             Case{-5.0f, -5.0f, 0.0, 45.0, "x < 0: 90 - t"},
         }) {
        // Half of this is the height of the bearing centre above the resting shaft, so it has to
        // be set before the values are derived.
        set.chan.BearingClearance[1] = c.clearance;
        TrendPoint p;
        p.gauges.at(1, 2) = c.gapX;
        p.gauges.at(2, 2) = c.gapY;
        set.chan.RotationDir[8] = 0;
        computeDerivedValues(p, set, set, 8);
        EXPECT_NEAR(p.attitude[1], c.attitude, 1e-4) << c.what;
        // Clockwise rotation flips the sign. The same point is derived again from unchanged gaps,
        // so only the direction differs.
        set.chan.RotationDir[8] = 1;
        computeDerivedValues(p, set, set, 8);
        EXPECT_NEAR(p.attitude[1], -c.attitude, 1e-4) << c.what << ", clockwise";
        // Negating zero gives -0.0, which passes the comparison above because it equals 0; only
        // the sign bit tells them apart.
        EXPECT_FALSE(std::signbit(p.attitude[1]) && c.attitude == 0.0) << c.what;
    }
}

TEST(TrendDerivedValues, WithoutARunoutReferenceTheCompensatedVectorIsTheMeasuredOne) {
    ConfigSet set = templateConfigSet();
    applyChannelTypeDefaults(set.chan, 1, 'X');
    set.chan.AmpRef1x[1] = 0.0;
    set.chan.PhaseRef1x[1] = 75.0; // no amplitude: no reference, whatever its phase
    // Includes phases outside 0 to 360, a negative amplitude and a zero one, where the polar form
    // of the result may differ from the stored numbers.
    for (const auto& [amplitude, phase] : std::vector<std::pair<float, float>>{{2.0f, 30.0f},
                                                                               {2.0f, 0.0f},
                                                                               {1.5f, 359.5f},
                                                                               {1.0f, 400.0f},
                                                                               {1.0f, -30.0f},
                                                                               {-2.0f, 30.0f},
                                                                               {0.0f, 45.0f},
                                                                               {3.0f, 90.0f},
                                                                               {3.0f, 270.0f}}) {
        TrendPoint p;
        p.gauges.at(1, 3) = amplitude;
        p.gauges.at(1, 4) = phase;
        computeDerivedValues(p, set, set, 8);
        // The expectation goes through the same conversion to rectangular and back, so 400 degrees
        // or an amplitude of -2 is compared in the form toPolar gives it, not as stored.
        const PhaseVector roundTrip = toPolar(toRectangular({amplitude, phase}));
        EXPECT_NEAR(p.ampComp[1], roundTrip.amplitude, 1e-5) << amplitude << " at " << phase;
        EXPECT_NEAR(p.phaseComp[1], roundTrip.phaseDeg, 1e-4) << amplitude << " at " << phase;
    }
}

/// The curves of the data (the trace paths and limits), without the grid.
std::size_t dataCurves(const PlotData& plot) {
    // Grid curves are left out, so the counts in the tests do not depend on the number of rings
    // and spokes.
    return static_cast<std::size_t>(
        std::count_if(plot.curves.curves.begin(), plot.curves.curves.end(),
                      [](const PlotCurve& c) { return c.role != CurveRole::Grid; }));
}

TEST_F(RotorFixture, PolarPointsTurnWithTheTachAngleAndTheRotation) {
    // The drawing angle is 90 plus the tach angle, plus the phase for true and minus it for false:
    // 90 + 0 + 30 = 120 and 90 + 0 - 30 = 60.
    EXPECT_DOUBLE_EQ(polarAngle(0.0, true, 30.0), 120.0);
    EXPECT_DOUBLE_EQ(polarAngle(0.0, false, 30.0), 60.0);
    EXPECT_DOUBLE_EQ(polarAngle(45.0, true, 30.0), 165.0);

    shown.view.config.chan.AmpRef1x[1] = 1.0;
    shown.view.config.chan.PhaseRef1x[1] = 120.0;
    // Bin 3 holds the amplitude and bin 4 the phase, here 1 at 30 degrees.
    addPoint(0.0, 1000.0f, {{0, 2.0f, 0, 1.0f, 30.0f}});
    addPoint(1.0, 2000.0f, {{0, 2.0f, 0, 2.0f, 90.0f}});
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Polar);
    struct Case {
        int rotation;
        bool runout;
        double angle;
        double amplitude;
    };
    // (1, 30) less the runout (1, 120): a vector of sqrt 2 at 345 degrees.
    for (const Case& c : {Case{1, false, 120.0, 1.0}, Case{0, false, 60.0, 1.0},
                          Case{0, true, 90.0 - 345.0 + 360.0, std::sqrt(2.0)}}) {
        shown.view.config.chan.RotationDir[8] = static_cast<int16_t>(c.rotation);
        // toggleRunout flips the state and the window lives on between cases, so it is called only
        // when the state differs.
        if (c.runout != w.runoutCompensation())
            w.toggleRunout();
        // The configuration has just changed, so the derived values are computed anew and then put
        // back in the store, which is what the plot reads.
        for (TrendPoint& p : points)
            computeDerivedValues(p, shown.view.config, shown.view.config, 8);
        for (std::size_t k = 0; k < points.size(); ++k)
            store.setPoint(static_cast<int32_t>(k) + 1, points[k]);
        const PlotData polar = polarPlot(w, shown, view(2), limits);
        ASSERT_EQ(dataCurves(polar), 1u);
        // Data curves come before the grid, so the front curve is the path.
        const PlotCurve& path = polar.curves.curves.front();
        ASSERT_EQ(path.x.size(), 2u);
        EXPECT_NEAR(degreesOf(path.x[0], path.y[0]), c.angle, 1e-3);
        EXPECT_NEAR(std::hypot(path.x[0], path.y[0]), c.amplitude, 1e-5);
        EXPECT_EQ(polar.curves.currentPoint, 1);
        EXPECT_EQ(polar.xRange.max, 10.0);
    }

    // The last case left compensation on. Switched off, the largest vector is the measured 2.0 and
    // the automatic scale adds a tenth, 2.2; compensated, the largest would be the square root of
    // 2.
    w.toggleRunout();
    w.cycleScaleMode();
    EXPECT_NEAR(polarPlot(w, shown, view(2), limits).xRange.max, 2.0 * 1.1, 1e-5)
        << "auto: the largest vector";
    w.setScaleMode(ScaleMode::Instrument);

    // Amplitude 1 to 3 in bin 3 and phase 0 to 90 in bin 4 bound a single region, drawn as one
    // curve.
    limits.limit(1, 3, Hi, 1) = 3.0f;
    limits.limit(1, 3, Lo, 1) = 1.0f;
    limits.limit(1, 4, Hi, 1) = 90.0f;
    limits.limit(1, 4, Lo, 1) = 0.0f;
    w.toggleLimits();
    const PlotData limited = polarPlot(w, shown, view(2), limits);
    ASSERT_EQ(dataCurves(limited), 2u) << "the HI/LO region only: no HI-HI or LO-LO limits";
    EXPECT_EQ(limited.curves.curves[1].role, CurveRole::Limit);
}

TEST_F(RotorFixture, PolarRingsSpokesAndSpeedsAtThePoints) {
    addPoint(0.0, 1000.0f, {{0, 2.0f, 0, 1.0f, 30.0f}});
    // A stopped shaft between two turning points: it must not get a speed label.
    addPoint(1.0, 0.0f, {{0, 2.0f, 0, 2.0f, 90.0f}});
    addPoint(2.0, 1810.0f, {{0, 2.0f, 0, 3.0f, 150.0f}});
    for (std::size_t k = 0; k < points.size(); ++k)
        store.setPoint(static_cast<int32_t>(k) + 1, points[k]);
    shown.view.config.chan.RotationDir[8] = 1; // clockwise, tach at 0 degrees
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Polar);
    const PlotData polar = polarPlot(w, shown, view(3), limits);
    std::size_t rings = 0;
    std::size_t spokes = 0;
    // A spoke is a straight line of two points; a grid curve with more points is a ring.
    for (const PlotCurve& c : polar.curves.curves)
        if (c.role == CurveRole::Grid)
            ++(c.x.size() == 2 ? spokes : rings);
    // Four equal steps up to the range of 10, which puts the inner label at 2.500.
    EXPECT_EQ(rings, 4u);
    EXPECT_EQ(spokes, 12u) << "every 30 degrees";
    std::vector<std::string> texts;
    for (const CurveLabel& l : polar.curves.labels) {
        texts.push_back(l.text);
        if (l.text == "0\u00b0")
            EXPECT_NEAR(degreesOf(l.x, l.y), 90.0, 1e-9) << "phase 0 lies along the tach";
        if (l.text == "90\u00b0")
            EXPECT_NEAR(degreesOf(l.x, l.y), 180.0, 1e-9) << "clockwise: phase turns the angle up";
        if (l.text == "10.00")
            EXPECT_NEAR(std::hypot(l.x, l.y), 10.0, 1e-9) << "the outer ring is the scale";
    }
    // The position checks above run only for labels that turn up, so this also makes a missing 0
    // degree or outer ring label fail.
    for (const char* expected : {"2.500", "10.00", "0\u00b0", "330\u00b0", "1000 RPM", "1810 RPM"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with("RPM"); }), 2)
        << "the stopped point has no speed label";
}

TEST_F(RotorFixture, BodeDrawsAmplitudeAboveAndPhaseBelowOverSpeed) {
    // Only bins 3 and 4 are filled: amplitude and phase.
    addPoint(0.0, 500.0f, {{0, 0, 0, 0.5f, 10.0f}});
    addPoint(1.0, 1500.0f, {{0, 0, 0, 2.0f, 80.0f}});
    addPoint(2.0, 2500.0f, {{0, 0, 0, 0.7f, 170.0f}});
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Bode);
    const PlotData bode = bodePlot(w, shown, view(3), limits);
    ASSERT_EQ(bode.curves.curves.size(), 2u) << "bins 3 and 4 are on when the window opens";
    const PlotCurve& amplitude = bode.curves.curves[0];
    const PlotCurve& phase = bode.curves.curves[1];
    // The lower flag sends a curve to the phase half of the plot, which has its own Y range.
    EXPECT_FALSE(amplitude.lower);
    EXPECT_TRUE(phase.lower);
    EXPECT_EQ(amplitude.x, (std::vector<double>{500.0, 1500.0, 2500.0}));
    EXPECT_DOUBLE_EQ(amplitude.y[1], 2.0);
    EXPECT_DOUBLE_EQ(phase.y[2], 170.0);
    EXPECT_EQ(bode.xLabel, "(RPM)");
    // The axis ends at the configured range, not at the highest speed of 2500.
    EXPECT_EQ(bode.xRange.max, 6000.0) << "the reference tach's range";
    EXPECT_EQ(bode.curves.lowerYRange.max, 360.0);
    EXPECT_EQ(bode.curves.currentPoint, 2);

    // Value 2 makes band 6 of channel 1 a phase measurement. The band also has to be switched on
    // to be drawn, and then follows bins 3 and 4 as the third curve.
    limits.BandMeasure[LimitTable::cell(1, 6, 1)] = 2;
    w.bodeBands[6] = true;
    EXPECT_TRUE(bodePlot(w, shown, view(3), limits).curves.curves[2].lower) << "a band measuring phase";
}

TEST(StripChartDivisions, TimePerDivisionOfTheSpan) {
    struct Case {
        double seconds;
        const char* label;
    };
    // The upper bound of a step belongs to it: 120 seconds still use 2 seconds per division, about
    // 60 divisions, while 121 seconds move on to 15 and about 8 divisions.
    for (const Case& c : {Case{10.0, "1 Sec/Div"}, Case{30.0, "1 Sec/Div"}, Case{90.0, "2 Sec/Div"},
                          Case{120.0, "2 Sec/Div"}, Case{121.0, "15 Sec/Div"}, Case{601.0, "5 Min/Div"},
                          Case{3.0 * 3600.0, "1 HR/Div"}, Case{3.0 * 86400.0, "1 Day/Div"},
                          Case{90.0 * 86400.0, "7 Days/Div"}, Case{200.0 * 86400.0, "30 Days/Div"}})
        EXPECT_STREQ(timeDivision(c.seconds).label, c.label) << c.seconds;
}

TEST_F(RotorFixture, LiveStripChartRunsFromBeforeTheFirstPointToAfterTheNewest) {
    const double start = toDateTime({2026, 12, 15, 10, 0, 0, 0});
    // Room for 100 points of which ten are written, so the time axis must follow the written ones.
    store.sizeForLive(100);
    for (int s = 0; s < 10; ++s) {
        TrendPoint p;
        p.stamp = start + s / 86400.0;
        // Grows by 10 a point from 1, so the first point lies at 0.001 seconds and the last at
        // 9.091.
        p.msec = static_cast<int16_t>(s * 10 + 1);
        p.gauges.at(1, 1) = static_cast<float>(s);
        store.appendLive(p);
    }
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::StripChart);
    w.selectChannel(3, 1);
    // An hour after the first point, far outside the trend, so an axis tied to the present would
    // be plainly wrong.
    const double now = start + 3600.0 / 86400.0;
    const PlotData strip = stripChartPlot(w, shown, {store, store.lastWritten(), now}, limits);
    const double second = 1.0 / 86400.0;
    // Two seconds of margin before the first point. The tolerance of 1e-9 days is under 0.1
    // milliseconds, so leaving out the msec part would fail.
    EXPECT_NEAR(strip.xRange.min, start + 0.001 / 86400.0 - 2.0 * second, 1e-9);
    EXPECT_NEAR(strip.xRange.max, start + 9.091 / 86400.0 + 2.0 * second, 1e-9)
        << "the trend, not a window around the present time";
    ASSERT_EQ(strip.curves.curves.size(), 2u) << "bin 1 of two traces";
    EXPECT_EQ(strip.curves.curves[1].trace, 1);
    EXPECT_EQ(strip.curves.divisionLabel, "1 Sec/Div");
    // 10:00:00.001 less two seconds, shown without the milliseconds.
    EXPECT_EQ(strip.curves.loTimeLabel, "15-Dec-2026 09:59:58");
    // The tenth point, counted from 0.
    EXPECT_EQ(strip.curves.currentPoint, 9);
    EXPECT_EQ(stripUnits(shown.view.config, 1, 2), "Vdc");
    EXPECT_EQ(stripUnits(shown.view.config, 1, 4), "Deg.");
    // On the tach channel bin 4 has no degrees of its own and takes the unit of bin 1.
    EXPECT_EQ(stripUnits(shown.view.config, 8, 4), stripUnits(shown.view.config, 8, 1));
}

} // namespace
} // namespace varnek
