/*
 * Prints what a project holds in its plot set file and its baseline record, one function for each
 * command. Both run inside onInspectedProject, which supplies the station and turns exceptions
 * into the failure status. For plot sets, the state of each slot decides whether its contents are
 * printed, and the helpers turn the stored numbers into words. The baseline is placed in a
 * ShownRecord so that its tach channels are worked out from the record itself rather than from the
 * project's present configuration.
 */
#include "PlotSetCommands.h"

#include "PlotOutput.h"
#include "display/PlotSetCapture.h"
#include "display/ShownRecord.h"
#include "model/Format.h"
#include "storage/BaselineFile.h"
#include "storage/PlotSetFile.h"
#include "storage/ProjectPaths.h"

#include <iostream>

namespace varnek::cli {

namespace {

const char* scaleWord(int mode) {
    switch (mode) {
    case 2:
        return "auto";
    case 3:
        return "user";
    // Any mode other than 2 or 3 is reported as instrument, so a stored number outside the known
    // modes still prints a word.
    default:
        return "instrument";
    }
}

const char* fftWindowWord(int window) {
    switch (window) {
    case 1:
        return "hanning";
    case 2:
        return "flat top";
    case 3:
        return "Blackman-Harris";
    default:
        return "none";
    }
}

std::string channelList(const std::vector<int>& channels) {
    std::string text;
    for (int c : channels)
        text += (text.empty() ? "" : ",") + std::to_string(c);
    return text.empty() ? "none" : text;
}

/// The options of window w that are switched on, each preceded by two blanks.
std::string optionsOf(const PlotSet& p, std::size_t w) {
    std::string text;
    const auto add = [&text](bool on, const char* word) {
        if (on)
            text += std::string("  ") + word;
    };
    add(p.LogScale[w], "log");
    add(p.ShowLimits[w], "limits");
    add(p.ShowBaseline[w], "baseline");
    add(p.RunoutComp[w], "runout");
    add(p.ShowCursorValues[w], "cursor-values");
    add(p.ShowGaugeList[w], "gauge-list");
    add(p.CursorLock[w], "cursor-lock");
    add(p.PeakCursorLock[w], "peak-lock");
    // The numbered settings are printed only when they are not 0, as raw stored numbers;
    // "revs-entry 3" is therefore a position in a list and not a count of revolutions.
    if (p.CursorMode[w] != 0)
        text += "  cursor-mode " + std::to_string(p.CursorMode[w]);
    if (p.OrbitMode[w] != 0)
        text += "  orbit-mode " + std::to_string(p.OrbitMode[w]);
    if (p.RevFilter[w] != 0)
        text += "  revs-entry " + std::to_string(p.RevFilter[w]);
    if (p.BandFilter[w] != 0)
        text += "  order-filter " + std::to_string(p.BandFilter[w]);
    return text;
}

void printPlotSet(const PlotSet& p, std::ostream& out) {
    out << "  version " << formatNumber(p.Version, "#0.000") << ", " << p.WindowCount
        << (p.WindowCount == 1 ? " window" : " windows") << '\n';
    // The loop stops at kPlotWindows even when the stored count is higher, which keeps the array
    // indexes in range. The line above still shows the count as stored, and a count of 0 prints no
    // windows.
    for (int w = 1; w <= std::min<int>(p.WindowCount, kPlotWindows); ++w) {
        // Windows are numbered from 1 in the output and for savedTraces, but the arrays of the set
        // start at 0, so window 1 is read from index 0.
        const auto i = static_cast<std::size_t>(w - 1);
        // Kind and unit are kept as plain integers and compared with their valid ranges before the
        // casts below; a value outside them prints "no plot kind" or "?".
        const int kind = p.PlotKind[i];
        const int unit = p.XUnit[i];
        out << "  " << w << ". "
            << (kind >= 1 && kind <= kPlotKinds ? plotKindCaption(static_cast<PlotKind>(kind))
                                                : "no plot kind")
            << "  channels " << channelList(savedTraces(p, w)) << "  unit "
            << (unit >= 0 && unit <= 2 ? xUnitWord(static_cast<XUnit>(unit)) : "?") << "  scale "
            << scaleWord(p.ScaleMode[i]) << "  at " << p.WinLeft[i] << ", " << p.WinTop[i] << "  size "
            << p.WinWidth[i] << " x " << p.WinHeight[i] << " twips" << optionsOf(p, i) << '\n';
    }
}

} // namespace

int runPlotSets(const std::filesystem::path& base, std::ostream& out) {
    return onInspectedProject(base, [&](Station& st) {
        const auto file = projectFile(st.gProjectBase, kPlotSetFile);
        const PlotSetsLoad load = readPlotSets(file, 1);
        out << "Plot sets of " << file.string()
            << (load.existed ? "" : " (no file: every set is the default)") << '\n';
        for (int k = 1; k <= kPlotSets; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            out << "PSet " << k;
            // The contents of a set are printed only for a valid slot. The other two states get a
            // remark instead, and the loop goes on to the next set.
            switch (load.slotStates[i]) {
            case PlotSetsLoad::Slot::Valid:
                out << '\n';
                printPlotSet(load.sets[i], out);
                break;
            case PlotSetsLoad::Slot::Replace:
                out << ": never saved (the default: one time plot of the current channel, 8000 x 6000 "
                       "twips at the origin)\n";
                break;
            case PlotSetsLoad::Slot::Damaged:
                out << ": damaged, left as it is\n";
                break;
            }
        }
        // A problem with the file is reported after all the sets have been listed, so the operator
        // still sees what could be read, but the exit status is a failure.
        if (load.problem.empty())
            return kExitOk;
        std::cerr << "varnek-cli: " << load.problem << '\n';
        return kExitFailure;
    });
}

int runBaseline(const std::filesystem::path& base, std::ostream& out) {
    return onInspectedProject(base, [&](Station& st) {
        const BaselineFile file(st.gProjectBase);
        const std::optional<Baseline> stored = file.load();
        // A project without a baseline is a normal answer and not an error, hence the success
        // status.
        if (!stored) {
            out << "No baseline stored (" << file.path().string() << ")\n";
            return kExitOk;
        }
        ShownRecord record;
        record.view = stored->set;
        const HistoryIndex& index = record.view.index;
        const AcqConfig& acq = record.view.config.acq;
        out << "Baseline " << file.path().string() << '\n';
        out << "Time:      " << dateTimeText(index.TimeStamp) << " ."
            << formatNumber(index.Milliseconds, "000") << '\n';
        const std::vector<int> tachs = record.tachChannels();
        out << "Speed:    ";
        if (tachs.empty())
            out << " no tach";
        // The position in the list gives both the tach number and the speed entry. With tachs on
        // channels 3 and 7, Speed[0] is printed as tach 1 (channel 3) and Speed[1] as tach 2
        // (channel 7), with a comma only between them.
        for (std::size_t t = 0; t < tachs.size(); ++t)
            out << " tach " << t + 1 << " (channel " << tachs[t] << ") " << FormatValue(index.Speed[t])
                << " RPM" << (t + 1 < tachs.size() ? "," : "");
        out << '\n';
        out << "Block:     " << acq.BlockSize << " samples, analysis frequency "
            << FormatValue(acq.AnalysisFreq) << " Hz, window " << fftWindowWord(acq.FftWindow) << '\n';
        out << "Channels:\n";
        const ChannelConfig& chan = record.view.config.chan;
        for (int c = 1; c <= kChannels; ++c) {
            // The channel arrays are indexed by the channel number itself, so nothing is
            // subtracted here, unlike the window arrays above.
            const auto i = static_cast<std::size_t>(c);
            out << "  " << c << "  " << chan.ChannelType[i] << "  " << chan.ChannelName[i] << "  ("
                << FormatValue(chan.RangeMin[i]) << " - " << FormatValue(chan.RangeMax[i]) << " "
                << chan.Units[i] << ")  overall " << FormatValue(record.view.gauges.value.at(c, 1)) << '\n';
        }
        return kExitOk;
    });
}

} // namespace varnek::cli
