#pragma once

namespace varnek {

/// The front end samples at this many times the analysis frequency (AnalysisFreq is the top of the
/// spectrum, so a block of BlockSize samples gives BlockSize / 2.56 spectral lines).
inline constexpr double kSampleRatio = 2.56;

} // namespace varnek
