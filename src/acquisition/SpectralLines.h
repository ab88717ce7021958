#pragma once
// The amplitude lines of one channel's power spectrum and what is measured on them (the spectral
// overall and the band values). Shared by the live block processing and the analysis of stored blocks,
// so a stored block gives its values in the units the live gauges show.

#include <complex>
#include <span>

namespace varnek {

/// Band measures of the band definitions.
enum BandMeasure { BandPeak = 0, BandOverall = 1, BandPhase = 2 };

/// How a channel's lines are scaled.
struct LineScaling {
    bool microphone = false; // lines are levels in dB
    double scale = 1.0;      // spectralScale of the channel
    double euPerVolt = 1.0;  // 1 for data already in engineering units
    int integration = 0;     // 0 none, 1 single, 2 double (as processed)
    double deltaF = 1.0;     // Hz per line
};

/// Level in dB of an RMS amplitude (in EU after the sensitivity). Silence shows 0, not minus infinity.
double decibels(double scale, double rms, double euPerVolt);

/// Forms lines 1..lineAmp.size() - 1 (index 0 unused) from the power elements (line i is element
/// i - 1, taken to lie at i x deltaF); lines up to cutoffLine count as silent. `spectrum` (line i at
/// index i - 1) receives a copy when it is not empty. Returns the spectral sum the overall is made of.
double formLines(std::span<const float> power, int cutoffLine, const LineScaling& s, std::span<float> lineAmp,
                 std::span<float> spectrum = {});

/// formLines straight from a transform's single-sided spectrum (elementCount() elements of a block of
/// blockSize samples): each line's power by the rule of PowerSpectrum::powerOf, its amplitude and its
/// share of the sum in one pass, without a power array. Same results as powerOf and formLines.
double formLinesOf(std::span<const std::complex<float>> transform, int blockSize, int cutoffLine,
                   const LineScaling& s, std::span<float> lineAmp, std::span<float> spectrum = {});

/// Overall of the lines from the spectral sum of formLines, corrected by the window's noise bandwidth.
double spectralOverall(double sum, const LineScaling& s, double enbw);

/// Lines lo and hi of a band edge pair, each raised to cutoffLine and lowered to lineCount. Order
/// edges scale with the running speed (RPM).
struct BandLines {
    int lo = 0;
    int hi = 0;
};
BandLines bandLines(double low, double high, bool inHz, double speedRpm, double analysisFreq, int lineCount,
                    int cutoffLine);

/// Largest line of lo..hi (start 0, strictly greater replaces).
double bandPeak(std::span<const float> lineAmp, int lo, int hi);
/// Overall of lines lo..hi.
double bandOverall(std::span<const float> lineAmp, int lo, int hi, const LineScaling& s, double enbw);

} // namespace varnek
