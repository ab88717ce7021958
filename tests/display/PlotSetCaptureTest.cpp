// A plot window's part of a plot set: the bytes a captured set stores, the window a stored set
// rebuilds, and the geometry rules between stored twips and this screen.

#include "display/PlotSetCapture.h"

#include "model/ByteCodec.h"
#include "model/Version.h"
#include "storage/PlotSetFile.h"

#include <cstring>
#include <gtest/gtest.h>

namespace varnek {
namespace {

// The low byte comes first. The cast back to 16 bits restores the sign, so FF FF reads as -1; at()
// throws if an offset lies past the end.
int16_t i16At(const std::vector<uint8_t>& bytes, std::size_t at) {
    return static_cast<int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

int32_t i32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    // The bytes are gathered in an unsigned value so that the top byte is not shifted into a sign
    // bit; the cast at the end restores negative numbers.
    uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(bytes.at(at + k)) << (8 * k);
    return static_cast<int32_t>(v);
}

std::vector<uint8_t> storedBytes(const PlotSet& set) {
    ByteWriter w;
    encode(w, set);
    return {w.data().begin(), w.data().end()};
}

/// Window 1: a time plot of channel 2. Window 2: a log spectrum of channels 1, 3, 6 in kCPM, auto
/// scale, limits, cursor panel, peak lock off, strip bands 1 and 3, both filters, runout.
PlotSet capturedPair() {
    PlotSet set;
    PlotWindow time(2, 0.0);
    // Only the cursor lock is switched off. The peak lock stays on as in a new window, so the two
    // stored locks differ, -1 and 0, and a mix-up would be seen.
    time.setCursorLock(false);
    capturePlotSetWindow(set, 1, time, {100, 200, 8000, 6000}, {});

    PlotWindow spectrum(1, 1500.0);
    spectrum.chooseKind(PlotKind::Spectrum);
    spectrum.setChannels({6, 1, 3}, 1);
    spectrum.setXUnit(XUnit::KCpm);
    spectrum.cycleScaleMode();
    spectrum.toggleLogScale();
    spectrum.toggleLimits();
    spectrum.toggleRunout();
    spectrum.setPeakLock(false);
    // Both filters depend on the speed passed in: 1500 RPM offers them, while a stopped shaft
    // would leave them off.
    spectrum.chooseBandPassFilter(2, 1500.0);
    spectrum.chooseRevolutionFilter(1, 1500.0);
    // A new window already has band 1 on, so the bands are cleared first. Bands 1 and 3 then make
    // the mask 1 + 4 = 5.
    spectrum.stripChartBands = {};
    spectrum.stripChartBands[1] = spectrum.stripChartBands[3] = true;
    // The negative left edge must be stored as it is; it also tests the sign of the 32-bit field.
    capturePlotSetWindow(set, 2, spectrum, {-300, 4000, 9000, 5000}, {true, false});
    return set;
}

TEST(PlotSetCapture, ACapturedSetStoresEachWindowAtItsOffsets) {
    const auto bytes = storedBytes(capturedPair());
    ASSERT_EQ(bytes.size(), PlotSet::kStoredSize);
    float version = 0.0f;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_FLOAT_EQ(version, kPlotSetVersion);
    EXPECT_EQ(i16At(bytes, 4), 2) << "the last window captured leaves the total";

    // Each name stands for an array with one value per window. The geometry takes 4 bytes a value
    // and the rest 2: WinTop of window 2 is at 38 + 4 = 42. Switches are stored as -1 for on and 0
    // for off.
    struct Field {
        const char* name;
        std::size_t offset;
        int32_t window1;
        int32_t window2;
        bool wide = false;
    };
    const Field fields[] = {
        {"WinLeft", 6, 100, -300, true},
        {"WinTop", 38, 200, 4000, true},
        {"WinWidth", 70, 8000, 9000, true},
        {"WinHeight", 102, 6000, 5000, true},
        {"PlotKind", 134, 3, 1},
        {"ScaleMode", 278, 1, 2},
        {"XUnit", 294, 0, 1},
        {"LogScale", 310, 0, -1},
        {"ShowLimits", 326, 0, -1},
        {"ShowCursorValues", 342, 0, -1},
        {"RunoutComp", 358, 0, -1},
        {"OrbitMode", 390, 0, 0},
        {"PeakCursorLock", 454, -1, 0},
        {"RevFilter", 470, 0, 1},
        {"StripBands", 486, 1, 5},
        {"BandFilter", 502, 0, 2},
        {"ShowGaugeList", 518, 0, 0},
        {"ShowBaseline", 534, 0, 0},
        {"Reserved550", 550, 0, 0},
        {"CursorMode", 566, 0, 0},
        {"CursorLock", 582, 0, -1},
    };
    for (const Field& f : fields) {
        const std::size_t step = f.wide ? 4 : 2;
        const auto at = [&](int w) { return f.offset + static_cast<std::size_t>(w) * step; };
        const auto read = [&](int w) { return f.wide ? i32At(bytes, at(w)) : i16At(bytes, at(w)); };
        EXPECT_EQ(read(0), f.window1) << f.name;
        EXPECT_EQ(read(1), f.window2) << f.name;
        EXPECT_EQ(read(2), 0) << f.name << ": a window not captured stays 0";
    }
    // Trace t of window w at (w - 1) + (t - 1) x 8, 16 bits each, 0 after the last trace.
    const auto trace = [&](int w, int t) {
        // Window 2, trace 3 is at 150 + 2 x (1 + 2 x 8) = 184: the first traces of all eight
        // windows come before the second ones.
        return i16At(bytes, 150 + 2 * std::size_t((w - 1) + (t - 1) * 8));
    };
    EXPECT_EQ(trace(1, 1), 2);
    EXPECT_EQ(trace(1, 2), 0);
    EXPECT_EQ(trace(2, 1), 1);
    EXPECT_EQ(trace(2, 2), 3);
    EXPECT_EQ(trace(2, 3), 6);
    EXPECT_EQ(trace(2, 4), 0);
}

TEST(PlotSetCapture, ApplyingACapturedWindowRebuildsIt) {
    const PlotSet set = capturedPair();
    // Windows count from 1. Channel 7 is the current one, which stands in only when no trace is
    // stored, so it must not appear here.
    const AppliedPlotSetWindow a = applyPlotSetWindow(set, 2, 7, 1500.0);
    EXPECT_EQ(a.geometry, (WindowGeometry{-300, 4000, 9000, 5000}));
    EXPECT_EQ(a.panels, (PlotWindowPanels{true, false}));
    EXPECT_EQ(a.plot.kind(), PlotKind::Spectrum);
    EXPECT_EQ(a.plot.traces(), (std::vector<int>{1, 3, 6})) << "a multi-trace kind keeps every trace";
    EXPECT_EQ(a.plot.xUnit(), XUnit::KCpm);
    EXPECT_EQ(a.plot.scaleMode(), ScaleMode::Auto);
    EXPECT_TRUE(a.plot.logScale());
    EXPECT_TRUE(a.plot.showLimits());
    EXPECT_TRUE(a.plot.runoutCompensation());
    EXPECT_FALSE(a.plot.peakLock());
    EXPECT_TRUE(a.plot.cursorLock());
    EXPECT_EQ(a.plot.bandPassFilter(), 2);
    EXPECT_EQ(a.plot.revolutionFilter(), 1);

    PlotSet again;
    // The windows are captured in the order 1, 2 because the last one captured leaves its number
    // as the window count, which has to be 2 again.
    capturePlotSetWindow(again, 1, applyPlotSetWindow(set, 1, 7, 1500.0).plot, {100, 200, 8000, 6000}, {});
    capturePlotSetWindow(again, 2, a.plot, a.geometry, a.panels);
    EXPECT_EQ(again, set) << "capture after apply gives the same record";

    // With the tach stopped the filters the speed no longer offers stay off.
    const AppliedPlotSetWindow stopped = applyPlotSetWindow(set, 2, 7, 0.0);
    EXPECT_EQ(stopped.plot.bandPassFilter(), 0);
    EXPECT_EQ(stopped.plot.revolutionFilter(), 0);
}

TEST(PlotSetCapture, StripBandsMaskSelectsItsButtons) {
    // Band b is bit b - 1: 0x200 is bit 9 and so band 10, and 0x3FF is all ten. A mask of 0 stays
    // empty and does not fall back to band 1.
    const struct {
        int16_t mask;
        std::vector<int> bands;
    } cases[] = {{5, {1, 3}}, {1, {1}}, {0, {}}, {0x200, {10}}, {0x3FF, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const auto& c : cases) {
        PlotSet set = defaultPlotSet(1);
        set.PlotKind[0] = static_cast<int16_t>(PlotKind::StripChart);
        set.StripBands[0] = c.mask;
        const PlotWindow plot = applyPlotSetWindow(set, 1, 1, 0.0).plot;
        std::vector<int> on;
        for (int b = 1; b <= kBins; ++b)
            if (plot.stripChartBands[std::size_t(b)])
                on.push_back(b);
        EXPECT_EQ(on, c.bands) << c.mask;
        PlotSet back;
        capturePlotSetWindow(back, 1, plot, {}, {});
        EXPECT_EQ(back.StripBands[0], c.mask);
    }
}

TEST(PlotSetCapture, TheDefaultSetRebuildsOneTimePlotOfTheCurrentChannel) {
    const PlotSet set = defaultPlotSet(4);
    const AppliedPlotSetWindow a = applyPlotSetWindow(set, 1, 4, 0.0);
    EXPECT_EQ(set.WindowCount, 1);
    EXPECT_EQ(a.plot.kind(), PlotKind::Time);
    EXPECT_EQ(a.plot.traces(), std::vector<int>{4});
    EXPECT_EQ(a.plot.scaleMode(), ScaleMode::Instrument);
    EXPECT_EQ(a.geometry, (WindowGeometry{0, 0, 8000, 6000}));
    EXPECT_EQ(a.panels, PlotWindowPanels{});
    // A new window has both locks on, so the stored zeros must be applied and not taken as unset.
    EXPECT_FALSE(a.plot.peakLock()) << "the default stores both locks 0";
    EXPECT_FALSE(a.plot.cursorLock());
    EXPECT_TRUE(a.plot.stripChartBands[1]);
}

TEST(PlotSetCapture, TracesAreCutAtTheKindsLimitAndEndAtTheFirstZero) {
    PlotSet set = defaultPlotSet(1);
    set.PlotKind[0] = static_cast<int16_t>(PlotKind::Spectrum);
    // The traces are stored as 8 down to 1, so the first saved channel can be told from the lowest
    // one.
    for (int t = 0; t < 8; ++t)
        set.traceChannel(0, t) = static_cast<int16_t>(8 - t);
    EXPECT_EQ(applyPlotSetWindow(set, 1, 1, 0.0).plot.traces(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    set.PlotKind[0] = static_cast<int16_t>(PlotKind::Polar);
    EXPECT_EQ(applyPlotSetWindow(set, 1, 1, 0.0).plot.traces(), std::vector<int>{8})
        << "a single-trace kind keeps the first saved trace";

    set.PlotKind[0] = static_cast<int16_t>(PlotKind::Spectrum);
    // The third entry now ends the list: 8 and 7 are kept, and the channels 5 to 1 behind the zero
    // are ignored although they are valid.
    set.traceChannel(0, 2) = 0;
    EXPECT_EQ(applyPlotSetWindow(set, 1, 1, 0.0).plot.traces(), (std::vector<int>{7, 8}));

    // Nothing usable saved: the current channel, as for a new window.
    set.traceChannel(0, 0) = 0;
    EXPECT_EQ(applyPlotSetWindow(set, 1, 5, 0.0).plot.traces(), std::vector<int>{5});
}

TEST(PlotSetCapture, ValuesOutOfRangeFallBackToThoseOfANewWindow) {
    PlotSet set = defaultPlotSet(1);
    // Each of these values lies outside its range; scale modes begin at 1, so 0 is also out.
    // Applying them must not throw, and each setting falls back separately.
    set.PlotKind[0] = 9;
    set.ScaleMode[0] = 0;
    set.XUnit[0] = 7;
    set.OrbitMode[0] = 5;
    set.CursorMode[0] = -2;
    const PlotWindow plot = applyPlotSetWindow(set, 1, 1, 0.0).plot;
    EXPECT_EQ(plot.kind(), PlotKind::Time);
    EXPECT_EQ(plot.scaleMode(), ScaleMode::Instrument);
    EXPECT_EQ(plot.xUnit(), XUnit::Hz);
    EXPECT_EQ(plot.orbitMode(), 0);
    EXPECT_EQ(plot.cursorMode(), 0);

    set.CursorMode[0] = 2;
    set.OrbitMode[0] = 2;
    EXPECT_EQ(applyPlotSetWindow(set, 1, 1, 0.0).plot.cursorMode(), 2);
    EXPECT_EQ(applyPlotSetWindow(set, 1, 1, 0.0).plot.orbitMode(), 2);

    // A bad window number is not repaired like a bad stored value: outside 1 to 8 both calls
    // throw.
    EXPECT_THROW(applyPlotSetWindow(set, 0, 1, 0.0), std::out_of_range);
    EXPECT_THROW(capturePlotSetWindow(set, 9, PlotWindow(1, 0.0), {}, {}), std::out_of_range);
}

TEST(PlotSetCapture, GeometryConvertsAtTheScreensDpiAndStaysOnScreen) {
    // 1440 twips are an inch.
    EXPECT_EQ(twipsToPixels({0, 0, 8000, 6000}, 96.0, 96.0), QRect(0, 0, 533, 400));
    // Each axis has its own DPI: x is 1440 / 1440 x 144 = 144, y is 2880 / 1440 x 72 = 144, and
    // one inch is 144 pixels wide but 72 high.
    EXPECT_EQ(twipsToPixels({1440, 2880, 1440, 1440}, 144.0, 72.0), QRect(144, 144, 144, 72));
    EXPECT_EQ(pixelsToTwips(QRect(144, 144, 144, 72), 144.0, 72.0), (WindowGeometry{1440, 2880, 1440, 1440}));
    EXPECT_EQ(twipsToPixels({1440, 0, 0, 0}, 0.0, -1.0).x(), 96) << "no DPI reported: 96";

    const QRect screen(0, 30, 1280, 990); // a panel above
    // The area ends at 1280 across and 30 + 990 = 1020 down, so a 400 x 300 window too far out
    // moves to 1280 - 400 = 880 and 1020 - 300 = 720. The window without a size first becomes 120
    // x 120 and then lands at 1160, 900.
    const struct {
        QRect window;
        QRect placed;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},  // inside: unchanged
        {{-500, 0, 400, 300}, {0, 30, 400, 300}},      // left of and above the area
        {{1200, 900, 400, 300}, {880, 720, 400, 300}}, // beyond the right and bottom
        {{10, 40, 3000, 2000}, {0, 30, 1280, 990}},    // larger than the screen: shrunk to it
        {{5000, 5000, 0, 0}, {1160, 900, 120, 120}},   // no size: the smallest usable one
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepOnScreen(c.window, screen), c.placed) << c.window.x() << "," << c.window.y();
    // -100000 twips are about -6667 pixels, so the left edge moves to 0, and the top moves from 0
    // to 30, below the panel.
    EXPECT_EQ(placeOnScreen({-100000, 0, 8000, 6000}, 96.0, 96.0, screen), QRect(0, 30, 533, 400));
}

} // namespace
} // namespace varnek
