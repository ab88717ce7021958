/*
 * Builds the text lines printed above a plot from the project path, the shown record and the plot
 * data. The index supplies the record time, the shown record supplies tach and speed, and a helper
 * joins the channels into the last line.
 */
#include "display/PlotPrintHeader.h"

#include "model/Format.h"

namespace varnek {

namespace {

std::string channelsLine(const PlotData& plot) {
    // The orbit lists its two probes, not the tach waveform drawn with them.
    const std::size_t count =
        plot.kind == PlotKind::Orbit ? std::min<std::size_t>(2, plot.traces.size()) : plot.traces.size();
    // Zero traces also take the plural word.
    std::string line = count == 1 ? "Channel: " : "Channels: ";
    for (std::size_t t = 0; t < count; ++t) {
        if (t > 0)
            line += ", ";
        line += std::to_string(plot.traces[t].channel);
        if (!plot.traces[t].name.empty())
            line += " " + plot.traces[t].name;
    }
    return line;
}

} // namespace

std::vector<std::string> plotPrintHeader(const std::filesystem::path& projectBase, const ShownRecord& shown,
                                         const PlotData& plot) {
    // Whole seconds and milliseconds are separate fields of the index, so the record line joins
    // them.
    const HistoryIndex& index = shown.view.index;
    return {plotKindCaption(plot.kind), "Project: " + projectBase.string(),
            "Record: " + dateTimeText(index.TimeStamp) + " . " + formatNumber(index.Milliseconds, "000"),
            shown.refTachChannel() == 0 ? std::string("Speed: No Tach")
                                        : "Speed: " + formatNumber(shown.speedRpm(), "0.0") + " RPM",
            channelsLine(plot)};
}

} // namespace varnek
