#pragma once
// Rules of the acquisition tab of the configuration dialog: the list choices, the range checks with
// their messages, the block-size warning and the derived note.

#include "config/FieldResult.h"
#include "model/ConfigRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr std::array<int32_t, 5> kBlockSizeChoices = kConfigBlockSizes;
inline constexpr std::array<double, 19> kAnalysisFreqChoices = {10,    20,    50,    100,   200,  500,  1000,
                                                                1600,  2000,  4000,  5000,  6000, 8000, 10000,
                                                                12000, 14000, 16000, 18000, 20000};
inline constexpr std::array<int16_t, 6> kAveragesChoices = {1, 2, 5, 10, 20, 50};
/// List position = FftWindow.
inline constexpr std::array<std::string_view, 4> kFftWindowChoices = {"none", "hanning", "flat top",
                                                                      "blackman harris"};

/// 10 <= f <= 20000.
FieldResult<double> checkAnalysisFreq(std::string_view text);
/// A whole number 1..50 (the text is rounded first).
FieldResult<int16_t> checkAverages(std::string_view text);
/// A low-frequency cutoff (none, single or double integration): 0 <= v <= the analysis frequency.
FieldResult<float> checkCutoff(std::string_view text, double analysisFreq);

/// The warning shown before a smaller block size takes effect; nothing for the same or a larger one.
std::optional<std::string> blockSizeWarning(int32_t currentBlockSize, int32_t chosenBlockSize);

/// Seconds of signal in one block: BlockSize / (AnalysisFreq x 2.56).
double blockSeconds(int32_t blockSize, double analysisFreq);

/// The note under the acquisition settings: speed range the block covers, acquisition time and
/// frequency resolution, lines joined by CR LF.
std::string derivedNote(int32_t blockSize, double analysisFreq);

} // namespace varnek
