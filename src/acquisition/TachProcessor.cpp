#include "acquisition/TachProcessor.h"

#include "acquisition/GaugeUpdate.h"
#include "acquisition/LineNumbers.h"
#include "acquisition/SamplePasses.h"
#include "acquisition/VectorClones.h"
#include "model/SampleRatio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace varnek {

namespace {

constexpr double kRearmFraction = 0.9;

enum RpmRangeMode { NotApplied = 0, DataOnly = 1, AlarmsOnly = 2 };
constexpr int kDeltaSpeedUnitsNone = 3;

std::span<const float> channelRow(std::span<const float> rawBlock, int blockSize, int c) {
    return rawBlock.subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(blockSize),
                            static_cast<std::size_t>(blockSize));
}

} // namespace

int holdoffSamples(double analysisFreq, double rangeMax, double pulsesPerRev) {
    const int samplesPerMinute = roundHalfEven(analysisFreq * kSampleRatio * 60.0);
    const int maxPulseRate = roundHalfEven(rangeMax * 4.0 * pulsesPerRev);
    if (maxPulseRate <= 0) {
        return 0;
    }
    return roundHalfEven(static_cast<double>(samplesPerMinute) / maxPulseRate);
}

TachSettings tachSettingsOf(const ConfigSet& set, int c) {
    const auto i = static_cast<std::size_t>(c);
    const ChannelConfig& chan = set.chan;
    TachSettings s;
    s.analysisFreq = set.acq.AnalysisFreq;
    s.trigVolts = chan.TrigVolts[i];
    s.positiveSlope = chan.TrigDirection[i] == 1;
    s.pulsesPerRev = chan.PulsesPerRev[i] == 0.0f ? 1.0 : chan.PulsesPerRev[i];
    s.rangeMin = chan.RangeMin[i];
    s.rangeMax = chan.RangeMax[i];
    s.euPerVolt = chan.EuPerVolt[i];
    return s;
}

namespace {

/// The largest float at or below t: for every float v, v > t exactly when v > floatAtOrBelow(t), so
/// the levels compare in float like the samples.
float floatAtOrBelow(double t) {
    constexpr double largest = std::numeric_limits<float>::max();
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (std::isnan(t)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (t >= largest) {
        return t == static_cast<double>(inf) ? inf : std::numeric_limits<float>::max();
    }
    if (t < -largest) {
        return -inf;
    }
    float f = static_cast<float>(t);
    if (static_cast<double>(f) > t) {
        f = std::nextafter(f, -inf);
    }
    return f;
}

/// The smallest float at or above t: v < t exactly when v < floatAtOrAbove(t).
float floatAtOrAbove(double t) {
    return -floatAtOrBelow(-t);
}

/// Whether a value lies past a level: above it, or below it.
template <bool Above> bool isPast(float v, float level) {
    return Above ? v > level : v < level;
}

/// First index from `from` on whose value lies past `level`; values.size() when there is none. Eight
/// values are tested at once and only the chunk holding the edge is searched one by one, so the
/// search runs vectorised over the stretches between edges however short they are.
template <bool Above> std::size_t firstPast(std::span<const float> values, std::size_t from, float level) {
    constexpr std::size_t kChunk = 8;
    const std::size_t n = values.size();
    for (; from + kChunk <= n; from += kChunk) {
        int count = 0;
#pragma GCC unroll 1
        for (std::size_t j = 0; j < kChunk; ++j) {
            count += isPast<Above>(values[from + j], level) ? 1 : 0;
        }
        if (count != 0) {
            break;
        }
    }
    for (; from < n; ++from) {
        if (isPast<Above>(values[from], level)) {
            return from;
        }
    }
    return n;
}

/// Pulse detection shared by the live tach pass and stored blocks, on the signal in EU: a crossing
/// counts once the signal has gone back past rearmFraction x the trigger level and `holdoff` samples
/// have passed. Instead of stepping a state machine through every sample it searches the edges: the
/// next re-arm at or after the last pulse (from the second sample at the start), then the next sample
/// past the trigger level after both the re-arm and the hold-off.
template <bool Positive>
VARNEK_VECTOR_CLONES SpeedReading detectPulses(std::span<const float> values, const TachSettings& settings,
                                               int holdoff, double rearmFraction) {
    SpeedReading r;
    const std::size_t n = values.size();
    // Extremes are kept in pulses per minute from the configured range and scaled per revolution at
    // the end.
    double maxRate = settings.rangeMin;
    double minRate = settings.rangeMax;
    const double trig = settings.trigVolts;
    const double rearm = rearmFraction * trig;
    // Past the trigger: above it on a positive slope; back past the re-arm level: below that.
    const float trigLevel = Positive ? floatAtOrBelow(trig) : floatAtOrAbove(trig);
    const float rearmLevel = Positive ? floatAtOrAbove(rearm) : floatAtOrBelow(rearm);
    const double pulsesPerMinuteAtOneSample = 60.0 * kSampleRatio * settings.analysisFreq;

    double lastCross = 0.0;
    double sum = 0.0;
    long long lastPulse = -1; // the start counts as a pulse just before the first sample
    std::size_t armFrom = 1;
    while (true) {
        const std::size_t armed = firstPast<!Positive>(values, armFrom, rearmLevel);
        const long long earliest = std::max(static_cast<long long>(armed) + 1, lastPulse + holdoff + 1);
        if (armed >= n || earliest >= static_cast<long long>(n)) {
            break;
        }
        const std::size_t k = firstPast<Positive>(values, static_cast<std::size_t>(earliest), trigLevel);
        if (k >= n) {
            break;
        }
        const double cur = values[k];
        const double prev = values[k - 1];
        double frac = prev == cur ? 0.0 : std::abs((trig - cur) / (prev - cur));
        if (frac > 1.0) {
            frac = 0.0;
        }
        const double crossing = static_cast<double>(k + 1) - frac; // 1-based sample number
        if (lastCross > 0.0) {
            const double period = crossing - lastCross;
            if (period > 0.0) {
                const double rate = pulsesPerMinuteAtOneSample / period;
                sum += rate;
                ++r.intervals;
                if (rate > maxRate) {
                    maxRate = rate;
                }
                if (rate < minRate) {
                    minRate = rate;
                }
            }
        }
        lastCross = crossing;
        lastPulse = static_cast<long long>(k);
        armFrom = k;
    }

    if (r.intervals > 0) {
        r.rpm = sum / r.intervals / settings.pulsesPerRev;
        r.maxRpm = maxRate / settings.pulsesPerRev;
        r.minRpm = minRate / settings.pulsesPerRev;
    }
    return r;
}

SpeedReading detectPulses(std::span<const float> values, const TachSettings& settings, int holdoff,
                          double rearmFraction) {
    return settings.positiveSlope ? detectPulses<true>(values, settings, holdoff, rearmFraction)
                                  : detectPulses<false>(values, settings, holdoff, rearmFraction);
}

/// samples x euPerVolt, stored as float like the time rows.
VARNEK_VECTOR_CLONES void scaleSamples(std::span<const float> samples, double euPerVolt,
                                       std::span<float> values) {
    for (std::size_t k = 0; k < samples.size(); ++k) {
        values[k] = static_cast<float>(samples[k] * euPerVolt);
    }
}

} // namespace

SpeedReading measureSpeed(std::span<const float> samples, const TachSettings& settings,
                          std::span<float> timeRow) {
    if (timeRow.size() != samples.size()) {
        throw std::invalid_argument("tach time row and block sizes differ");
    }
    const int holdoff = holdoffSamples(settings.analysisFreq, settings.rangeMax, settings.pulsesPerRev);
    scaleSamples(samples, settings.euPerVolt, timeRow);
    return detectPulses(timeRow, settings, holdoff, kRearmFraction);
}

SpeedReading measureStoredSpeed(std::span<const float> samples, const TachSettings& settings) {
    if (settings.euPerVolt == 1.0) {
        return detectPulses(samples, settings, 0, 1.0); // x 1 changes no sample
    }
    std::vector<float> values(samples.size());
    scaleSamples(samples, settings.euPerVolt, values);
    return detectPulses(values, settings, 0, 1.0);
}

TachSettings storedTachSettingsOf(const ConfigSet& set, int c) {
    TachSettings s = tachSettingsOf(set, c);
    const auto i = static_cast<std::size_t>(c);
    const float pulses = set.chan.PulsesPerRev[i];
    const int16_t legacy = set.chan.LegacyPulses[i];
    s.pulsesPerRev = pulses > 0.0f ? pulses : (legacy > 0 ? legacy : 1.0);
    s.euPerVolt = 1.0; // stored waveforms are already in engineering units
    return s;
}

void TachProcessor::configure(int blockSize, int tachCount) {
    if (blockSize <= 0) {
        throw std::invalid_argument("block size must be positive");
    }
    blockSize_ = blockSize;
    bufferCount_ = std::max(1, std::min(tachCount, kMaxTachs));
    buffers_.assign(static_cast<std::size_t>(bufferCount_) * static_cast<std::size_t>(blockSize_), 0.0f);
}

std::span<const float> TachProcessor::buffer(int t) const {
    if (t < 1 || t > bufferCount_) {
        throw std::out_of_range("no such tach reference");
    }
    return std::span<const float>(buffers_).subspan(static_cast<std::size_t>(t - 1) * blockSize_,
                                                    static_cast<std::size_t>(blockSize_));
}

void TachProcessor::process(Station& station, std::span<const float> rawBlock, int avgCount,
                            LiveResults& live) {
    if (station.gTachCount <= 0) {
        station.CurrentIndex.Speed[0] = 0.0f;
        station.gStoreAllowed = true;
        station.gAlarmAllowed = true;
        return;
    }
    if (station.gTachCount > bufferCount_ || blockSize_ != live.blockSize ||
        rawBlock.size() < static_cast<std::size_t>(kChannels) * static_cast<std::size_t>(blockSize_)) {
        throw std::logic_error("tach pass not configured for this block");
    }
    for (int t = 1; t <= station.gTachCount; ++t) {
        processTach(station, t, rawBlock, avgCount, live);
    }
}

void TachProcessor::processTach(Station& station, int t, std::span<const float> rawBlock, int avgCount,
                                LiveResults& live) {
    const int c = station.gTachChannel[static_cast<std::size_t>(t)];
    if (c < 1 || c > kChannels) {
        throw std::logic_error("tach reference without a channel");
    }
    const int n = avgCount;
    const int sets = station.gTachCount;
    const double now = station.CurrentIndex.TimeStamp;
    const auto ti = static_cast<std::size_t>(t - 1);
    auto& pulsesPerRev = station.gConfig.chan.PulsesPerRev[static_cast<std::size_t>(c)];
    if (pulsesPerRev == 0.0f) {
        pulsesPerRev = 1.0f;
    }

    const std::span<const float> samples = channelRow(rawBlock, blockSize_, c);
    const std::span<float> buffer(buffers_.data() + ti * static_cast<std::size_t>(blockSize_),
                                  static_cast<std::size_t>(blockSize_));
    std::copy(samples.begin(), samples.end(), buffer.begin());

    // DC level, averaged against this reference's own set and shown in every set.
    GaugeSet& own = live.gauges[ti];
    const float dc = runningAverage(own.value.at(c, 2), sampleMean(buffer), n);
    for (int s = 0; s < sets; ++s) {
        setWithPeak(live.gauges[static_cast<std::size_t>(s)], c, 2, dc, now);
    }

    HistoryIndex& index = station.CurrentIndex;
    index.OneXLine[ti] = 0;
    const SpeedReading reading =
        measureSpeed(buffer, tachSettingsOf(station.gConfig, c),
                     std::span<float>(live.timeRow(c), static_cast<std::size_t>(blockSize_)));
    index.SpeedMax[ti] = static_cast<float>(reading.maxRpm);
    index.SpeedMin[ti] = static_cast<float>(reading.minRpm);

    const float rpm = runningAverage(own.value.at(c, 1), reading.rpm, n);
    setWithPeak(own, c, 1, rpm, now);
    index.Speed[ti] = rpm;
    for (int s = 0; s < sets; ++s) {
        setWithPeak(live.gauges[static_cast<std::size_t>(s)], c, 1, rpm, now);
    }

    const int oneX = roundHalfEven(static_cast<double>(rpm) / 60.0 / live.deltaF + 1.0);
    index.OneXLine[ti] = static_cast<int16_t>(oneX > live.lineCount || oneX < 0 ? 0 : oneX);

    // Speed-range permissions: only ever set within a block, so one tach in range suffices.
    const AcqConfig& acq = station.gConfig.acq;
    const bool inRange = acq.SpeedRangeLow <= rpm && rpm <= acq.SpeedRangeHigh;
    const int mode = acq.RpmRangeApplies;
    if (mode == NotApplied || mode == AlarmsOnly || inRange) {
        station.gStoreAllowed = true;
    }
    if (mode == NotApplied || mode == DataOnly || inRange) {
        station.gAlarmAllowed = true;
    }

    // Speed change since the last stored record; independent of the storage permission.
    const float change = std::abs(rpm - station.LastStored[ti].value.at(c, 1));
    if (change > station.gDeltaSpeedRpm && acq.DeltaSpeedUnits < kDeltaSpeedUnitsNone) {
        station.gStoreNow = true;
    }
}

} // namespace varnek
