/*
 * Writes a project's header, configuration, history state and alarm log state as aligned text. The
 * four print functions take a station that is already loaded and do not change it, so each can be
 * called alone and in any order. They send most values through field, which sets the column, after
 * nameOf, plain or stampText has made them readable. The history and alarm parts rely on the
 * record numbers, times and wrap flags already held in the station.
 */
#include "ProjectSummary.h"

#include "acquisition/LineNumbers.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/SampleRatio.h"
#include "model/TextHelpers.h"
#include "storage/AlarmLog.h"
#include "storage/StorageLabels.h"

#include <array>
#include <iomanip>
#include <ostream>
#include <string>

namespace varnek::cli {

namespace {

// These tables are indexed by the numbers stored in the configuration, so the order of the words
// carries their meaning and a new entry must keep the existing positions.
constexpr std::array<const char*, 4> kWindowNames{"None", "Hanning", "Flat Top", "Blackman Harris"};
constexpr std::array<const char*, 5> kTimeUnits{"Sec", "Min", "Hr", "Day", "none"};
constexpr std::array<const char*, 4> kSpeedUnits{"RPM", "Hz", "kCPM", "none"};
constexpr std::array<const char*, 4> kRpmRangeModes{"Not Applied", "Data Only", "Alarms Only",
                                                    "Data and Alarms"};
constexpr std::array<const char*, 3> kIntegrations{"none", "single", "double"};

template <std::size_t N> const char* nameOf(const std::array<const char*, N>& names, int i) {
    // A stored number outside the table prints "?" instead of reading past its end; with four
    // names, 4 and -1 both do so.
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : "?";
}

/// Shortest plain text of a number ("2000", "2.5").
std::string plain(double x) {
    // NumberText puts one sign position in front of the digits. It is dropped for zero and
    // positive numbers, so 2000 prints without a leading blank, and kept for negative ones, so
    // -2.5 does not lose its minus.
    return trimRight(NumberText(x), kPadding).substr(x < 0 ? 0 : 1);
}

std::string stampText(double time, int16_t ms) {
    // A time of exactly 0 stands for no time stamp and prints as a dash.
    if (time == 0.0)
        return "-";
    return dateTimeText(time) + " . " + formatNumber(ms, "000");
}

void field(std::ostream& out, const std::string& name, const std::string& value) {
    // The width applies only to the name with its colon, which is why the two are joined first. A
    // longer name is not cut; it pushes the value to the right.
    out << "  " << std::left << std::setw(22) << (name + ":") << value << '\n';
}

} // namespace

void printHeader(const Station& st, std::ostream& out) {
    const ProjectHeader& h = st.header;
    out << "Project " << st.gProjectBase.string() << '\n';
    field(out, "Configuration slot", std::to_string(h.CurrentConfig));
    field(out, "Security level", std::to_string(h.SecurityLevel));
    // Stored texts can carry padding, so they are trimmed before the test; a text of padding alone
    // shows as a dash.
    field(out, "Serial number",
          trimRight(h.SerialNumber, kPadding).empty() ? "-" : trimRight(h.SerialNumber, kPadding));
    field(out, "Machine name",
          trimRight(st.displayPrefs.MachineName, kPadding).empty()
              ? "-"
              : trimRight(st.displayPrefs.MachineName, kPadding));
    field(out, "Channels", std::to_string(h.ChannelCount));
    field(out, "Picture",
          trimRight(h.PictureFile, kPadding).empty() ? "-" : trimRight(h.PictureFile, kPadding));
}

void printConfiguration(const Station& st, std::ostream& out) {
    const AcqConfig& a = st.gConfig.acq;
    // The line count follows from the block size, and the line spacing printed below is worked out
    // from that count and the analysis frequency.
    const int lines = lineCountOf(a.BlockSize);
    out << "Acquisition\n";
    field(out, "Block size", std::to_string(a.BlockSize));
    field(out, "Analysis frequency",
          plain(a.AnalysisFreq) + " Hz (sample rate " + plain(a.AnalysisFreq * kSampleRatio) + " Hz, " +
              plain(lines) + " lines of " + plain(lineSpacing(a.AnalysisFreq, lines)) + " Hz)");
    field(out, "Averages", std::to_string(a.Averages));
    field(out, "Window", nameOf(kWindowNames, a.FftWindow));
    field(out, "History records", std::to_string(a.FifoRecords));
    field(out, "Alarm log records", std::to_string(a.AlarmLogRecords));
    field(out, "Configuration slots", std::to_string(a.ConfigSlots));
    field(out, "Delta speed", plain(a.DeltaSpeed) + " " + nameOf(kSpeedUnits, a.DeltaSpeedUnits));
    field(out, "Delta time", plain(a.DeltaTime) + " " + nameOf(kTimeUnits, a.DeltaTimeUnits));
    field(out, "Continuous storage", std::to_string(a.ContStoreSeconds) + " s");
    field(out, "Speed range",
          plain(a.SpeedRangeLow) + " - " + plain(a.SpeedRangeHigh) + " RPM (" +
              nameOf(kRpmRangeModes, a.RpmRangeApplies) + ")");
    field(out, "Low cut-off",
          "none " + plain(a.LowCutNone) + " Hz, single " + plain(a.LowCutSingle) + " Hz, double " +
              plain(a.LowCutDouble) + " Hz");
    field(out, "Tach references", std::to_string(st.gTachCount));

    const ChannelConfig& c = st.gConfig.chan;
    out << "Channels\n";
    out << "  Ch Type Name                 Units           mV/EU      Range              Integration\n";
    for (int ch = 1; ch <= kChannels; ++ch) {
        // Units per volt are inverted into millivolts per unit: 5 units per volt give 1000 / 5 =
        // 200 mV. A factor of 0 prints as 0, which avoids the division.
        const double mvPerEu = c.EuPerVolt[ch] != 0.0 ? 1000.0 / c.EuPerVolt[ch] : 0.0;
        // setw lasts for one output only and is therefore repeated for every column, while left
        // and right stay in force until changed.
        out << "  " << std::right << std::setw(2) << ch << ' ' << std::left << std::setw(4)
            << std::string(1, c.type(ch)) << ' ' << std::setw(20) << c.ChannelName[ch] << ' ' << std::setw(15)
            << IntegratedUnits(st.gConfig, ch, 1, st.gConfig) << ' ' << std::setw(10) << FormatValue(mvPerEu)
            << ' ' << std::setw(18) << (FormatValue(c.RangeMin[ch]) + " - " + FormatValue(c.RangeMax[ch]))
            << ' ' << nameOf(kIntegrations, c.Integration[ch]) << '\n';
    }
}

void printHistoryState(const Station& st, std::ostream& out) {
    out << "History\n";
    // A pointer of 0 means that nothing has been stored, so the function returns before printing
    // newest and oldest records that do not exist.
    if (st.header.FifoPointer == 0) {
        field(out, "Records", "0 of " + std::to_string(st.gConfig.acq.FifoRecords) + " (empty)");
        return;
    }
    // Until the history wraps, the newest record's number is also the count; afterwards every
    // place is filled. With room for 100 records and the newest at 37, this gives 37 before
    // wrapping and 100 after it.
    const int32_t stored = st.gFifoWrapped ? st.gConfig.acq.FifoRecords : st.gNewestRec;
    field(out, "Records", std::to_string(stored) + " of " + std::to_string(st.gConfig.acq.FifoRecords));
    field(out, "Newest",
          "#" + std::to_string(st.gNewestRec) + "  " + stampText(st.gNewestTime, st.gNewestMs));
    field(out, "Oldest",
          "#" + std::to_string(st.gOldestRec) + "  " + stampText(st.gOldestTime, st.gOldestMs));
    field(out, "Wrapped", st.gFifoWrapped ? "yes" : "no");
}

void printAlarmLogState(const Station& st, std::ostream& out) {
    out << "Alarm log\n";
    field(out, "Entries", alarmPointerText(st));
    field(out, "Wrapped", st.gAlarmLogWrapped ? "yes" : "no");
    if (st.header.AlarmCount >= 1) {
        std::string label = alarmLabelText(st);
        // Line breaks in the label become two blanks so that it stays on one line. Each pass
        // removes one break and adds none, so the loop ends.
        for (std::size_t p = label.find("\r\n"); p != std::string::npos; p = label.find("\r\n"))
            label.replace(p, 2, "  ");
        field(out, "Last alarm", label);
    }
}

} // namespace varnek::cli
