#include "acquisition/TachProcessor.h"

#include "acquisition/GaugeUpdate.h"
#include "acquisition/LineNumbers.h"
#include "acquisition/SamplePasses.h"
#include "model/SampleRatio.h"

#include <algorithm>
#include <cmath>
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

/// Pulse detection shared by the live tach pass and stored blocks: a crossing counts once the signal
/// has gone back past rearmFraction x the trigger level and `holdoff` samples have passed. timeRow,
/// when not empty, receives samples x euPerVolt.
SpeedReading detectPulses(std::span<const float> samples, const TachSettings& settings, int holdoff,
                          double rearmFraction, std::span<float> timeRow) {
    SpeedReading r;
    if (samples.empty()) {
        return r;
    }
    // Extremes are kept in pulses per minute from the configured range and scaled per revolution at
    // the end.
    double maxRate = settings.rangeMin;
    double minRate = settings.rangeMax;
    const double trig = settings.trigVolts;
    const double rearm = rearmFraction * trig;
    const double pulsesPerMinuteAtOneSample = 60.0 * kSampleRatio * settings.analysisFreq;
    const bool keepRow = !timeRow.empty();

    bool blocked = true; // a pulse needs the signal back past the re-arm level first
    long count = 1;
    double lastCross = 0.0;
    double sum = 0.0;
    const auto scaled = [&](std::size_t k) {
        const auto v = static_cast<float>(samples[k] * settings.euPerVolt);
        if (keepRow) {
            timeRow[k] = v;
        }
        return v;
    };
    double prev = scaled(0);

    for (std::size_t k = 1; k < samples.size(); ++k) {
        const auto i = static_cast<double>(k + 1); // 1-based sample number
        ++count;
        const double cur = scaled(k);
        const bool beyondTrigger = settings.positiveSlope ? cur > trig : cur < trig;
        if (beyondTrigger && count > holdoff && !blocked) {
            double frac = prev == cur ? 0.0 : std::abs((trig - cur) / (prev - cur));
            if (frac > 1.0) {
                frac = 0.0;
            }
            const double crossing = i - frac;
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
            blocked = true;
            count = 0;
        }
        const bool backPastRearm = settings.positiveSlope ? cur < rearm : cur > rearm;
        if (backPastRearm) {
            blocked = false;
        }
        prev = cur;
    }

    if (r.intervals > 0) {
        r.rpm = sum / r.intervals / settings.pulsesPerRev;
        r.maxRpm = maxRate / settings.pulsesPerRev;
        r.minRpm = minRate / settings.pulsesPerRev;
    }
    return r;
}

} // namespace

SpeedReading measureSpeed(std::span<const float> samples, const TachSettings& settings,
                          std::span<float> timeRow) {
    if (timeRow.size() != samples.size()) {
        throw std::invalid_argument("tach time row and block sizes differ");
    }
    const int holdoff = holdoffSamples(settings.analysisFreq, settings.rangeMax, settings.pulsesPerRev);
    return detectPulses(samples, settings, holdoff, kRearmFraction, timeRow);
}

SpeedReading measureStoredSpeed(std::span<const float> samples, const TachSettings& settings) {
    return detectPulses(samples, settings, 0, 1.0, {});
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
