// The header of a printed plot names the plot, the project, the record's time, the speed and every
// trace's channel with its whole name.

#include "display/PlotPrintHeader.h"

#include "model/DateTime.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

PlotTrace trace(int channel, std::string name) {
    PlotTrace t;
    t.channel = channel;
    t.name = std::move(name);
    return t;
}

TEST(PlotPrintHeader, ProjectRecordTimeSpeedAndChannels) {
    ShownRecord shown;
    shown.view.index.TimeStamp = toDateTime({2026, 12, 15, 10, 0, 3});
    shown.view.index.Milliseconds = 250;
    shown.view.index.Speed[0] = 2998.5f;
    shown.view.config.chan.ChannelType[8] = "K";
    PlotData plot;
    plot.kind = PlotKind::Spectrum;
    plot.traces = {trace(3, "Acceleration Inboard"), trace(5, "Acceleration Outboard")};
    EXPECT_EQ(plotPrintHeader("/plant/PUMP1", shown, plot),
              (std::vector<std::string>{"Spectrum Display", "Project: /plant/PUMP1",
                                        "Record: 15-Dec-2026 10:00:03 . 250", "Speed: 2998.5 RPM",
                                        "Channels: 3 Acceleration Inboard, 5 Acceleration Outboard"}));

    // Without a tach there is no speed; the orbit names its two probes, not the tach waveform.
    shown.view.config.chan.ChannelType[8] = "A";
    plot.kind = PlotKind::Orbit;
    plot.traces = {trace(1, "Shaft X"), trace(2, "Shaft Y"), trace(8, "Tach")};
    const std::vector<std::string> orbit = plotPrintHeader("/plant/PUMP1", shown, plot);
    EXPECT_EQ(orbit[3], "Speed: No Tach");
    EXPECT_EQ(orbit[4], "Channels: 1 Shaft X, 2 Shaft Y");
    plot.kind = PlotKind::Time;
    plot.traces = {trace(4, "")};
    EXPECT_EQ(plotPrintHeader("/plant/PUMP1", shown, plot)[4], "Channel: 4");
}

} // namespace
} // namespace varnek
