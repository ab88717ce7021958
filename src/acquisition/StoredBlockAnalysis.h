#pragma once
// Spectral work on a stored block: waveforms that are already in engineering units (the time data of
// history records), analysed with the configuration they were recorded with. Gives the amplitude lines
// of a channel, its overall by channel type, the 1x amplitude and phase against a tach waveform and the
// band values, in the units the live gauges show. Buffers and the transform plan are made in configure
// and reused for every block.

#include "acquisition/PowerSpectrum.h"
#include "acquisition/SignalWindow.h"
#include "acquisition/SpectralLines.h"
#include "model/ConfigSet.h"
#include "model/Numbering.h"

#include <array>
#include <complex>
#include <memory>
#include <span>
#include <vector>

namespace varnek {

/// Last line removed by the low cut of channel c of `set` (by its integration), at least 1.
int channelCutoffLine(const ConfigSet& set, int c);

class StoredBlockAnalysis {
public:
    /// Prepares blocks of set.acq.BlockSize samples: window table, transform plan, spectralScale with a
    /// sensitivity of 1 and the window's noise bandwidth. Throws std::invalid_argument for a block size
    /// or analysis frequency no block can have.
    void configure(const ConfigSet& set);
    bool configured() const { return fft_ != nullptr; }

    const ConfigSet& config() const { return set_; }
    int blockSize() const { return blockSize_; }
    int lineCount() const { return lineCount_; }
    double deltaF() const { return deltaF_; }
    double enbw() const { return enbw_; }

    /// Last line removed by the low cut of channel c's integration.
    int cutoffLine(int c) const;

    /// Window, power spectrum and lines of channel c's block x (blockSize() samples in EU).
    void analyseChannel(int c, std::span<const float> x);
    /// Lines of the channel analysed last: line i at index i (index 0 unused).
    std::span<const float> lines() const { return lineAmp_; }
    /// Spectral overall of the channel analysed last.
    double spectralOverall() const { return overall_; }

    /// Overall of the channel analysed last, by its type: peak to peak for probes, RMS (x sqrt 2 for
    /// velocity) or the spectral overall for accelerometers and velocity pickups, the spectral level
    /// for microphones, and for a static channel dcVolts in EU with the out-of-range mark.
    double overallByType(std::span<const float> x, double dcVolts) const;

    /// The tach waveform the 1x phase is measured against (blockSize() samples).
    void setPhaseReference(std::span<const float> tachBlock);
    /// 1x amplitude and phase (degrees as shown) of the channel analysed last at line oneXLine; both 0
    /// when the line lies at or below the cutoff or beyond the spectrum. negativeTrigger: the tach
    /// triggers on a negative level.
    struct OneX {
        double amplitude = 0.0;
        double phaseDeg = 0.0;
    };
    OneX oneX(int oneXLine, bool negativeTrigger);

    /// Band value (Peak or Overall; a Phase band gives 0) of the channel analysed last. An order band
    /// without speed gives 0.
    double band(double low, double high, bool inHz, int measure, double speedRpm) const;

private:
    LineScaling scalingOf(int c) const;

    ConfigSet set_;
    int blockSize_ = 0;
    int lineCount_ = 0;
    double deltaF_ = 0.0;
    double enbw_ = 1.0;
    std::array<double, kChannelSlots> scale_{};
    SignalWindow window_;
    std::unique_ptr<PowerSpectrum> fft_;
    std::vector<float> power_;
    std::vector<float> lineAmp_;
    std::vector<std::complex<float>> channelSpectrum_;
    std::vector<std::complex<float>> referenceSpectrum_;
    std::span<const float> x_;
    int channel_ = 0;
    int cutoff_ = 1;
    double overall_ = 0.0;
    bool channelSpectrumReady_ = false;
};

} // namespace varnek
