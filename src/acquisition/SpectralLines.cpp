#include "acquisition/SpectralLines.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/PowerSpectrum.h"
#include "acquisition/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace varnek {

namespace {

constexpr double kMicReference = 0.00002; // 20 micropascal, 0 dB

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

double decibels(double scale, double rms, double euPerVolt) {
    const double level = rms * euPerVolt / kMicReference;
    return level > 0.0 ? scale * std::log(level) : 0.0;
}

namespace {

// Sums of squared amplitudes are kept in interleaved partial sums, line i in lane i % kLanes, so the
// additions do not wait on each other and the result does not depend on how the lines are split up.
constexpr int kLanes = 8;

struct LineSums {
    double lane[kLanes] = {};
    double total() const {
        return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
    }
};

/// Amplitude of a line of power p at frequency f: sqrt(p) x scale, divided by f once per integration.
template <int Integration> double lineAmplitude(double p, double scale, double f) {
    const double a = std::sqrt(p) * scale;
    if constexpr (Integration == 1) {
        return a / f;
    } else if constexpr (Integration == 2) {
        return a / (f * f);
    } else {
        return a;
    }
}

/// Adds the squares of amp[0 .. groups x kLanes) into the lanes, amp[j] into lane j % kLanes.
VARNEK_VECTOR_CLONES void addSquares(const double* amp, int groups, LineSums& sums) {
    double lane[kLanes];
    std::copy_n(sums.lane, kLanes, lane);
    for (int g = 0; g < groups; ++g) {
        const double* group = amp + ix(g) * kLanes;
        for (int l = 0; l < kLanes; ++l) {
            lane[l] += group[l] * group[l];
        }
    }
    std::copy_n(lane, kLanes, sums.lane);
}

/// Lines first..last of a channel other than a microphone; powerOf(i) is the power of line i. The
/// lines go in chunks that start on a lane boundary through plain loops (amplitudes, the stored
/// floats, the sums), each of which the compiler vectorises on its own. Chunk places outside
/// first..last hold 0, which leaves a lane's sum as it is (+0 added to a sum of squares).
template <int Integration, class PowerOfLine>
VARNEK_VECTOR_CLONES void amplitudeLines(int first, int last, PowerOfLine powerOf, const LineScaling& s,
                                         float* lineAmp, LineSums& sums) {
    constexpr int kChunk = 8 * kLanes;
    double amp[kChunk];
    const double scale = s.scale;
    const double deltaF = s.deltaF;
    if (first > last) {
        return;
    }
    for (int base = first - first % kLanes; base <= last; base += kChunk) {
        const int from = std::max(first, base) - base;
        const int to = std::min(last, base + kChunk - 1) - base; // last place of the chunk in use
        const int groups = to / kLanes + 1;
        std::fill(amp, amp + from, 0.0);
        for (int j = from; j <= to; ++j) {
            const int i = base + j;
            amp[j] = lineAmplitude<Integration>(powerOf(i), scale, i * deltaF);
        }
        std::fill(amp + to + 1, amp + groups * kLanes, 0.0);
        for (int j = from; j <= to; ++j) {
            lineAmp[ix(base + j)] = static_cast<float>(amp[j]);
        }
        addSquares(amp, groups, sums);
    }
}

/// Lines first..last of a microphone: levels in dB, and the sum is of the powers themselves.
template <class PowerOfLine>
void levelLines(int first, int last, PowerOfLine powerOf, const LineScaling& s, float* lineAmp, double& sum) {
    for (int i = first; i <= last; ++i) {
        const double p = powerOf(i);
        double a = p > 0.0 ? s.scale * std::log(std::sqrt(p) * s.euPerVolt / kMicReference) : 0.0;
        const double f = i * s.deltaF;
        if (s.integration == 1) {
            a /= f;
        } else if (s.integration == 2) {
            a /= f * f;
        }
        sum += p;
        lineAmp[ix(i)] = static_cast<float>(a);
    }
}

/// Forms lines 1..lineCount: the lines up to cutoffLine silent, the rest from their power.
/// forEachPoweredRun(form) calls form(first, last, powerOfLine) for consecutive runs of the lines
/// after the cut, so that each run reads its power without a per-line test.
template <class ForEachPoweredRun>
double formAllLines(int lineCount, int cutoffLine, const LineScaling& s, std::span<float> lineAmp,
                    std::span<float> spectrum, ForEachPoweredRun forEachPoweredRun) {
    float* amp = lineAmp.data();
    const auto silent = [](int) { return 0.0; };
    const int lastCut = std::min(cutoffLine, lineCount);
    double sum = 0.0;
    if (s.microphone) {
        levelLines(1, lastCut, silent, s, amp, sum);
        forEachPoweredRun(
            [&](int first, int last, auto powerOf) { levelLines(first, last, powerOf, s, amp, sum); });
    } else {
        LineSums sums;
        const auto form = [&](int first, int last, auto powerOf) {
            switch (s.integration) {
            case 1:
                amplitudeLines<1>(first, last, powerOf, s, amp, sums);
                break;
            case 2:
                amplitudeLines<2>(first, last, powerOf, s, amp, sums);
                break;
            default:
                amplitudeLines<0>(first, last, powerOf, s, amp, sums);
                break;
            }
        };
        form(1, lastCut, silent);
        forEachPoweredRun(form);
        sum = sums.total();
    }
    if (!spectrum.empty()) {
        std::copy_n(amp + 1, ix(lineCount), spectrum.begin());
    }
    return sum;
}

} // namespace

double formLines(std::span<const float> power, int cutoffLine, const LineScaling& s, std::span<float> lineAmp,
                 std::span<float> spectrum) {
    const int lineCount = static_cast<int>(lineAmp.size()) - 1;
    if (lineCount < 1) {
        return 0.0;
    }
    if (power.size() < ix(lineCount) || (!spectrum.empty() && spectrum.size() < ix(lineCount))) {
        throw std::invalid_argument("power or spectrum shorter than the lines");
    }
    const float* p = power.data();
    return formAllLines(lineCount, cutoffLine, s, lineAmp, spectrum, [&](auto form) {
        const int first = std::max(cutoffLine, 0) + 1;
        form(first, lineCount, [p](int i) { return static_cast<double>(p[ix(i - 1)]); });
    });
}

double formLinesOf(std::span<const std::complex<float>> transform, int blockSize, int cutoffLine,
                   const LineScaling& s, std::span<float> lineAmp, std::span<float> spectrum) {
    const int lineCount = static_cast<int>(lineAmp.size()) - 1;
    if (lineCount < 1) {
        return 0.0;
    }
    if (transform.size() < ix(lineCount) || (!spectrum.empty() && spectrum.size() < ix(lineCount))) {
        throw std::invalid_argument("transform or spectrum shorter than the lines");
    }
    // Line i is element i - 1; the edge elements 0 and N / 2 take the edge factor, so the lines run
    // in pieces of one factor each.
    const PowerSpectrum::PowerScales scales = PowerSpectrum::powerScales(blockSize);
    const auto* ri = reinterpret_cast<const float*>(transform.data());
    const auto powerWith = [ri](double scale) {
        return [ri, scale](int i) {
            const std::size_t k = ix(i - 1);
            return static_cast<double>(PowerSpectrum::elementPower(ri[2 * k], ri[2 * k + 1], scale));
        };
    };
    const int nyquistLine = blockSize % 2 == 0 ? blockSize / 2 + 1 : 0;
    return formAllLines(lineCount, cutoffLine, s, lineAmp, spectrum, [&](auto form) {
        int first = std::max(cutoffLine, 0) + 1;
        if (first == 1) {
            form(1, 1, powerWith(scales.edge));
            first = 2;
        }
        const int innerLast = nyquistLine > 0 ? std::min(lineCount, nyquistLine - 1) : lineCount;
        form(first, innerLast, powerWith(scales.inner));
        if (nyquistLine >= first && nyquistLine <= lineCount) {
            form(nyquistLine, nyquistLine, powerWith(scales.edge));
            form(nyquistLine + 1, lineCount, powerWith(scales.inner));
        }
    });
}

double spectralOverall(double sum, const LineScaling& s, double enbw) {
    if (s.microphone) {
        return decibels(s.scale, std::sqrt(sum), s.euPerVolt) / std::sqrt(enbw);
    }
    return std::sqrt(sum / enbw);
}

BandLines bandLines(double low, double high, bool inHz, double speedRpm, double analysisFreq, int lineCount,
                    int cutoffLine) {
    const auto lineOfEdge = [&](double edge) {
        const double line = edge / analysisFreq * lineCount;
        const int rounded = roundHalfEven(inHz ? line : line * speedRpm / 60.0);
        return std::min(std::max(rounded, cutoffLine), lineCount);
    };
    return {lineOfEdge(low), lineOfEdge(high)};
}

double bandPeak(std::span<const float> lineAmp, int lo, int hi) {
    float best = 0.0f;
    for (int i = lo; i <= hi; ++i) {
        if (lineAmp[ix(i)] > best) {
            best = lineAmp[ix(i)];
        }
    }
    return best;
}

double bandOverall(std::span<const float> lineAmp, int lo, int hi, const LineScaling& s, double enbw) {
    double sum = 0.0;
    for (int i = lo; i <= hi; ++i) {
        // A microphone line is a level in dB; back to pressure before summing.
        const double q = s.microphone ? std::exp(lineAmp[ix(i)] / s.scale) * kMicReference / s.euPerVolt
                                      : static_cast<double>(lineAmp[ix(i)]);
        sum += q * q;
    }
    if (s.microphone) {
        return decibels(s.scale, std::sqrt(sum), s.euPerVolt) / std::sqrt(enbw);
    }
    return std::sqrt(sum / enbw);
}

} // namespace varnek
