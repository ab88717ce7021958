/*
 * Builds the configuration of a new project and turns stored settings into the values a station
 * works with. The template gives each channel the defaults of its type and then pairs the probes.
 * On a Station, InitTachs has to find the tachs before it names the bins, since the names depend
 * on the tach count; the band-name functions later fall back on those names. SetDefaultBands takes
 * the same tach count and analysis frequency, so its band edges agree with the bin labels.
 */
#include "model/ConfigDerivation.h"

#include "model/Format.h"
#include "model/SampleRatio.h"
#include "model/Version.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace varnek {

const std::array<std::string, 5> kUnitChain = {"g's->ips->mils ", "g's->ips->in   ", "g's->mmps->micr",
                                               "g's->mmps->mm  ", "mps^2->mmps->mm"};

namespace {

AcqConfig templateAcqConfig() {
    AcqConfig a;
    a.Averages = 1;
    a.BlockSize = 2048;
    a.AnalysisFreq = 2000.0;
    a.FftWindow = 1;
    a.DeltaSpeed = 100.0f;
    a.DeltaTime = 600.0f;
    a.FifoRecords = 100;
    a.ProbePairCount = 0;
    a.VersionMajor = kVersionMajor;
    a.DeltaTimeUnits = 0;
    a.DeltaSpeedUnits = 0;
    a.SizeMarker = 100;
    a.ConfigSlots = 100;
    a.AlarmLogRecords = 100;
    a.LowCutSingle = 5.0f;
    a.LowCutDouble = 15.0f;
    a.SpeedRangeLow = 0.0f;
    a.SpeedRangeHigh = 5000.0f;
    a.RpmRangeApplies = 0;
    a.VersionMinorRev = kVersionMinorRev;
    a.ContStoreSeconds = 10;
    a.LowCutNone = 3.0f;
    return a;
}

// Values every template channel starts from before its type adjusts them.
void applyCommonDefaults(ChannelConfig& chan, int c) {
    chan.Units[c] = "g's";
    chan.EuPerVolt[c] = 10.0;
    chan.OffsetEU[c] = 0.0f;
    chan.PulsesPerRev[c] = 0.0f;
    chan.LegacyPulses[c] = 0;
    chan.RangeMin[c] = 0.0;
    chan.RangeMax[c] = 2.0;
    chan.GapRefVolts[c] = 0.0;
    chan.AmpRef1x[c] = 0.0;
    chan.PhaseRef1x[c] = 0.0;
    chan.Angle[c] = 0.0;
    chan.FullScaleVolts[c] = 20.0;
    chan.TrigDirection[c] = 0;
    chan.TrigVolts[c] = -1.0;
    chan.ProbePair[c] = 0;
    chan.BearingClearance[c] = 0.0;
    chan.RotationDir[c] = 0;
    chan.Integration[c] = 0;
    chan.IntegrationChain[c] = 0;
    chan.OverallChangePct[c] = 5.0f;
    chan.OverallChangeOn[c] = true;
}

std::string defaultChannelName(char type, int c) {
    const std::string n = std::to_string(c);
    switch (type) {
    case 'A':
        return "Acceleration " + n;
    case 'V':
        return "Velocity " + n;
    case 'X':
        return "X Probe " + n;
    case 'Y':
        return "Y Probe " + n;
    case 'Z':
        return "Z Probe " + n;
    case 'S':
        return "Static " + n;
    case 'K':
        return "Tach Ref " + n;
    case 'M':
        return "Microphone " + n;
    default:
        return "Unused " + n;
    }
}

void checkChannel(int c) {
    // Channel arrays are used from index 1, so 0 is refused as well as numbers above kChannels.
    // Throwing here keeps a bad number from reaching the array accesses that follow in the
    // callers.
    if (c < 1 || c > kChannels)
        throw std::out_of_range("channel " + std::to_string(c) + " outside 1.." + std::to_string(kChannels));
}

// Parts of a unit chain "accel->velocity->displacement"; the last part keeps its trailing spaces.
struct ChainParts {
    std::string velocity;
    std::string displacement;
};

// Cuts the chain at its arrows and drops the acceleration part: "g's->ips->mils " gives "ips" and
// "mils ". With one arrow only the velocity is filled, and with none both parts stay empty.
ChainParts splitChain(const std::string& chain) {
    ChainParts parts;
    const auto first = chain.find("->");
    if (first == std::string::npos)
        return parts;
    // The search resumes two characters on, past the first arrow, or it would find the same arrow
    // again.
    const auto second = chain.find("->", first + 2);
    if (second == std::string::npos) {
        parts.velocity = chain.substr(first + 2);
        return parts;
    }
    parts.velocity = chain.substr(first + 2, second - first - 2);
    parts.displacement = chain.substr(second + 2);
    return parts;
}

} // namespace

void applyChannelTypeDefaults(ChannelConfig& chan, int c, char type) {
    checkChannel(c);
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF. A lower-case 'x' gets the X defaults; a letter without a case below is stored as
    // given, named "Unused", and keeps the common defaults.
    type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    chan.ChannelType[c] = std::string(1, type);
    chan.ChannelName[c] = defaultChannelName(type, c);
    // The common values must come before the switch, which overrides only what differs by type.
    // They also clear what an earlier type left behind: a channel changed from X to A gets
    // GapRefVolts 0 again instead of -9.
    applyCommonDefaults(chan, c);
    switch (type) {
    case 'V':
        chan.Units[c] = "IPS";
        chan.EuPerVolt[c] = 10.0;
        chan.RangeMax[c] = 10.0;
        break;
    case 'K':
        chan.Units[c] = "RPM";
        chan.EuPerVolt[c] = 1.0;
        chan.RangeMax[c] = 5000.0;
        chan.PulsesPerRev[c] = 1.0f;
        break;
    case 'S':
        chan.Units[c] = "deg F";
        chan.EuPerVolt[c] = 100.0;
        chan.RangeMax[c] = 400.0;
        break;
    case 'M':
        chan.Units[c] = "dB";
        chan.EuPerVolt[c] = 40.0;
        chan.RangeMax[c] = 100.0;
        break;
    case 'X':
    case 'Y':
    case 'Z':
        chan.Units[c] = "mils";
        chan.EuPerVolt[c] = 5.0;
        chan.RangeMax[c] = 5.0;
        chan.GapRefVolts[c] = -9.0;
        chan.BearingClearance[c] = 5.0;
        // X and Y probes default to positions 90 degrees apart, 45 and 315; Z has no such partner
        // and stays at 0.
        chan.Angle[c] = type == 'X' ? 45.0 : type == 'Y' ? 315.0 : 0.0;
        break;
    default:
        break;
    }
}

void pairProbes(ConfigSet& set) {
    std::vector<int> xs;
    std::vector<int> ys;
    for (int c = 1; c <= kChannels; ++c) {
        // All partners are cleared in this pass, before the linking loop, because that loop writes
        // to both channels of a pair and a later clear would wipe links already made.
        set.chan.ProbePair[c] = 0;
        const char t = set.chan.type(c);
        if (t == 'X')
            xs.push_back(c);
        else if (t == 'Y')
            ys.push_back(c);
    }
    // Stops at the shorter list. With X on channels 1 and 3 and Y on channel 2, channels 1 and 2
    // point at each other, channel 3 keeps partner 0, and ProbePairCount becomes 2.
    for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) {
        set.chan.ProbePair[xs[k]] = static_cast<int16_t>(ys[k]);
        set.chan.ProbePair[ys[k]] = static_cast<int16_t>(xs[k]);
    }
    set.acq.ProbePairCount = static_cast<int16_t>(std::max(xs.size(), ys.size()));
}

ConfigSet templateConfigSet() {
    ConfigSet set;
    set.acq = templateAcqConfig();
    for (int c = 1; c <= kChannels; ++c)
        applyChannelTypeDefaults(set.chan, c, c == kChannels ? 'K' : 'A');
    pairProbes(set);
    return set;
}

std::array<std::string, 11> gaugeBinNames(int tachCount, double analysisFreq) {
    std::array<std::string, 11> names;
    names[1] = "Overall";
    names[2] = "DC Gap V";
    names[3] = "1x Amplitude";
    names[4] = "1x Phase";
    // Bins 5 and up are named by shaft order when a tach gives the running speed, otherwise by
    // fixed frequency bands.
    if (tachCount > 0) {
        static const std::array<const char*, 6> orders = {"1/2 Order", "2nd Order", "3rd Order",
                                                          "4th Order", "5th Order", "6th Order"};
        for (int b = 5; b <= kBins; ++b)
            names[b] = orders[b - 5];
    } else {
        // Six equal bands cover 0 to the analysis frequency. At 3000 Hz, w is 500, so bin 5 is "0
        // - 500 Hz" and bin 10 is "2500 - 3000 Hz".
        const double w = analysisFreq / 6.0;
        for (int b = 5; b <= kBins; ++b)
            names[b] =
                formatNumber((b - 5) * w, "####0") + " - " + formatNumber((b - 4) * w, "####0") + " Hz";
    }
    return names;
}

std::string shownBandName(const LimitTable& table, const std::array<std::string, kBins + 1>& binNames,
                          int channel, int bin, int tach) {
    // Tach 0: an alarm of a project without a tach reference.
    if (channel < 1 || channel > kChannels || bin < 1 || bin > kBins || tach < 0 || tach > kMaxTachs)
        return {};
    // Works on a copy, so trimming never alters the table. A name made only of spaces trims to
    // nothing and counts as unnamed.
    std::string name = table.bandName(channel, bin, tach);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name.empty() ? binNames[static_cast<std::size_t>(bin)] : name;
}

std::string shownBandName(const Station& station, int channel, int bin, int tach) {
    return shownBandName(station.limits.table, station.gBinName, channel, bin, tach);
}

std::string shownBinName(const Station& station, int bin, int tach) {
    if (bin < 1 || bin > kBins)
        return {};
    const std::string& binName = station.gBinName[static_cast<std::size_t>(bin)];
    // Empty means no name has been collected yet. The first used channel sets it and the first
    // different name ends the search with the bin's own name. That name is also the result when
    // all channels are unused or the tach is out of range.
    std::string shared;
    for (int c = 1; c <= kChannels; ++c) {
        if (station.gConfig.chan.type(c) == 'U')
            continue;
        const std::string name = shownBandName(station, c, bin, tach);
        if (!shared.empty() && name != shared)
            return binName;
        shared = name;
    }
    return shared.empty() ? binName : shared;
}

// Run this again after a change of channel types or analysis frequency, since the tach list and
// bin names are not updated by themselves. It also edits gConfig in place where it normalises
// negative flags.
void InitTachs(Station& st) {
    ChannelConfig& chan = st.gConfig.chan;
    st.gTachCount = 0;
    st.gTachChannel.fill(0);
    for (int c = 1; c <= kChannels; ++c) {
        if (chan.TrigDirection[c] < 0)
            chan.TrigDirection[c] = 1;
        if (chan.RotationDir[c] < 0)
            chan.RotationDir[c] = 1;
        // Tach slots count from 1 in channel order. Once kMaxTachs slots are taken, a further K
        // channel keeps its type but gets no slot.
        if (chan.type(c) == 'K' && st.gTachCount < kMaxTachs) {
            ++st.gTachCount;
            st.gTachChannel[st.gTachCount] = static_cast<int16_t>(c);
        }
    }
    // Must follow the loop, because the final tach count decides between order names and frequency
    // names.
    st.gBinName = gaugeBinNames(st.gTachCount, st.gConfig.acq.AnalysisFreq);
}

void DeriveTriggers(Station& st) {
    const AcqConfig& acq = st.gConfig.acq;

    // Stays 0 when the channels are all static, unused or tach, so 0 means there is no vibration
    // channel.
    st.gFirstVibChannel = 0;
    for (int c = 1; c <= kChannels; ++c) {
        const char t = st.gConfig.chan.type(c);
        if (t != 'S' && t != 'U' && t != 'K') {
            st.gFirstVibChannel = static_cast<int16_t>(c);
            break;
        }
    }

    // Converts the interval to seconds: a DeltaTime of 2 with units 2 (hours) gives 7200.
    switch (acq.DeltaTimeUnits) {
    case 1:
        st.gDeltaTimeSecs = acq.DeltaTime * 60.0f;
        break;
    case 2:
        st.gDeltaTimeSecs = acq.DeltaTime * 3600.0f;
        break;
    case 3:
        st.gDeltaTimeSecs = acq.DeltaTime * 86400.0f;
        break;
    default:
        st.gDeltaTimeSecs = acq.DeltaTime;
        break; // seconds, or the trigger is off
    }

    // Units 1 are Hz, so a change of 2 becomes 120 RPM.
    switch (acq.DeltaSpeedUnits) {
    case 1:
        st.gDeltaSpeedRpm = acq.DeltaSpeed * 60.0f;
        break;
    // Speeds are compared in RPM, so a change given in thousands of cycles per minute is scaled to
    // RPM like the Hz case: 1 kCPM = 1000 RPM.
    case 2:
        st.gDeltaSpeedRpm = acq.DeltaSpeed * 1000.0f;
        break;
    default:
        st.gDeltaSpeedRpm = acq.DeltaSpeed;
        break; // RPM, or the trigger is off
    }
}

void SetDefaultBands(LimitTable& table, int tachCount, double analysisFreq) {
    struct Edges {
        float low;
        float high;
    };
    static const std::array<Edges, 6> orderBands = {Edges{0.4f, 0.6f}, Edges{1.8f, 2.2f}, Edges{2.8f, 3.2f},
                                                    Edges{3.8f, 4.2f}, Edges{4.8f, 5.2f}, Edges{5.8f, 6.2f}};
    const double w = analysisFreq / 6.0;

    for (int t = 1; t <= kMaxTachs; ++t) {
        for (int c = 1; c <= kChannels; ++c) {
            for (int b = 1; b <= kBins; ++b) {
                const std::size_t i = LimitTable::cell(c, b, t);
                // A defined cell is kept unless it is in orders (units 0) and there is no tach to
                // relate orders to; that cell is rewritten in Hz. A cell already defined in Hz is
                // kept even when a tach is present, so running this again does not overwrite
                // edited Hz bands.
                if (table.BandDefined[i] && (table.BandUnits[i] != 0 || tachCount > 0))
                    continue;
                table.BandDefined[i] = true;
                table.BandMeasure[i] = 0;
                // Units 0 are orders, multiples of running speed, and units 1 are Hz. They must
                // match the kind of edges written below.
                table.BandUnits[i] = tachCount > 0 ? 0 : 1;
                if (b < 5)
                    continue; // bins 1..4 are fixed measures without band edges
                if (tachCount > 0) {
                    table.BandLow[i] = orderBands[static_cast<std::size_t>(b - 5)].low;
                    table.BandHigh[i] = orderBands[static_cast<std::size_t>(b - 5)].high;
                } else {
                    // Same split as in gaugeBinNames, so a default band covers what its label
                    // says: at 3000 Hz, bin 6 runs from 500 to 1000.
                    table.BandLow[i] = static_cast<float>((b - 5) * w);
                    table.BandHigh[i] = static_cast<float>((b - 4) * w);
                }
            }
        }
    }
}

int32_t trendBlocks(int32_t trendMinutes, double analysisFreq, int32_t blockSize) {
    // Guards the division below; a block size of zero or less yields no trend blocks.
    if (blockSize <= 0)
        return 0;
    // For 10 minutes at 2000 Hz and blocks of 2048 samples: 600 s x 5120 samples per second / 2048
    // = 1500 blocks.
    return static_cast<int32_t>(std::llround(trendMinutes * 60.0 * kSampleRatio * analysisFreq / blockSize));
}

std::string IntegratedUnits(const ConfigSet& set, int channel, int mode, const ConfigSet& fallback) {
    checkChannel(channel);
    std::string start = set.chan.Units[channel];
    if (start.empty())
        start = fallback.chan.Units[channel];
    // Modes 3 and 4 show the channel's own units whatever its integration setting.
    if (mode == 3 || mode == 4)
        return start;

    // The index comes from stored configuration, so it is checked before use; one outside the
    // table falls back to the unintegrated units.
    const int chainIndex = set.chan.IntegrationChain[channel];
    if (chainIndex < 0 || chainIndex >= static_cast<int>(kUnitChain.size()))
        return start;
    const ChainParts parts = splitChain(kUnitChain[static_cast<std::size_t>(chainIndex)]);

    const char type = set.chan.type(channel);
    const int integration = set.chan.Integration[channel];
    // With chain 0, an acceleration channel shows "ips~" after one integration and "mils ~~" after
    // two; the space is the chain's padding. Types other than A and V keep their own units even if
    // Integration is set.
    if (type == 'A' && integration == 1)
        return parts.velocity + "~";
    if (type == 'A' && integration == 2)
        return parts.displacement + "~~";
    // Velocity integrates once, to displacement: a V channel set to double integration is processed
    // as single integration, so it shows the same units.
    if (type == 'V' && (integration == 1 || integration == 2))
        return parts.displacement + "~";
    return start;
}

std::string binValueUnits(const ConfigSet& config, int channel, int bin) {
    constexpr int dcGapBin = 2;
    constexpr int phaseBin = 4;
    // Gap and phase units do not depend on the channel, so these bins return before the channel
    // number is checked. The other bins throw for a channel outside the table.
    if (bin == dcGapBin)
        return "Vdc";
    if (bin == phaseBin)
        return "Deg";
    // The configuration serves as its own fallback, so an empty Units text stays empty unless
    // integration replaces it.
    return IntegratedUnits(config, channel, 0, config);
}

} // namespace varnek
