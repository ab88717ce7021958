/*
 * Turns text typed for the acquisition settings into typed values or a rejection with its message,
 * and derives the timing of a block. blockSeconds is the base of the derived note: its speed
 * range, time and resolution all come from that one duration.
 */
#include "config/AcquisitionRules.h"

#include "config/ConfigWarnings.h"
#include "model/Format.h"
#include "model/NumberEntry.h"
#include "model/SampleRatio.h"

#include <stdexcept>

namespace varnek {

FieldResult<double> checkAnalysisFreq(std::string_view text) {
    const auto f = parseNumber(text);
    if (!f || *f < kMinAnalysisFreq || *f > kMaxAnalysisFreq)
        return FieldResult<double>::reject("Invalid Value\r\n10. < Analysis frequency < " +
                                           plainNumber(kMaxAnalysisFreq));
    return FieldResult<double>::accept(*f);
}

FieldResult<int16_t> checkAverages(std::string_view text) {
    const auto n = parseNumber(text);
    // The range is tested on the rounded number, so 50.4 passes as 50 and 50.6 is refused; the
    // cast to int16_t below relies on this.
    if (!n || roundWhole(*n) < kMinAverages || roundWhole(*n) > kMaxAverages)
        return FieldResult<int16_t>::reject("Invalid Value\r\n1 < No. of Averages < 50");
    return FieldResult<int16_t>::accept(static_cast<int16_t>(roundWhole(*n)));
}

FieldResult<float> checkCutoff(std::string_view text, double analysisFreq) {
    const auto v = parseSingle(text);
    if (!v || *v < 0.0 || *v > analysisFreq)
        return FieldResult<float>::reject("Invalid Cutoff Frequency (Hz)\r\n0. < Value < " +
                                          plainNumber(analysisFreq));
    return FieldResult<float>::accept(static_cast<float>(*v));
}

std::optional<std::string> blockSizeWarning(int32_t currentBlockSize, int32_t chosenBlockSize) {
    if (chosenBlockSize < currentBlockSize)
        return std::string(kBlockSizeReductionWarning);
    return std::nullopt;
}

double blockSeconds(int32_t blockSize, double analysisFreq) {
    // Keeps out a division by zero and negative times. For valid input, 1024 samples at 1000 Hz
    // give 1024 / 2560 = 0.4 s.
    if (blockSize <= 0 || analysisFreq <= 0.0)
        throw std::invalid_argument("block size and analysis frequency must be positive");
    return blockSize / (analysisFreq * kSampleRatio);
}

std::string derivedNote(int32_t blockSize, double analysisFreq) {
    const double t = blockSeconds(blockSize, analysisFreq);
    // The slowest speed still shows two revolutions per block; the fastest keeps 12.5 samples per
    // revolution.
    const double minRpm = 120.0 / t;
    // blockSize / 12.5 is the most revolutions one block may hold; times 60 and divided by t it
    // becomes a speed. 1024 samples in 0.4 s give 12288 RPM, against a minimum of 120 / 0.4 = 300.
    const double maxRpm = blockSize * 60.0 / 12.5 / t;
    return "NOTE:  \r\n Valid RPM Range:   " + formatNumber(minRpm, "#####0.") + " - " +
           formatNumber(maxRpm, "#####0.") + " RPM\r\n Acquisition Time:  " + FormatValue(t) +
           " Seconds\r\n Freq. Resolution:  " + FormatValue(1.0 / t) + " Hz";
}

} // namespace varnek
