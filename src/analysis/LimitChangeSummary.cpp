/*
 * Builds the text the operator reads before generated limits are stored. It counts and names the
 * outcomes recorded in `ticked`, and finds changed triggers by comparing the generated channels
 * with those the station still holds. It must therefore run before the generated copies replace
 * the station's, or the trigger count would be zero.
 */
#include "analysis/LimitChangeSummary.h"

#include "model/ConfigDerivation.h"
#include "model/TextHelpers.h"

#include <algorithm>

namespace varnek {

namespace {

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A name that is blank after trimming leaves out the parentheses, so channel 3 then starts as
// "Channel 3, " followed by the band name.
std::string binTitle(const Station& st, const TickedBin& b, int tach) {
    const std::string name = trimRight(st.gConfig.chan.ChannelName[static_cast<std::size_t>(b.channel)]);
    std::string title = "Channel " + std::to_string(b.channel);
    if (!name.empty())
        title += " (" + name + ")";
    return title + ", " + shownBandName(st, b.channel, b.bin, tach);
}

std::size_t changedTriggers(const Station& st, const GeneratedLimits& generated) {
    std::size_t n = 0;
    for (int c = 1; c <= kChannels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        // Exact comparison works because the generated channels start as a copy of these: a
        // channel that was not recomputed, or came out the same, is not counted.
        if (generated.channels.OverallChangePct[ci] != st.gConfig.chan.OverallChangePct[ci])
            ++n;
    }
    return n;
}

} // namespace

std::string outcomeReason(BinOutcome outcome) {
    switch (outcome) {
    case BinOutcome::NewLimits:
        return "new limits";
    case BinOutcome::NoDeviation:
        return "its values did not vary over the range";
    case BinOutcome::NarrowBand:
        return "the alert band is within 2 % of the value range";
    case BinOutcome::WidePhaseSwing:
        return "the danger swing is wider than 180 degrees";
    }
    // Reached only for a value that is none of the enumerators. A new outcome needs its own case,
    // or its summary line ends after the colon.
    return {};
}

std::string saveNewLimitsQuestion(const Station& st, const GeneratedLimits& generated) {
    if (generated.ticked.empty())
        return kSaveNewLimitsQuestion;
    return limitChangeSummary(st, generated) + kNewLine + kNewLine + kSaveNewLimitsQuestion;
}

std::string limitChangeSummary(const Station& st, const GeneratedLimits& generated) {
    if (generated.ticked.empty())
        return {};
    // Same fallback to tach 1 as in GenerateLimits, so the text names the tach whose limits were
    // computed; change both together.
    const int tach = st.gRefTach >= 1 && st.gRefTach <= kMaxTachs ? st.gRefTach : 1;
    const auto withLimits = static_cast<std::size_t>(std::ranges::count(
        generated.ticked, BinOutcome::NewLimits, [](const TickedBin& b) { return b.outcome; }));
    std::string text = "New limits for " + plural(withLimits, "bin", "bins") + " of tach " +
                       std::to_string(tach) + "; bins not ticked keep their limits.";
    const std::size_t without = generated.ticked.size() - withLimits;
    if (without > 0) {
        text += kNewLine;
        text += "No limits for " + plural(without, "ticked bin", "ticked bins") + ":";
        std::size_t named = 0;
        for (const TickedBin& b : generated.ticked) {
            if (b.outcome == BinOutcome::NewLimits || named == kNamedBinsWithoutLimits)
                continue;
            text += kNewLine + binTitle(st, b, tach) + ": " + outcomeReason(b.outcome);
            ++named;
        }
        // With 14 bins left without limits, 10 are named and this line reads "and 4 more".
        if (without > named)
            text += kNewLine + ("and " + std::to_string(without - named) + " more");
    }
    if (const std::size_t triggers = changedTriggers(st, generated); triggers > 0) {
        text += kNewLine;
        text += "New overall-change triggers for " + plural(triggers, "channel", "channels") + ".";
    }
    return text;
}

} // namespace varnek
