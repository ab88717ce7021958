/*
 * Takes the severity reading of a block for its bearing channels and turns finished readings into
 * report text. read() checks the block size, sets the velocity calculation to the block length and
 * window, then fills one ChannelSeverity for each channel that has a velocity scale and counts as
 * a bearing channel. The text functions work from such a reading alone; shownVelocity() and
 * velocityUnit() test the same flag, so number and unit agree.
 */
#include "acquisition/BlockSeverity.h"

#include "model/Format.h"
#include "model/TextHelpers.h"

#include <stdexcept>

namespace varnek {

double ChannelSeverity::shownVelocity() const {
    return inchesPerSecond ? velocityMmPerS / kMillimetresPerInch : velocityMmPerS;
}

const char* ChannelSeverity::velocityUnit() const {
    return inchesPerSecond ? "in/s" : "mm/s";
}

std::vector<ChannelSeverity> BlockSeverity::read(const ConfigSet& set, std::span<const float> block,
                                                 double speedRpm, const MachineClass& machine) {
    const int n = set.acq.BlockSize;
    // Must come before any channel is cut out of the block. A longer block passes, and its surplus
    // samples are ignored.
    if (n < 2 || block.size() < static_cast<std::size_t>(n) * kChannels)
        throw std::invalid_argument("a block of " + std::to_string(block.size()) +
                                    " samples does not hold 8 channels of " + std::to_string(n));
    velocity_.configure(n, set.acq.FftWindow);
    // The sample rate follows from the analysis range: 1000 Hz is sampled at 2560 Hz.
    const double sampleRate = 2.56 * set.acq.AnalysisFreq;
    const SeverityBand band = severityBand(speedRpm, set.acq.AnalysisFreq);
    std::vector<ChannelSeverity> readings;
    for (int c = 1; c <= kChannels; ++c) {
        const auto scale = velocityScaleOf(set.chan, c);
        if (!scale || !isBearingChannel(machine, set.chan, c))
            continue;
        // Channels lie one after another: with n = 1024, channel 3 covers samples 2048 to 3071.
        const auto x = block.subspan(static_cast<std::size_t>(c - 1) * n, static_cast<std::size_t>(n));
        ChannelSeverity r;
        r.channel = c;
        r.band = band;
        r.velocityMmPerS = velocity_.velocityRms(x, sampleRate, *scale, band);
        r.inchesPerSecond = showsInchesPerSecond(set.chan, c);
        // The zone is judged on the mm/s value, even for a channel that shows in/s.
        r.zone = severityZone(r.velocityMmPerS, machine);
        r.indicators = conditionIndicators(x);
        readings.push_back(r);
    }
    return readings;
}

std::string bandText(const SeverityBand& band) {
    return std::string(trim(NumberText(band.lowHz))) + "-" + std::string(trim(NumberText(band.highHz))) +
           " Hz";
}

std::string severityLine(const ChannelSeverity& r, const MachineClass& machine) {
    return "ch " + std::to_string(r.channel) + ": " + FormatValue(r.shownVelocity()) + " " +
           r.velocityUnit() + " RMS " + bandText(r.band) + ", zone " + zoneLetter(r.zone) + " (group " +
           groupText(machine.group) + ", " + supportText(machine.support) + ")";
}

std::string indicatorLine(const ChannelSeverity& r, const std::string& units) {
    const std::string u = units.empty() ? std::string() : " " + units;
    const ConditionIndicators& i = r.indicators;
    return "  true RMS " + FormatValue(i.trueRms) + u + ", peak " + FormatValue(i.peak) + u +
           ", crest factor " + FormatValue(i.crestFactor) + ", kurtosis " + FormatValue(i.kurtosis);
}

} // namespace varnek
