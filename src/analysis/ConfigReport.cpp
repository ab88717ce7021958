/*
 * Builds a plain-text listing of a station's settings and writes it to disk. configReportText()
 * creates one TextReport and passes it by reference through the section functions, so the order of
 * those calls is the order of the sections. ConfigReport() appends that text and the machine class
 * text to one TextFileOutput, commits it and only then starts the viewer. Coded settings are
 * looked up in small text tables, where a code outside the table gives an empty text instead of an
 * error. Per-channel arrays are read with the channel number itself, the DIO arrays with the
 * number less one.
 */
#include "analysis/ConfigReport.h"

#include "analysis/ExportText.h"
#include "analysis/TextFileOutput.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/SeverityZone.h"
#include "model/TextHelpers.h"
#include "model/TextReport.h"
#include "storage/MachineFile.h"
#include "storage/StorageError.h"

#include <array>

namespace varnek {

namespace {

using Texts = std::initializer_list<const char*>;

/// The text of `value` in a table of texts by value 0, 1, 2 ...; empty for a value outside it.
std::string textOf(Texts table, int value) {
    if (value < 0 || value >= static_cast<int>(table.size()))
        return {};
    // An initializer_list has no operator[], hence the step from begin(): value 2 in kWindowText
    // gives "Flat Top".
    return *(table.begin() + value);
}

// In these tables the position is the stored code, so reordering or inserting an entry changes
// what existing configurations report. New codes belong at the end.
constexpr Texts kWindowText = {"None", "Hanning", "Flat Top", "Blackman Harris"};
constexpr Texts kSpeedUnitText = {"RPM", "Hz", "kCPM", "none"};
constexpr Texts kTimeUnitText = {"Sec", "Min", "Hr", "Day", "none"};
constexpr Texts kRangeAppliesText = {"Not Applied", "Data Only", "Alarms Only", "Data and Alarms"};
constexpr Texts kIntegrationText = {"None", "Single", "Double"};
constexpr Texts kRotationText = {"CCW", "CW"};
constexpr Texts kTriggerText = {"Neg", "Pos"};
constexpr Texts kMeasureText = {"Peak", "Overall"};
constexpr Texts kBandUnitText = {"Orders", "Hz"};
// Entry 0 is a placeholder that lets the alarm map digits 1 to 4 index the table directly. The
// trailing blanks separate one channel's entry from the next.
constexpr Texts kLevelText = {"", "-HiHi  ", "-Hi  ", "-Lo  ", "-LoLo  "};
constexpr Texts kActionText = {"Store Continously", "Store Snapshot", "Change Acq State",
                               "Change LC State",   "Incr. S/N",      "Incr. S/N & Peak Hold"};

std::string unitChainText(int index) {
    // The same rule as textOf(): an index outside the chain leaves the field blank rather than
    // reading past the array.
    if (index < 0 || index >= static_cast<int>(kUnitChain.size()))
        return {};
    return kUnitChain[static_cast<std::size_t>(index)];
}

void acquisitionSection(TextReport& r, const Station& st) {
    const AcqConfig& a = st.gConfig.acq;
    r.line("Analysis Rate:      " + NumberText(a.AnalysisFreq) + " Hz");
    r.line("Blocksize:          " + NumberText(static_cast<int>(a.BlockSize)));
    r.line("Averages:           " + NumberText(static_cast<int>(a.Averages)));
    r.line("Low Frequency CutOff");
    r.line(" No Integration:    " + NumberText(a.LowCutNone) + " Hz");
    r.line(" Single Integratn:  " + NumberText(a.LowCutSingle) + " Hz");
    r.line(" Double Integratn:  " + NumberText(a.LowCutDouble) + " Hz");
    r.line("FFT Window:         " + textOf(kWindowText, a.FftWindow));
    r.line("FIFO File Size:     " + NumberText(static_cast<int>(a.FifoRecords)) + " Records");
    r.line("Alarm Log:          " + NumberText(static_cast<int>(a.AlarmLogRecords)) + " Records");
    r.line("Picture File:       " + trimRight(st.header.PictureFile));
    r.line("Channel Count:      " + NumberText(static_cast<int>(st.header.ChannelCount)));
}

void triggerSection(TextReport& r, const Station& st) {
    const AcqConfig& a = st.gConfig.acq;
    const ChannelConfig& ch = st.gConfig.chan;
    r.line();
    r.line("DATA STORAGE TRIGGERS ----------------- ");
    r.line();
    // The number and its unit are stored apart, so a unit code outside the table still prints the
    // number, followed by nothing.
    r.line("Delta Speed:        " + NumberText(a.DeltaSpeed) + "  " +
           textOf(kSpeedUnitText, a.DeltaSpeedUnits));
    r.line("Speed Range: (rpm)  " + NumberText(a.SpeedRangeLow) + " - " + NumberText(a.SpeedRangeHigh));
    r.line("RPM Range Applies:  " + textOf(kRangeAppliesText, a.RpmRangeApplies));
    r.line("Delta Time:         " + NumberText(a.DeltaTime) + "  " + textOf(kTimeUnitText, a.DeltaTimeUnits));
    r.line();
    r.line("Channel - Overall Change (%) - Enabled");
    // The loop runs from 1 and ci is not reduced by one, because element 0 of the channel arrays
    // is not a channel here.
    for (int c = 1; c <= kChannels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        // The cast to bool picks the yes/no form of NumberText, so the stored flag is not printed
        // as a plain number.
        r.line("   " + NumberText(c) + ":  " + FormatValue(ch.OverallChangePct[ci]) + " %  " +
               NumberText(static_cast<bool>(ch.OverallChangeOn[ci])));
    }
}

void channelSection(TextReport& r, const Station& st) {
    const ChannelConfig& ch = st.gConfig.chan;
    r.line();
    r.line("CHANNELS CONFIGURATION ---------------- ");
    for (int c = 1; c <= kChannels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const char type = ch.type(c);
        r.line();
        r.line("Channel " + NumberText(c) + ":    " + std::string(1, type));
        // A channel of type 'U' keeps its heading line, so the listing still shows every channel
        // number, but none of its settings.
        if (type == 'U')
            continue;
        r.line("   Name:        " + trimRight(ch.ChannelName[ci]));
        r.line("   Range:       " + FormatValue(ch.RangeMin[ci]) + " - " + FormatValue(ch.RangeMax[ci]) +
               "  " + trimRight(ch.Units[ci]));
        r.line("   FSV:         " + FormatValue(ch.FullScaleVolts[ci]));
        // The configuration holds engineering units per volt and the report shows the inverse in
        // millivolts: 5 EU per volt prints as 1000 / 5 = 200 mV/EU.
        r.line("   mV/EU:       " + FormatValue(1000.0 / ch.EuPerVolt[ci]));
        r.line("   Angle:       " + NumberText(ch.Angle[ci]));
        r.line("   Integration: " + textOf(kIntegrationText, ch.Integration[ci]));
        r.line("   Integrtn EU: " + unitChainText(ch.IntegrationChain[ci]));
        r.line("   Probe Pair:  " + NumberText(static_cast<int>(ch.ProbePair[ci])));
        r.line("   Gap Ref V:   " + FormatValue(ch.GapRefVolts[ci]));
        r.line("   1x Amp Ref:  " + FormatValue(ch.AmpRef1x[ci]));
        r.line("   1x Phs Ref:  " + FormatValue(ch.PhaseRef1x[ci]));
        r.line("   Brg Clear:   " + FormatValue(ch.BearingClearance[ci]));
        // The rotation, trigger and pulse lines apply to type 'K' alone; the other types end here.
        if (type != 'K')
            continue;
        r.line();
        r.line("   Rotate Dir: " + textOf(kRotationText, ch.RotationDir[ci]));
        r.line("   Trig Volt:  " + FormatValue(ch.TrigVolts[ci]));
        r.line("   Trig Dir:   " + textOf(kTriggerText, ch.TrigDirection[ci]));
        r.line("   Pulse/Rev:  " + FormatValue(ch.PulsesPerRev[ci]));
    }
}

void bandSection(TextReport& r, const Station& st) {
    const ChannelConfig& ch = st.gConfig.chan;
    const LimitTable& t = st.limits.table;
    r.line();
    r.line("SPECTRAL BAND CONFIGURATION ----------- ");
    for (int c = 1; c <= kChannels; ++c) {
        r.line();
        // The name is printed as stored, without the trimRight() that channelSection() applies, so
        // trailing blanks in it reach the report.
        r.line("Channel " + NumberText(c) + ":    " + ch.ChannelName[static_cast<std::size_t>(c)]);
        r.line("   Band Name" + std::string(4, ' ') + "Range" + std::string(20, ' ') + "Peak/Overall");
        // The check comes after the column headings, so a 'U' channel shows its headings with no
        // rows below them.
        if (ch.type(c) == 'U')
            continue;
        for (int b = 1; b <= kBins; ++b) {
            // One flat index serves the four band arrays that follow. The last argument must match
            // the one given to shownBandName(), or names and ranges would come from different
            // sets.
            const std::size_t cell = LimitTable::cell(c, b, 1);
            r.line("   " + shownBandName(st, c, b, 1) + "    " + FormatValue(t.BandLow[cell]) + " - " +
                   FormatValue(t.BandHigh[cell]) + "  " + textOf(kBandUnitText, t.BandUnits[cell]) + "    " +
                   textOf(kMeasureText, t.BandMeasure[cell]));
        }
    }
}

void limitSection(TextReport& r, const Station& st) {
    const ChannelConfig& ch = st.gConfig.chan;
    const LimitTable& t = st.limits.table;
    const std::string gap(4, ' ');
    r.line();
    r.line("SPECTRAL LIMITS CONFIGURATION --------- ");
    for (int c = 1; c <= kChannels; ++c) {
        r.line();
        r.line("Channel " + NumberText(c) + ":    " + ch.ChannelName[static_cast<std::size_t>(c)]);
        r.line("   Band No." + gap + "LO-LO " + gap + "LO    " + gap + "HI    " + gap + "HI-HI ");
        if (ch.type(c) == 'U')
            continue;
        // The limits run from lowest to highest in the order of the headings, so a change to one
        // needs the same change to the other. The format "00" prints bin 1 as "01".
        for (int b = 1; b <= kBins; ++b)
            r.line("   " + formatNumber(b, "00") + std::string(9, ' ') + FormatValue(t.limit(c, b, LoLo, 1)) +
                   gap + FormatValue(t.limit(c, b, Lo, 1)) + gap + FormatValue(t.limit(c, b, Hi, 1)) + gap +
                   FormatValue(t.limit(c, b, HiHi, 1)));
    }
}

std::string alarmMapText(const std::string& map) {
    std::string out;
    for (int c = 1; c <= kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        // Character c - 1 of the map belongs to channel c. A map shorter than the channel count
        // reads as blanks, which select no alarm.
        const char digit = i < map.size() ? map[i] : ' ';
        // The map "1030" gives "C1-HiHi  C3-Lo  ": channels 2 and 4 hold 0 and are left out, as is
        // any character other than 1 to 4.
        if (digit >= '1' && digit <= '4')
            out += "C" + formatNumber(c, "#0") + textOf(kLevelText, digit - '0');
    }
    return out;
}

void dioSection(TextReport& r, const Station& st) {
    const DioConfig& d = st.limits.dio;
    r.line();
    r.line("DIGITAL INPUT/OUTPUT CONFIGURATION --- ");
    r.line();
    // The relay model is stored from 0 and printed from 1, so a stored 0 reads "QRXRelay1".
    r.line("Model No. QRXRelay" + formatNumber(d.RelayModel + 1, "#0"));
    r.line("Port No.  " + formatNumber(d.ComPort, "#0"));
    for (int k = 1; k <= kDioChannels; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const bool input = d.IsInput[i] != 0;
        r.line();
        r.line("DIO Channel " + formatNumber(k, "#0"));
        r.line(input ? "   Type:     DIGITAL INPUT" : "   Type:     DIGITAL OUTPUT");
        r.line(d.NormallyClosed[i] ? "   State:    Normally CLOSED" : "   State:    Normally OPEN");
        // Type and state are already printed at this point, so a disabled channel still shows
        // both; its time and its action or alarms are left out.
        if (!d.DioEnabled[i]) {
            r.line("   Enabled:  FALSE");
            continue;
        }
        r.line("   Enabled:  TRUE");
        r.line("   Time:     " + FormatValue(d.PulseSeconds[i]) + " Seconds");
        // An input triggers an action, while an output follows channel alarms, so only the field
        // that fits the direction is read.
        if (input)
            r.line("   Action:   " + textOf(kActionText, d.InputAction[i]));
        else
            r.line("   Alarm:    " + alarmMapText(d.AlarmMap[i]));
    }
}

} // namespace

std::string configReportText(const Station& st, double now) {
    // The date comes in as a parameter and no clock is read here, so the caller decides which
    // moment the report carries.
    TextReport r;
    r.line(versionText(true));
    r.line("Project Path:     " + st.gProjectBase.string());
    r.line("Config. Settings: " + formatDate(now, "dd-mmm-yyyy hh:mm:ss"));
    r.line("Machine:          " + fixedWidth(st.displayPrefs.MachineName, DisplayPrefs::kMachineNameLength));
    r.line();
    r.line();
    r.line();
    r.line("Trevlin CONFIGURATION --------------- ");
    r.line();
    acquisitionSection(r, st);
    triggerSection(r, st);
    channelSection(r, st);
    bandSection(r, st);
    limitSection(r, st);
    dioSection(r, st);
    return r.str();
}

std::string machineClassReportText(const Station& st, const MachineClass& machine) {
    TextReport r;
    r.line();
    r.line("MACHINE CLASS --------------- ");
    r.line();
    r.line(std::string("Group:            ") + groupText(machine.group) +
           (machine.group == MachineGroup::Large ? " (300 kW to 50 MW)" : " (15 kW to 300 kW)"));
    r.line(std::string("Support:          ") + supportText(machine.support));
    const ZoneBoundaries b = zoneBoundaries(machine.group, machine.support);
    r.line("Zone Limits:      A/B " + FormatValue(b.ab) + "  B/C " + FormatValue(b.bc) + "  C/D " +
           FormatValue(b.cd) + " mm/s RMS");
    std::string channels;
    // Collects the channel numbers separated by single blanks, such as "1 3 4". The separator goes
    // before each number but the first, so nothing has to be cut off at the end.
    for (int c = 1; c <= kChannels; ++c)
        if (isBearingChannel(machine, st.gConfig.chan, c))
            channels += (channels.empty() ? "" : " ") + std::to_string(c);
    // The closing remark tells a default selection from an explicit one: it appears when the
    // machine description names no bearing channels of its own.
    r.line("Bearing Channels: " + (channels.empty() ? std::string("none") : channels) +
           (machine.bearingChannels ? "" : " (every A and V channel)"));
    return r.str();
}

namespace {

/// The machine class section; a machine description that cannot be read is reported in its place.
std::string machineSection(const Station& st) {
    // Loading and formatting both sit in the try. Only StorageError becomes report text; any other
    // exception leaves ConfigReport() before the commit.
    try {
        return machineClassReportText(st, MachineFile(st.gProjectBase).load());
    } catch (const StorageError& e) {
        TextReport r;
        r.line();
        r.line("MACHINE CLASS --------------- ");
        r.line();
        r.line(e.what());
        return r.str();
    }
}

} // namespace

std::filesystem::path configReportFile(const Station& st) {
    // The suffix is appended to the whole name. Replacing the extension instead would turn a
    // project base "plant.v2" into "plant.cfg" and lose part of its name.
    return std::filesystem::path(st.gProjectBase.string() + ".cfg");
}

std::filesystem::path ConfigReport(const Station& st, const Clock& clock, TextViewer& viewer,
                                   bool* viewerOpened) {
    const auto file = configReportFile(st);
    // Both texts go into one output, and commit() comes last, so an exception while either is
    // being built means no commit takes place.
    TextFileOutput out(file);
    out.append(configReportText(st, clock.now().dateTime));
    out.append(machineSection(st));
    out.commit();
    // The viewer is started after the commit, when the file is in place under its final name.
    const bool opened = viewer.open(file);
    // The result pointer is optional; a caller that passes null simply does not learn whether the
    // viewer started.
    if (viewerOpened)
        *viewerOpened = opened;
    return file;
}

} // namespace varnek
