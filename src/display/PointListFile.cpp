/*
 * Builds the text listing of a plot's numbers and writes it to disk. pointListText assembles the
 * listing in one string: the head from listFileHead, a gauge line per bin, the speed, the column
 * legend and the data rows. It takes bin names in the form listBinNames returns. writePointList
 * takes finished text, so no output is opened while the listing is still being built.
 */
#include "display/PointListFile.h"

#include "analysis/TextFileOutput.h"
#include "model/Format.h"
#include "model/Version.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kBandNameWidth = 18;

class Lines {
public:
    void add(const std::string& line) {
        text_ += line;
        text_ += kCrLf;
    }
    std::string& text() { return text_; }

private:
    std::string text_;
};

// Pads on the right with blanks and never cuts: a 20-character name in a width of 18 comes back
// whole and pushes its values two places to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string versionText() {
    return formatNumber(kVersionMajor, "#0.") + formatNumber(kVersionMinor, "#0.") +
           formatNumber(kVersionRevision, "#0");
}

std::string recordTime(const HistoryIndex& index) {
    return dateTimeText(index.TimeStamp) + " ." + formatNumber(index.Milliseconds, "000");
}

} // namespace

// Starts from a copy of the gauge names; a channel or tach out of range returns that copy before
// the table is asked.
BinNames listBinNames(const BinNames& gaugeBinNames, const LimitTable& table, int channel, int tach) {
    BinNames names = gaugeBinNames;
    if (channel < 1 || channel > kChannels || tach < 1 || tach > kMaxTachs)
        return names;
    // Bins 1 to 4 keep their gauge names, and so does a higher bin whose band name is empty.
    for (int b = 5; b <= kBins; ++b) {
        const std::string& band = table.bandName(channel, b, tach);
        if (!band.empty())
            names[static_cast<std::size_t>(b)] = band;
    }
    return names;
}

std::string pointListText(const PlotData& plot, const ShownRecord& shown, const BinNames& binNames,
                          const std::filesystem::path& projectBase) {
    Lines out;
    // Assigning replaces the whole text, so this has to come before the first add. The head
    // already ends in CR LF.
    out.text() = listFileHead(projectBase);
    out.add("---List Data from Plot " + recordTime(shown.view.index));

    out.add("");
    out.add("Gauge Values:  ");
    for (int b = 1; b <= kBins; ++b) {
        // Element 0 of binNames is not listed, so the bin number serves directly as the index.
        std::string line =
            NumberText(b) + ". " + padded(binNames[static_cast<std::size_t>(b)], kBandNameWidth) + "  ";
        // The orbit lists the gauges of its X and Y probes, not of the tach waveform beside them.
        const std::size_t columns =
            plot.kind == PlotKind::Orbit ? std::min<std::size_t>(2, plot.traces.size()) : plot.traces.size();
        for (std::size_t t = 0; t < columns; ++t)
            line += FormatValue(shown.view.gauges.value.at(plot.traces[t].channel, b)) + "  ";
        out.add(line);
    }
    // Without a reference tach channel the speed line and the blank line before it are left out.
    if (shown.refTachChannel() > 0) {
        out.add("");
        out.add("Speed:  " + FormatValue(shown.speedRpm()) + " RPM");
    }
    // Waterfalls are listed by frequency like spectra; any other kind, orbits included, gets the
    // time column.
    const bool spectrum = plot.kind == PlotKind::Spectrum || plot.kind == PlotKind::Waterfall;
    out.add("");
    out.add(spectrum ? "Spectrum Values (EU)" : "Time Values (EU)");
    out.add("");
    out.add("Col  Instrument (EU Range)");
    out.add(spectrum ? "1.   Frequency (" + plot.xUnitWord + ")" : std::string("1.   Time (Sec)"));
    // Column 1 is the frequency or time, so the traces are numbered from 2.
    int column = 1;
    for (const PlotTrace& t : plot.traces) {
        ++column;
        out.add(formatNumber(column, "##") + ".   " + t.name + "  (" + FormatValue(t.rangeMin) + "  -  " +
                FormatValue(t.rangeMax) + "  " + t.units + ")");
    }
    out.add("");
    std::string& text = out.text();
    // The x values set the number of rows, and a trace with fewer samples is filled up with 0.0.
    // In a time list, row index 3 at 0.001 seconds per sample shows 0.003.
    for (std::size_t i = 0; i < plot.x.size(); ++i) {
        // The time list counts seconds from the first plotted sample, also when the plot shows degrees.
        const double x = spectrum ? plot.x[i] : static_cast<double>(i) * plot.sampleSeconds;
        text += FormatValue(x);
        text += "  ";
        for (const PlotTrace& t : plot.traces) {
            text += FormatValue(i < t.y.size() ? t.y[i] : 0.0);
            text += "  ";
        }
        text += kCrLf;
    }
    out.add("");
    out.add(" ");
    // text() returns a reference, so without the move the whole listing would be copied.
    return std::move(out.text());
}

std::string listFileHead(const std::filesystem::path& projectBase) {
    Lines out;
    out.add("---Varnek v." + versionText());
    out.add("---Project Path: " + projectBase.string());
    return std::move(out.text());
}

// Appends to the name and replaces no extension: a base ending in "unit.a" gives "unit.a.lst".
std::filesystem::path proposedListFile(const std::filesystem::path& projectBase) {
    std::filesystem::path file = projectBase;
    file += ".lst";
    return file;
}

// An exception from append leaves before commit, the step that finishes the write.
void writePointList(const std::filesystem::path& file, const std::string& text) {
    TextFileOutput output(file);
    output.append(text);
    output.commit();
}

std::string pointListErrorText(int errorNumber) {
    return std::string("Error:  ") + NumberText(errorNumber) + kCrLf + "Unable to open the text file.  OR " +
           kCrLf + "Unable to access Notepad.";
}

} // namespace varnek
