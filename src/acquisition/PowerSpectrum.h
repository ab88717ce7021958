#pragma once
// Real-block spectra: the single-sided auto power spectrum and the phase of the cross power spectrum.
// The transform plan is made once for a block size (constructor) and reused for every block; nothing is
// allocated per call.

#include <complex>
#include <memory>
#include <span>

namespace varnek {

class PowerSpectrum {
public:
    /// Plans the transform of real blocks of blockSize samples (at least 2).
    explicit PowerSpectrum(int blockSize);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;
    PowerSpectrum(PowerSpectrum&&) noexcept;
    PowerSpectrum& operator=(PowerSpectrum&&) noexcept;

    int blockSize() const;
    /// Number of elements of a single-sided spectrum: N / 2 + 1 (element k lies at k x sample rate / N).
    int elementCount() const;

    /// Complex spectrum X[k] = sum over i of x[i] e^(-2 pi j i k / N), k = 0 .. N / 2, not normalised.
    /// block holds N samples; spectrum at least elementCount() elements.
    void transform(std::span<const float> block, std::span<std::complex<float>> spectrum);

    /// Single-sided auto power spectrum: mean-square amplitude per element, in the input's unit squared.
    /// P[0] = |X[0]|^2 / N^2, P[N/2] = |X[N/2]|^2 / N^2 and 2 |X[k]|^2 / N^2 between, so a sine of peak
    /// amplitude A that falls exactly on element k gives A^2 / 2 there, and the elements sum to the
    /// block's mean square. Writes min(power.size(), elementCount()) elements.
    void autoPower(std::span<const float> block, std::span<float> power);

    /// Phase of the single-sided cross power spectrum conj(X_first) x X_second, radians in (-pi, pi]:
    /// the second block's phase minus the first's. Writes min(phase.size(), elementCount()) elements.
    void crossPhase(std::span<const float> first, std::span<const float> second, std::span<float> phase);

    /// Power of a transformed spectrum by the rule of autoPower.
    static void powerOf(std::span<const std::complex<float>> spectrum, int blockSize, std::span<float> power);
    /// The factors of that rule: 1 / N^2 for the edge elements 0 and N / 2, 2 / N^2 between.
    struct PowerScales {
        double edge = 1.0;
        double inner = 1.0;
    };
    static PowerScales powerScales(int blockSize) {
        const double n = blockSize;
        return {1.0 / (n * n), 2.0 / (n * n)};
    }
    /// Power of one element with its factor from powerScales.
    static float elementPower(float re, float im, double scale) {
        return static_cast<float>((re * re + im * im) * scale);
    }
    /// Cross-spectrum phase of one element: arg(conj(first) x second), radians.
    static float crossPhaseOf(std::complex<float> first, std::complex<float> second) {
        return std::arg(std::conj(first) * second);
    }

    /// Zero-copy path: fill input() with N samples, execute(), read output() (elementCount() values).
    std::span<float> input();
    void execute();
    std::span<const std::complex<float>> output() const;

private:
    struct Plan;
    std::unique_ptr<Plan> plan_;
};

} // namespace varnek
