#include "acquisition/SpectralLines.h"

#include "acquisition/LineNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

double formLines(std::span<const float> power, int cutoffLine, const LineScaling& s, std::span<float> lineAmp,
                 std::span<float> spectrum) {
    const int lineCount = static_cast<int>(lineAmp.size()) - 1;
    double sum = 0.0;
    for (int i = 1; i <= lineCount; ++i) {
        const double p = i <= cutoffLine ? 0.0 : power[ix(i - 1)];
        double a = s.microphone
                       ? (p > 0.0 ? s.scale * std::log(std::sqrt(p) * s.euPerVolt / kMicReference) : 0.0)
                       : std::sqrt(p) * s.scale;
        // Line i is taken to lie at i x deltaF (line 1 is never at 0 Hz).
        const double f = i * s.deltaF;
        if (s.integration == 1) {
            a /= f;
        } else if (s.integration == 2) {
            a /= f * f;
        }
        sum += s.microphone ? p : a * a;
        lineAmp[ix(i)] = static_cast<float>(a);
        if (!spectrum.empty()) {
            spectrum[ix(i - 1)] = static_cast<float>(a);
        }
    }
    return sum;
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
