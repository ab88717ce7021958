/*
 * Turns a raw block of voltages, one row per channel, into averaged gauge values, line spectra and
 * alarm triggers. configure() has to size the buffers and the LiveResults before processBlock()
 * accepts them. Each block passes the tach stage first, then every used channel in turn: DC
 * removal, transform, one overall figure, and averaging into each gauge set with its 1X vector and
 * bands. The channels share x, lineAmp and the transform's input, so one channel must be finished
 * before the next begins. The check for implausible values and the limit check come last, on the
 * updated averages.
 */
#include "acquisition/BlockProcessor.h"

#include "acquisition/GaugeUpdate.h"
#include "acquisition/ImplausibleValues.h"
#include "acquisition/LineNumbers.h"
#include "acquisition/OneXVector.h"
#include "acquisition/PowerSpectrum.h"
#include "acquisition/SamplePasses.h"
#include "acquisition/ScaleFactors.h"
#include "acquisition/SignalWindow.h"
#include "acquisition/SpectralLines.h"
#include "acquisition/TachProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace varnek {

namespace {

// Bins 1 to 4 hold the overall, the mean, the 1X amplitude and the 1X phase; the configurable
// bands start after them.
constexpr int kFirstBandBin = 5;

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

struct BlockProcessor::Impl {
    int blockSize = 0;
    int lineCount = 0;
    bool configured = false;

    SignalWindow window;
    std::unique_ptr<PowerSpectrum> fft;
    TachProcessor tach;

    // Work buffers, sized in configure and never grown per block.
    std::vector<float> x;                             // samples minus DC reference, volts
    std::vector<float> lineAmp;                       // A of lines 1..lineCount (index 0 unused)
    std::vector<std::complex<float>> channelSpectrum; // transform of x for the cross phase
    // Laid end to end, elementCount() entries per tach, so tach t starts at (t - 1) x
    // elementCount().
    std::vector<std::complex<float>> tachSpectra;     // transform of each tach buffer
    // Good for one block, whereas channelSpectrumReady is good for one channel only. Both must be
    // cleared when their source samples change, or phaseAt() would use an old transform.
    std::array<bool, kMaxTachs> tachSpectrumReady{};
    bool channelSpectrumReady = false;

    /// What one channel's block yields before it is averaged into the gauge sets.
    struct ChannelBlock {
        int c = 0;
        char type = 'U';
        int integration = 0;
        int cutoffLine = 1;
        double euPerVolt = 1.0;
        double scale = 1.0;
        double mean = 0.0;
        double overall = 0.0;
    };

    LineScaling lineScaling(const ChannelBlock& ch, const LiveResults& live) const {
        return {ch.type == 'M', ch.scale, ch.euPerVolt, ch.integration, live.deltaF};
    }

    // Channels count from 1 and lie one after another: with 1024 samples per block, channel 3
    // starts at sample 2048.
    std::span<const float> row(std::span<const float> raw, int c) const {
        return raw.subspan(ix(c - 1) * ix(blockSize), ix(blockSize));
    }

    /// Cross-spectrum phase (tach minus channel) of element k, in degrees as shown.
    double phaseAt(const Station& st, const ChannelBlock& ch, int t, int k) {
        const std::size_t elements = ix(fft->elementCount());
        // The transforms for the phase are made on first demand and then reused, because several
        // gauge sets and bands may ask for the same channel or tach. They are separate from the
        // windowed transform behind lineAmp.
        if (!channelSpectrumReady) {
            fft->transform(x, channelSpectrum);
            channelSpectrumReady = true;
        }
        const auto ti = ix(t - 1);
        std::complex<float>* tachSpectrum = tachSpectra.data() + ti * elements;
        if (!tachSpectrumReady[ti]) {
            fft->transform(tach.buffer(t), std::span<std::complex<float>>(tachSpectrum, elements));
            tachSpectrumReady[ti] = true;
        }
        const int tachChannel = st.gTachChannel[ix(t)];
        // The sign of the trigger level is that of the channel the tach is wired to, not of the
        // channel being measured.
        const bool negativeTrigger = st.gConfig.chan.TrigVolts[ix(tachChannel)] < 0.0;
        const double radians = PowerSpectrum::crossPhaseOf(channelSpectrum[ix(k)], tachSpectrum[ix(k)]);
        return shownPhaseDegrees(radians, negativeTrigger, ch.integration);
    }

    void processChannel(Station& st, std::span<const float> raw, int c, int n, LiveResults& live);
    double spectralLines(const ChannelBlock& ch, bool wantSpectrum, LiveResults& live);
    void averageIntoSet(Station& st, const ChannelBlock& ch, int t, int n, LiveResults& live);
    void oneX(Station& st, const ChannelBlock& ch, int t, int n, GaugeSet& g, const LiveResults& live);
    void bands(Station& st, const ChannelBlock& ch, int t, int n, GaugeSet& g, const LiveResults& live);
    double bandValue(Station& st, const ChannelBlock& ch, int t, int lo, int hi, int measure,
                     const LiveResults& live);
};

BlockProcessor::BlockProcessor(Station& station) : st_(station), impl_(std::make_unique<Impl>()) {}

BlockProcessor::~BlockProcessor() = default;

// Sizes and zeroes the waveforms and spectra. processBlock() compares these sizes with its own, so
// results laid out for another block size are refused.
void BlockProcessor::layOut(const AcqConfig& acq, LiveResults& live) {
    live.blockSize = acq.BlockSize;
    live.lineCount = lineCountOf(acq.BlockSize);
    live.deltaF = static_cast<float>(lineSpacing(acq.AnalysisFreq, live.lineCount));
    const std::size_t samples = ix(kChannels) * ix(live.blockSize);
    live.TimeBlock.assign(samples, 0.0f);
    live.DisplayTimeBlock.assign(samples, 0.0f);
    live.LiveSpectrum.assign(ix(kChannels) * ix(live.lineCount), 0.0f);
}

void BlockProcessor::configure(LiveResults& live) {
    const AcqConfig& acq = st_.gConfig.acq;
    // All settings are checked before anything is changed, so a rejected configuration leaves the
    // former one working.
    if (acq.BlockSize < 16 || acq.BlockSize % 2 != 0) {
        throw std::invalid_argument("block size must be an even number of at least 16 samples");
    }
    if (!(acq.AnalysisFreq > 0.0)) {
        throw std::invalid_argument("analysis frequency must be positive");
    }
    if (st_.gTachCount < 0 || st_.gTachCount > kMaxTachs) {
        throw std::invalid_argument("tach count out of range");
    }
    Impl& im = *impl_;
    // Stays false until the last buffer is sized; if an allocation throws on the way,
    // processBlock() refuses to run instead of using buffers of mixed sizes.
    im.configured = false;
    im.blockSize = acq.BlockSize;
    im.lineCount = lineCountOf(im.blockSize);

    layOut(acq, live);
    computeScaleFactors(st_.gConfig, live);

    im.window.configure(windowKindOf(acq.FftWindow), im.blockSize);
    // The transform depends on the block size alone, so it is kept when only other settings have
    // changed.
    if (!im.fft || im.fft->blockSize() != im.blockSize) {
        im.fft = std::make_unique<PowerSpectrum>(im.blockSize);
    }
    im.tach.configure(im.blockSize, st_.gTachCount);

    const std::size_t elements = ix(im.fft->elementCount());
    im.x.assign(ix(im.blockSize), 0.0f);
    // One element more than there are lines, since lines are counted from 1.
    im.lineAmp.assign(ix(im.lineCount) + 1, 0.0f);
    im.channelSpectrum.assign(elements, {});
    im.tachSpectra.assign(elements * ix(im.tach.bufferCount()), {});
    im.configured = true;
}

void BlockProcessor::processBlock(std::span<const float> rawBlock, int avgCount, LiveResults& live) {
    Impl& im = *impl_;
    const std::size_t samples = ix(kChannels) * ix(im.blockSize);
    if (!im.configured || live.blockSize != im.blockSize || live.TimeBlock.size() != samples ||
        live.DisplayTimeBlock.size() != samples ||
        live.LiveSpectrum.size() != ix(kChannels) * ix(im.lineCount)) {
        throw std::logic_error("block processing is not configured for these results");
    }
    // A longer block is accepted and its tail ignored; with 1024 samples per channel, 8192 values
    // are needed.
    if (rawBlock.size() < samples) {
        throw std::invalid_argument("raw block shorter than 8 channels of BlockSize samples");
    }
    // The window follows a changed window setting without a restart (same size: no allocation).
    const WindowKind kind = windowKindOf(st_.gConfig.acq.FftWindow);
    if (kind != im.window.kind()) {
        im.window.configure(kind, im.blockSize);
    }

    // Runs before the channels because their phases are taken against the tach buffers of this
    // same block.
    im.tach.process(st_, rawBlock, avgCount, live);
    // The tach buffers now belong to a new block, so transforms kept from the previous one no
    // longer match them.
    im.tachSpectrumReady.fill(false);

    for (int c = 1; c <= kChannels; ++c) {
        if (st_.gConfig.chan.type(c) != 'U') {
            im.processChannel(st_, rawBlock, c, avgCount, live);
        }
    }

    // Cleared only after the loop, so that every used channel sees the same request and it holds
    // for exactly one block.
    live.dcCaptureRequest = false;
    live.displaySnapshotRequest = false;

    // Implausible values on several channels point at a front end that lost its settings. Unused
    // channels are left out: their values are whatever an earlier configuration left there.
    int implausible = 0;
    // Counts pairs of gauge set and channel, so one bad channel counts once for each set in which
    // its averaged overall is implausible.
    for (int t = 1; t <= st_.gaugeSetCount(); ++t) {
        const GaugeSet& g = live.gauges[ix(t - 1)];
        for (int c = 1; c <= kChannels; ++c) {
            if (isImplausibleOverall(st_.gConfig.chan, c, g.value.at(c, 1))) {
                ++implausible;
            }
        }
    }
    // The flag is only raised here, never lowered, and exactly kImplausiblePairLimit pairs do not
    // yet raise it.
    if (implausible > kImplausiblePairLimit) {
        live.restartRequested = true;
    }

    // Values suspected of coming from a misconfigured front end must not trip alarms, so a pending
    // restart also holds back the limit check and the primed flag.
    if (st_.gLimitCheckOn && !live.restartRequested) {
        if (limitCheck_) {
            limitCheck_(live);
        }
        st_.gLimitsPrimed = true;
    }
}

// Takes one channel from raw volts to its gauge values. Tach channels leave early and never reach
// the gauge sets.
void BlockProcessor::Impl::processChannel(Station& st, std::span<const float> raw, int c, int n,
                                          LiveResults& live) {
    const ConfigSet& cfg = st.gConfig;
    const ChannelConfig& chan = cfg.chan;
    ChannelBlock ch;
    ch.c = c;
    ch.type = chan.type(c);
    ch.integration = effectiveIntegration(chan, c);
    ch.euPerVolt = chan.EuPerVolt[ix(c)];
    ch.scale = live.spectralScale[ix(c)];
    // Integration divides by frequency and so lifts the lowest lines, which is why each degree of
    // integration has its own low cut.
    const double cutoffHz = ch.integration == 0   ? cfg.acq.LowCutNone
                            : ch.integration == 1 ? cfg.acq.LowCutSingle
                                                  : cfg.acq.LowCutDouble;
    ch.cutoffLine = cutoffLineOf(cutoffHz, cfg.acq.AnalysisFreq, lineCount);
    // x is about to be overwritten with this channel's samples, so the transform of the previous
    // channel must not be reused.
    channelSpectrumReady = false;

    const std::span<const float> samples = row(raw, c);
    ch.mean = sampleMean(samples);
    // The new reference is taken before removeDc() runs, so the capture already applies to this
    // block.
    if (live.dcCaptureRequest) {
        live.dcReference[ix(c)] = static_cast<float>(ch.mean);
    }

    // Time waveform in EU and its extremes, and in the same pass the windowed block for the spectrum
    // (a tach's spectrum feeds nothing but the live plot).
    const bool isTach = ch.type == 'K';
    const bool wantLines = !isTach || live.liveSpectrumWanted;
    const double fullScaleEu = chan.FullScaleVolts[ix(c)] * ch.euPerVolt;
    float* timeRow = live.timeRow(c);
    // One pass fills x, the time row and the transform's input. Empty spans stand for the last of
    // these when no spectrum is wanted.
    const TimeExtremes extremes = removeDc(samples, live.dcReference[ix(c)], ch.euPerVolt, fullScaleEu, x,
                                           std::span<float>(timeRow, ix(blockSize)),
                                           wantLines ? window.weights() : std::span<const float>(),
                                           wantLines ? fft->input() : std::span<float>());
    const double maxV = extremes.maxV;
    const double minV = extremes.minV;
    if (live.displaySnapshotRequest) {
        std::copy_n(timeRow, blockSize, live.DisplayTimeBlock.data() + ix(c - 1) * ix(blockSize));
    }

    if (!wantLines) {
        return;
    }
    // Relies on removeDc() having just filled the transform's input, and fills lineAmp, which the
    // 1X and band steps below read.
    const double spectralOverall = spectralLines(ch, live.liveSpectrumWanted, live);
    if (isTach) {
        return;
    }

    const double span = chan.RangeMax[ix(c)] - chan.RangeMin[ix(c)];
    // A waveform between +3 and -1 gives 4 for X, Y and Z, 2 for V without integration, and 2 /
    // 1.414 = 1.41 for A without integration, which for a sine is its RMS value.
    switch (ch.type) {
    case 'X':
    case 'Y':
    case 'Z':
        ch.overall = std::abs(maxV - minV); // peak to peak
        break;
    case 'V':
        // Peak; with integration (double counts as single: velocity integrates once) the spectral overall.
        ch.overall = ch.integration == 0 ? std::abs(maxV - minV) / 2.0 : spectralOverall;
        break;
    case 'A':
        ch.overall =
            ch.integration == 0 ? std::abs(maxV - minV) / 2.0 / std::numbers::sqrt2 : spectralOverall;
        break;
    case 'S': {
        // Uses the plain mean of the samples, not the one relative to the DC reference, because
        // here the steady level is the measurement.
        ch.overall = ch.mean * ch.euPerVolt + chan.OffsetEU[ix(c)];
        if (ch.overall < chan.RangeMin[ix(c)] || ch.overall > chan.RangeMax[ix(c)]) {
            // Values beyond either end are treated alike: on a range of 0 to 200, a reading of 240
            // is replaced by -4.
            ch.overall = chan.RangeMin[ix(c)] - span * 0.02; // shows as just below the scale
        }
        break;
    }
    default:
        ch.overall = spectralOverall; // "M" and any other sensor
        break;
    }

    // Overall-change storage trigger against the last stored record (tach reference 1).
    if (chan.OverallChangeOn[ix(c)] && st.gStoreAllowed) {
        const double stored = st.LastStored[0].value.at(c, 1);
        // Compares this block's own overall, before averaging. On a range of 0 to 200 with 10
        // percent, a change of more than 20 in either direction asks for a record.
        if (std::abs(ch.overall - stored) > span * chan.OverallChangePct[ix(c)] / 100.0) {
            st.gStoreNow = true;
        }
    }

    for (int t = 1; t <= st.gaugeSetCount(); ++t) {
        averageIntoSet(st, ch, t, n, live);
    }
}

/// Lines of the windowed block that the DC removal left in the transform's input.
double BlockProcessor::Impl::spectralLines(const ChannelBlock& ch, bool wantSpectrum, LiveResults& live) {
    // Transforms the input in place of a copy handed over, so nothing may write to fft->input()
    // between removeDc() and this call.
    fft->execute();

    const LineScaling scaling = lineScaling(ch, live);
    const std::span<float> spectrumRow(live.LiveSpectrum.data() + ix(ch.c - 1) * ix(lineCount),
                                       ix(lineCount));
    // lineAmp is formed in any case; the plot's row is written only on request and otherwise keeps
    // its last content.
    const double sum = formLinesOf(fft->output(), blockSize, ch.cutoffLine, scaling, lineAmp,
                                   wantSpectrum ? spectrumRow : std::span<float>());
    return spectralOverall(sum, scaling, live.enbw);
}

// The channel figures are the same for each set; what differs is tach t, whose speed decides the
// 1X line, the phase reference and the order bands.
void BlockProcessor::Impl::averageIntoSet(Station& st, const ChannelBlock& ch, int t, int n,
                                          LiveResults& live) {
    GaugeSet& g = live.gauges[ix(t - 1)];
    const double now = st.CurrentIndex.TimeStamp;
    const int c = ch.c;
    setWithPeak(g, c, 1, runningAverage(g.value.at(c, 1), ch.overall, n), now);
    setWithPeak(g, c, 2, runningAverage(g.value.at(c, 2), ch.mean, n), now);

    // Without a speed there is no 1X line, so both values are set to zero at once instead of being
    // averaged down, and setWithPeak() is bypassed.
    if (st.CurrentIndex.Speed[ix(t - 1)] > 0.0f) {
        oneX(st, ch, t, n, g, live);
    } else {
        g.value.at(c, 3) = 0.0f;
        g.value.at(c, 4) = 0.0f;
    }
    bands(st, ch, t, n, g, live);
}

void BlockProcessor::Impl::oneX(Station& st, const ChannelBlock& ch, int t, int n, GaugeSet& g,
                                const LiveResults& live) {
    const int c = ch.c;
    const int oneXLine = st.CurrentIndex.OneXLine[ix(t - 1)];
    PhaseVector added;
    if (ch.cutoffLine < oneXLine && oneXLine <= lineCount) {
        const int k = oneXLine - 1;
        added.amplitude = lineAmp[ix(k + 1)];
        // With a Hanning window a component lying between two lines reads low; the factor corrects
        // for the distance between the true speed and the line.
        if (window.kind() == WindowKind::Hanning) {
            added.amplitude *= hanningScallopFactor(st.CurrentIndex.Speed[ix(t - 1)], k, live.deltaF);
        }
        added.phaseDeg = phaseAt(st, ch, t, k);
    }
    const PhaseVector stored{g.value.at(c, 3), g.value.at(c, 4)};
    // Amplitude and phase are averaged together as a vector because angles wrap: equal vectors at
    // 350 and 10 degrees average to 0 degrees, where their plain mean would be 180.
    const PhaseVector v = vectorAverage(stored, added, n);
    const double now = st.CurrentIndex.TimeStamp;
    setWithPeak(g, c, 3, static_cast<float>(v.amplitude), now);
    setWithPeak(g, c, 4, static_cast<float>(v.phaseDeg), now);
}

void BlockProcessor::Impl::bands(Station& st, const ChannelBlock& ch, int t, int n, GaugeSet& g,
                                 const LiveResults& live) {
    const LimitTable& table = st.limits.table;
    const double analysisFreq = st.gConfig.acq.AnalysisFreq;
    const double speed = st.CurrentIndex.Speed[ix(t - 1)];
    const double now = st.CurrentIndex.TimeStamp;
    // All band results first, then their averages: the averaging does not wait on each band in turn.
    double result[kBins + 1] = {};
    for (int b = kFirstBandBin; b <= kBins; ++b) {
        const std::size_t cell = LimitTable::cell(ch.c, b, t);
        // Orders scale with the running speed; with no speed an order band collapses onto the cutoff.
        const BandLines lines =
            bandLines(table.BandLow[cell], table.BandHigh[cell], table.BandUnits[cell] != 0, speed,
                      analysisFreq, lineCount, ch.cutoffLine);
        result[b] = bandValue(st, ch, t, lines.lo, lines.hi, table.BandMeasure[cell], live);
    }
    for (int b = kFirstBandBin; b <= kBins; ++b) {
        setWithPeak(g, ch.c, b, runningAverage(g.value.at(ch.c, b), result[b], n), now);
    }
}

// Reads lineAmp, so it is valid only for the channel whose lines were formed last.
double BlockProcessor::Impl::bandValue(Station& st, const ChannelBlock& ch, int t, int lo, int hi,
                                       int measure, const LiveResults& live) {
    switch (measure) {
    case BandPeak:
        return bandPeak(lineAmp, lo, hi);
    case BandOverall:
        return bandOverall(lineAmp, lo, hi, lineScaling(ch, live), live.enbw);
    case BandPhase:
        // A phase needs a turning shaft and a line above the cutoff and below the last one.
        // Failing that the result is 0, which is averaged in like any other.
        if (st.CurrentIndex.Speed[ix(t - 1)] > 0.0f && lo < lineCount && ch.cutoffLine < lo) {
            return phaseAt(st, ch, t, lo);
        }
        return 0.0;
    default:
        return 0.0;
    }
}

} // namespace varnek
