#pragma once
// The synthesized order-filter waveform of the time and orbit plots: the amplitude and phase of one
// order of running speed, drawn as a pure cosine over the block from the tach trigger.

#include "acquisition/OneXVector.h"
#include "acquisition/StoredBlockSpectrum.h"
#include "display/ShownRecord.h"

#include <vector>

namespace varnek {

/// The peak a stored order value stands for: an "A" value is rms (x sqrt 2), a "V" value a peak, every
/// other type a peak-to-peak value (halved).
double orderPeak(char channelType, double value);

/// Amplitude and phase of order `order` of channel c in the shown block: the line nearest to order x
/// speed (halves to even), 0 when the tach does not turn or the line lies outside the spectrum.
PhaseVector orderVectorOf(StoredBlockSpectrum& spectrum, const ShownRecord& shown, int c, int order);

/// y(i) = peak x cos((order x (i x degreesPerSample - trigger angle) - phase) degrees) for every sample
/// of a block of `count`: each harmonic keeps the phase measured on its own line.
void synthesizeOrder(std::vector<float>& out, int count, int order, PhaseVector peak, double degreesPerSample,
                     int triggerSample);

} // namespace varnek
