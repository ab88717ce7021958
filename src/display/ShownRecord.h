#pragma once
// What every plot window reads: the shown record (its configuration, the gauge values of the reference
// tach and its index), its time waveforms in engineering units, and for the live source the live
// spectra. Stored and remote records carry no spectra: the plots recompute them from the waveforms.

#include "model/DataSet.h"

#include <span>
#include <vector>

namespace varnek {

struct ShownRecord {
    DataSet view;                    // gViewSet
    std::vector<float> time;         // 8 x BlockSize, channel by channel, EU
    std::vector<float> liveSpectrum; // 8 x lineCount (line i at index i - 1); empty unless live
    int refTach = 1;                 // gRefTach 1..3

    /// gViewTachChannel: the tach (K) channels of the shown configuration in channel order, at most 3.
    std::vector<int> tachChannels() const;
    /// gRefTachChannel: channel of the reference tach, 0 without a tach.
    int refTachChannel() const;
    /// Speed of the reference tach in RPM (0 without a tach).
    double speedRpm() const;
    int blockSize() const { return view.config.acq.BlockSize; }
    double analysisFreq() const { return view.config.acq.AnalysisFreq; }
    /// The block's samples of channel c; empty when the record holds no waveform of that size.
    std::span<const float> channelSamples(int c) const;
    /// The live spectrum row of channel c, or empty when it must be recomputed.
    std::span<const float> liveSpectrumRow(int c) const;
};

} // namespace varnek
