/*
 * Answers the plots' questions about the shown record from its configuration, index and sample
 * arrays, afresh on each call. Channels and tachs count from 1, and a question without an answer
 * gives 0 or an empty span. The spans point into the record's own vectors, so they must not
 * outlive a reload.
 */
#include "display/ShownRecord.h"

#include "acquisition/LineNumbers.h"

namespace varnek {

std::vector<int> ShownRecord::tachChannels() const {
    std::vector<int> channels;
    for (int c = 1; c <= kChannels && channels.size() < kMaxTachs; ++c)
        if (view.config.chan.type(c) == 'K')
            channels.push_back(c);
    return channels;
}

int ShownRecord::refTachChannel() const {
    const std::vector<int> tachs = tachChannels();
    // refTach counts among the K channels: with K on channels 3 and 7, refTach 2 gives channel 7
    // and refTach 3 gives 0.
    if (refTach < 1 || refTach > static_cast<int>(tachs.size()))
        return 0;
    return tachs[static_cast<std::size_t>(refTach - 1)];
}

double ShownRecord::speedRpm() const {
    if (refTachChannel() == 0)
        return 0.0;
    return view.index.Speed[static_cast<std::size_t>(refTach - 1)];
}

std::span<const float> ShownRecord::channelSamples(int c) const {
    const int n = blockSize();
    if (c < 1 || c > kChannels || n <= 0 || time.size() < static_cast<std::size_t>(n) * kChannels)
        return {};
    return std::span<const float>(time).subspan(static_cast<std::size_t>(c - 1) * n,
                                                static_cast<std::size_t>(n));
}

std::span<const float> ShownRecord::liveSpectrumRow(int c) const {
    const int n = blockSize();
    if (n <= 0 || c < 1 || c > kChannels)
        return {};
    const auto lines = static_cast<std::size_t>(lineCountOf(n));
    if (liveSpectrum.size() < lines * kChannels)
        return {};
    return std::span<const float>(liveSpectrum).subspan(static_cast<std::size_t>(c - 1) * lines, lines);
}

} // namespace varnek
