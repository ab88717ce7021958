#pragma once
// The amplitude spectrum of a block that was stored or received in engineering units (history records,
// overlap steps, another station's waveforms), as the plots want it: the stored-block analysis of one
// channel, its lines laid out as the live spectrum holds them. No averaging.

#include "acquisition/OneXVector.h"
#include "acquisition/StoredBlockAnalysis.h"
#include "model/ConfigSet.h"

#include <span>

namespace varnek {

class StoredBlockSpectrum {
public:
    /// Lines 1 .. lineCount of channel c (at index line - 1, as the live spectrum holds them) of
    /// `block`, 8 x BlockSize samples channel by channel, interpreted with `set`. Lines up to the
    /// channel's low cut are 0. `lines` must hold lineCountOf(BlockSize) values.
    /// Throws std::invalid_argument when the block or the output does not fit the configuration.
    void compute(const ConfigSet& set, std::span<const float> block, int c, std::span<float> lines);

    /// Amplitude and shown phase of power element `element` of channel c, formed as the live 1x values:
    /// the line's amplitude (hanning scallop corrected for a tone at `toneRpm` / 60 Hz) and the phase of
    /// the cross spectrum with the tach channel's waveform. Both are 0 at or below the low cut and
    /// beyond the last line.
    PhaseVector orderVector(const ConfigSet& set, std::span<const float> block, int c, int tachChannel,
                            int element, double toneRpm);

private:
    /// Checks that `block` fits `set` and analyses channel c of it (configuring for `set` when it changed).
    void analyse(const ConfigSet& set, std::span<const float> block, int c);

    StoredBlockAnalysis analysis_;
};

} // namespace varnek
