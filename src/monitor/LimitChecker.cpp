#include "monitor/LimitChecker.h"

#include "model/Numbering.h"

#include <stdexcept>

namespace varnek {

namespace {

constexpr float kFullTurn = 360.0f;

// A level with a limit of 0 is not used and takes no part in the phase wrap.
bool usedAndBelow(float limit, float other) {
    return other != 0.0f && limit < other;
}

bool usedAndAbove(float limit, float other) {
    return other != 0.0f && limit > other;
}

} // namespace

float comparedLimit(const LimitTable& limits, int c, int b, int level, int t, float v) {
    const float lim = limits.limit(c, b, level, t);
    if (b != kPhaseBin)
        return lim;
    if (level == HiHi || level == Hi) {
        if (v > lim &&
            (usedAndBelow(lim, limits.limit(c, b, Lo, t)) || usedAndBelow(lim, limits.limit(c, b, LoLo, t))))
            return lim + kFullTurn;
        return lim;
    }
    if (v < lim &&
        (usedAndAbove(lim, limits.limit(c, b, HiHi, t)) || usedAndAbove(lim, limits.limit(c, b, Hi, t))))
        return lim - kFullTurn;
    return lim;
}

void CheckLimits(Station& station, std::span<const GaugeSet> gauges, int t, int c, int b,
                 AlarmEventSink& sink) {
    if ((b == 1 || b == 2) && t > 1)
        return;
    if (t < 1 || static_cast<std::size_t>(t) > gauges.size())
        throw std::out_of_range("no gauge set for tach reference " + std::to_string(t));
    const float v = gauges[static_cast<std::size_t>(t - 1)].value.at(c, b);
    const LimitTable& limits = station.limits.table;
    AlarmLatches& latch = station.gAlarmLatch;

    // Upper side: HI-HI, then HI. A value above HI-HI does not look at HI.
    for (const int level : {HiHi, Hi}) {
        const float lim = comparedLimit(limits, c, b, level, t, v);
        if (lim == 0.0f) {
            latch(c, b, level, t) = false;
            continue;
        }
        if (v > lim) {
            if (!latch(c, b, level, t)) {
                sink.LogAlarm(c, b, t, level, v);
                latch(c, b, level, t) = true;
                // HI-HI implies HI; a new HI crossing means the value has come down from HI-HI.
                latch(c, b, Hi, t) = true;
                if (level == Hi)
                    latch(c, b, HiHi, t) = false;
                latch(c, b, Lo, t) = false;
                latch(c, b, LoLo, t) = false;
            }
            break;
        }
        latch(c, b, level, t) = false;
    }

    // Lower side: LO-LO, then LO. A value below LO-LO does not look at LO.
    for (const int level : {LoLo, Lo}) {
        const float lim = comparedLimit(limits, c, b, level, t, v);
        if (lim == 0.0f) {
            latch(c, b, level, t) = false;
            continue;
        }
        if (v < lim) {
            if (!latch(c, b, level, t)) {
                sink.LogAlarm(c, b, t, level, v);
                latch(c, b, level, t) = true;
                latch(c, b, Lo, t) = true;
                if (level == Lo)
                    latch(c, b, LoLo, t) = false;
                latch(c, b, HiHi, t) = false;
                latch(c, b, Hi, t) = false;
            }
            return;
        }
        latch(c, b, level, t) = false;
    }
}

void checkAllLimits(Station& station, std::span<const GaugeSet> gauges, AlarmEventSink& sink) {
    const int sets = station.gaugeSetCount();
    for (int t = 1; t <= sets; ++t)
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b)
                CheckLimits(station, gauges, t, c, b, sink);
}

} // namespace varnek
