#include "acquisition/MachineModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace varnek {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kReferencePascal = 0.00002; // 0 dB sound pressure
// The shaft's first tach pulse comes this many turns after the start, so that blocks whose length is a
// whole number of turns do not begin on a pulse edge (where the tach would miss that pulse).
constexpr double kFirstPulseTurns = 0.3;

/// Gaussian noise from a generator keyed by seed, block and channel, so that a block's noise is the same
/// however the blocks were polled.
class BlockNoise {
public:
    BlockNoise(uint64_t seed, uint64_t blockKey, int channel) {
        std::seed_seq key{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                          static_cast<uint32_t>(blockKey), static_cast<uint32_t>(blockKey >> 32),
                          static_cast<uint32_t>(channel)};
        rng_.seed(key);
    }

    /// A standard normal value (Box-Muller on the generator's raw output, the same on every platform).
    double next() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double u1 = uniform();
        const double u2 = uniform();
        const double radius = std::sqrt(-2.0 * std::log(u1));
        spare_ = radius * std::sin(kTwoPi * u2);
        hasSpare_ = true;
        return radius * std::cos(kTwoPi * u2);
    }

private:
    double uniform() { return (static_cast<double>(rng_() >> 11) + 0.5) * 0x1.0p-53; } // (0, 1)

    std::mt19937_64 rng_;
    bool hasSpare_ = false;
    double spare_ = 0.0;
};

double positiveOr(double value, double fallback) {
    return value > 0.0 ? value : fallback;
}

/// Engineering units per volt, with 0 taken as 1 so that a half-made configuration still gives signals.
double euPerVolt(const ChannelConfig& chan, int c) {
    return chan.EuPerVolt[c] != 0.0 ? chan.EuPerVolt[c] : 1.0;
}

/// The scale of a channel's vibration levels: RangeMax, or 1 when the range is not set.
double rangeScale(const ChannelConfig& chan, int c) {
    return positiveOr(chan.RangeMax[c], 1.0);
}

/// Peak of a sine whose gauge reading equals one engineering unit: accelerometers read RMS, velocity
/// pickups peak and displacement probes peak to peak.
double peakPerReading(char type) {
    switch (type) {
    case 'A':
        return std::numbers::sqrt2;
    case 'V':
        return 1.0;
    default:
        return 0.5;
    }
}

/// Share of the bearing tone each kind of sensor picks up: it lives at high frequency, where
/// accelerometers see it best and displacement probes hardly at all.
double bearingWeight(char type) {
    switch (type) {
    case 'A':
        return 1.0;
    case 'V':
        return 0.4;
    default:
        return 0.1;
    }
}

/// Mounting angle of a probe; a Y probe mounted at its X partner's angle is taken 90 degrees from it,
/// so that a pair left at the same angle still shows an orbit.
double probeAngle(const ChannelConfig& chan, int c) {
    const int pair = chan.ProbePair[c];
    if (chan.type(c) == 'Y' && pair >= 1 && pair <= kChannels && chan.type(pair) == 'X' &&
        chan.Angle[pair] == chan.Angle[c])
        return chan.Angle[pair] - 90.0;
    return chan.Angle[c];
}

} // namespace

// --- SpeedProfile -------------------------------------------------------------------------------------

SpeedProfile::SpeedProfile(const MachineSettings& m) {
    switch (m.profile) {
    case SpeedProfileKind::Steady:
        endRpm_ = m.speedRpm;
        break;
    case SpeedProfileKind::RunUp:
        segments_ = {{m.runupSeconds, m.minRpm, m.maxRpm}};
        endRpm_ = m.maxRpm;
        break;
    case SpeedProfileKind::CoastDown:
        segments_ = {{m.coastdownSeconds, m.maxRpm, m.minRpm}};
        endRpm_ = m.minRpm;
        break;
    case SpeedProfileKind::Cycle:
        segments_ = {{m.runupSeconds, m.minRpm, m.maxRpm},
                     {m.holdSeconds, m.maxRpm, m.maxRpm},
                     {m.coastdownSeconds, m.maxRpm, m.minRpm},
                     {m.holdSeconds, m.minRpm, m.minRpm}};
        endRpm_ = m.minRpm;
        break;
    }
    std::erase_if(segments_, [](const Segment& s) { return !(s.seconds > 0.0); });
    for (const Segment& s : segments_) {
        passSeconds_ += s.seconds;
        passRevolutions_ += (s.fromRpm + s.toRpm) / 2.0 * s.seconds / 60.0;
    }
    repeats_ = m.profile == SpeedProfileKind::Cycle && passSeconds_ > 0.0;
}

double SpeedProfile::rpmAt(double t) const {
    t = std::max(t, 0.0);
    if (repeats_)
        t = std::fmod(t, passSeconds_);
    for (const Segment& s : segments_) {
        if (t < s.seconds)
            return s.fromRpm + (s.toRpm - s.fromRpm) * t / s.seconds;
        t -= s.seconds;
    }
    return endRpm_;
}

double SpeedProfile::revolutionsWithinPass(double t) const {
    double revs = 0.0;
    for (const Segment& s : segments_) {
        if (t < s.seconds)
            return revs + (s.fromRpm * t + (s.toRpm - s.fromRpm) * t * t / (2.0 * s.seconds)) / 60.0;
        revs += (s.fromRpm + s.toRpm) / 2.0 * s.seconds / 60.0;
        t -= s.seconds;
    }
    return revs + endRpm_ * t / 60.0;
}

double SpeedProfile::revolutionsAt(double t) const {
    t = std::max(t, 0.0);
    if (!repeats_)
        return revolutionsWithinPass(t);
    const double passes = std::floor(t / passSeconds_);
    return passes * passRevolutions_ + revolutionsWithinPass(t - passes * passSeconds_);
}

// --- MachineModel -------------------------------------------------------------------------------------

MachineModel::MachineModel(SimulatorSettings settings)
    : settings_(std::move(settings)), speed_(settings_.machine) {}

bool MachineModel::isVibration(char type) {
    return type == 'A' || type == 'V' || type == 'X' || type == 'Y' || type == 'Z';
}

MachineModel::Sample MachineModel::sampleAt(int64_t index, double rate) const {
    const double t = static_cast<double>(index) / rate;
    return {t, speed_.revolutionsAt(t) - kFirstPulseTurns, speed_.rpmAt(t)};
}

const ChannelOverride& MachineModel::overrideFor(int c) const {
    const auto it = settings_.channels.find(c);
    return it == settings_.channels.end() ? noOverride_ : it->second;
}

double MachineModel::speedScale(double rpm) const {
    const double reference = settings_.machine.speedRpm;
    if (reference <= 0.0)
        return 0.0;
    const double r = rpm / reference;
    return std::min(1.0, r * r);
}

std::pair<double, double> MachineModel::oneXResponse(double rpm) const {
    const MachineSettings& m = settings_.machine;
    if (m.criticalRpm <= 0.0)
        return {speedScale(rpm), 0.0};
    const auto response = [&](double speed) {
        const double r = speed / m.criticalRpm;
        const double r2 = r * r;
        return r2 / std::hypot(1.0 - r2, 2.0 * m.damping * r);
    };
    const double reference = response(m.speedRpm > 0.0 ? m.speedRpm : m.maxRpm);
    if (reference <= 0.0)
        return {0.0, 0.0};
    const double r = rpm / m.criticalRpm;
    const double lagDeg = std::atan2(2.0 * m.damping * r, 1.0 - r * r) / kDegree;
    return {response(rpm) / reference, lagDeg};
}

void MachineModel::channelBlock(const ChannelConfig& chan, int c, int64_t firstSample, double rate,
                                uint64_t blockKey, std::span<float> out) const {
    std::fill(out.begin(), out.end(), 0.0f);
    if (!(rate > 0.0) || c < 1 || c > kChannels)
        return;
    const char type = chan.type(c);
    if (isVibration(type))
        vibration(chan, c, firstSample, rate, blockKey, out);
    else if (type == 'K')
        tach(chan, c, firstSample, rate, out);
    else if (type == 'S')
        staticValue(chan, c, firstSample, rate, blockKey, out);
    else if (type == 'M')
        microphone(chan, c, firstSample, rate, blockKey, out);
}

void MachineModel::vibration(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                             std::span<float> out) const {
    const MachineSettings& m = settings_.machine;
    const ChannelOverride& o = overrideFor(c);
    const char type = chan.type(c);
    const double toVolts = 1.0 / euPerVolt(chan, c);
    const double peak = peakPerReading(type) * rangeScale(chan, c) * toVolts; // volts per unit of level
    const double level = o.level.value_or(m.imbalance) * peak;
    const double bearing = o.bearingLevel.value_or(m.bearingLevel) * bearingWeight(type) * peak;
    const double noiseRms = o.noise.value_or(m.noise) * rangeScale(chan, c) * toVolts;
    const double extraLag = o.phaseDeg.value_or(0.0);
    const double nyquist = rate / 2.0;
    const double gap =
        (type == 'X' || type == 'Y' || type == 'Z') ? o.gapVolts.value_or(chan.GapRefVolts[c]) : 0.0;

    // The shaft whirls forward on an ellipse; each sensor sees its projection on its mounting direction.
    const double angle = probeAngle(chan, c) * kDegree;
    const double whirl = chan.RotationDir[c] == 1 ? -1.0 : 1.0; // clockwise turns the other way
    const double cosA = std::cos(angle);
    const double sinA = whirl * m.orbitRatio * std::sin(angle);
    const auto seen = [&](double psi) { return std::cos(psi) * cosA + std::sin(psi) * sinA; };

    BlockNoise noise(m.seed, key, c);
    for (std::size_t j = 0; j < out.size(); ++j) {
        const Sample s = sampleAt(first + static_cast<int64_t>(j), rate);
        const double turn = kTwoPi * s.revolutions;
        const double runHz = s.rpm / 60.0;
        const double scale = speedScale(s.rpm);
        const auto [oneX, lag] = oneXResponse(s.rpm);

        double v = gap + level * oneX * seen(turn - (m.phaseDeg + lag + extraLag) * kDegree);
        for (const Harmonic& h : m.harmonics)
            if (h.order * runHz < nyquist)
                v += level * h.ratio * scale * seen(h.order * turn - (h.phaseDeg + extraLag) * kDegree);

        if (bearing > 0.0) {
            const double toneHz = m.bearingOrder > 0.0 ? m.bearingOrder * runHz : m.bearingDefectHz;
            const double tone =
                m.bearingOrder > 0.0 ? m.bearingOrder * turn : kTwoPi * m.bearingDefectHz * s.seconds;
            const double amplitude = bearing * scale;
            if (toneHz < nyquist)
                v += amplitude * std::cos(tone);
            double side = amplitude;
            for (int k = 1; k <= m.bearingSidebands; ++k) {
                side *= m.sidebandRatio;
                if (toneHz + k * runHz < nyquist)
                    v += side * std::cos(tone + k * turn);
                if (toneHz - k * runHz > 0.0)
                    v += side * std::cos(tone - k * turn);
            }
        }
        if (noiseRms > 0.0)
            v += noiseRms * noise.next();
        out[j] = static_cast<float>(v);
    }
}

void MachineModel::tach(const ChannelConfig& chan, int c, int64_t first, double rate,
                        std::span<float> out) const {
    // Levels in engineering units (the tach is triggered on samples x EuPerVolt): a baseline on the re-arm
    // side of the trigger level and pulses well past it, e.g. 0 V with pulses to -5 V for -1 V falling.
    const double trig = chan.TrigVolts[c];
    const double swing = 4.0 * std::max(std::abs(trig), 1.0);
    const bool rising = chan.TrigDirection[c] != 0;
    const double pulse = rising ? trig + swing : trig - swing;
    const double base = rising ? (trig > 0.0 ? 0.0 : trig - swing) : (trig < 0.0 ? 0.0 : trig + swing);
    const double toVolts = 1.0 / euPerVolt(chan, c);
    const double perRev = chan.PulsesPerRev[c] > 0.0f ? chan.PulsesPerRev[c] : 1.0;

    for (std::size_t j = 0; j < out.size(); ++j) {
        const Sample s = sampleAt(first + static_cast<int64_t>(j), rate);
        const double pulsePos = s.revolutions * perRev;
        const double u = pulsePos - std::floor(pulsePos); // position within the pulse period, 0..1
        // Pulse period fraction per sample. Straight edges of several samples put a crossing between two
        // samples on the edge, so interpolating between them finds it exactly; the pulse lasts a tenth of
        // the period, or longer when the edges need it, but never more than half.
        const double perSample = s.rpm / 60.0 * perRev / rate;
        const double width = std::min(0.5, std::max(0.1, (2.0 * kTachEdgeSamples + 2.0) * perSample));
        const double edge = std::min(kTachEdgeSamples * perSample, width / 2.0);
        double eu = base;
        if (u < width + edge) {
            if (edge > 0.0 && u < edge)
                eu = base + (pulse - base) * u / edge;
            else if (u < width)
                eu = pulse;
            else
                eu = pulse + (base - pulse) * (u - width) / edge;
        }
        out[j] = static_cast<float>(eu * toVolts);
    }
}

void MachineModel::staticValue(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                               std::span<float> out) const {
    const MachineSettings& m = settings_.machine;
    const double span =
        positiveOr(chan.RangeMax[c] - chan.RangeMin[c], positiveOr(std::abs(chan.RangeMax[c]), 1.0));
    const double centre = overrideFor(c).staticValue.value_or(chan.RangeMin[c] + m.staticPosition * span);
    const double toVolts = 1.0 / euPerVolt(chan, c);
    const double drift = m.staticDrift * span;
    const double jitter = 0.002 * span;
    const double startPhase = 1.3 * c; // channels drift out of step with each other
    BlockNoise noise(m.seed, key, c);
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double t = static_cast<double>(first + static_cast<int64_t>(j)) / rate;
        const double value = centre + drift * std::sin(kTwoPi * t / m.staticPeriodSeconds + startPhase) +
                             jitter * noise.next();
        out[j] = static_cast<float>((value - chan.OffsetEU[c]) * toVolts);
    }
}

void MachineModel::microphone(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                              std::span<float> out) const {
    // Half the sound power is broadband, the other half tones at 1x and 2x running speed.
    const MachineSettings& m = settings_.machine;
    const double db = overrideFor(c).soundDb.value_or(m.soundDb);
    const double rmsVolts = kReferencePascal * std::pow(10.0, db / 20.0) / euPerVolt(chan, c);
    const double part = rmsVolts / std::numbers::sqrt2; // noise RMS and the peak of each tone
    const double nyquist = rate / 2.0;
    BlockNoise noise(m.seed, key, c);
    for (std::size_t j = 0; j < out.size(); ++j) {
        const Sample s = sampleAt(first + static_cast<int64_t>(j), rate);
        const double turn = kTwoPi * s.revolutions;
        const double runHz = s.rpm / 60.0;
        double v = part * noise.next();
        if (runHz < nyquist)
            v += part * std::cos(turn);
        if (2.0 * runHz < nyquist)
            v += part * std::cos(2.0 * turn + 1.0);
        out[j] = static_cast<float>(v);
    }
}

void MachineModel::addImplausible(const ChannelConfig& chan, int c, int64_t firstSample, double rate,
                                  std::span<float> out) const {
    if (!(rate > 0.0) || c < 1 || c > kChannels)
        return;
    const double peak = kImplausibleFactor * rangeScale(chan, c) / euPerVolt(chan, c);
    const double hz = rate / 25.6; // a tenth of the analysis frequency
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double t = static_cast<double>(firstSample + static_cast<int64_t>(j)) / rate;
        out[j] = static_cast<float>(out[j] + peak * std::sin(kTwoPi * hz * t));
    }
}

} // namespace varnek
