/*
 * Checks configuration records field by field and returns the first violation found, or nothing
 * when the record passes. Small helpers each test one value and word the message; firstOf chains
 * them, so the order of its arguments decides which fault the operator sees. The record checks
 * build on each other: a configuration set checks its acquisition part and then its channel rows,
 * and the relay dialog check starts with the wider relay check. Nothing is modified or corrected,
 * so a caller can test a record before taking it over.
 */
#include "model/ConfigRanges.h"

#include "model/Numbering.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

namespace varnek {

namespace {

constexpr std::string_view kChannelTypeLetters = "AVXYZSKMU";
// The units value that switches the trigger off, one past the real units 0..3 that DeriveTriggers
// converts. For speed it is 3, after the real units 0..2.
constexpr int kDeltaTimeNone = 4;
constexpr int kDeltaSpeedNone = 3;
constexpr int kMaxTachChannels = kMaxTachs;

// Default stream formatting keeps six significant digits: 20000 prints as is, while 1234567 prints
// as 1.23457e+06. Messages may therefore show a rounded value.
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

RangeViolation violation(std::string field, double value, const std::string& expected) {
    // The message has to be built before the next line moves field away.
    std::string message = field + " is " + numberText(value) + ", " + expected;
    return {std::move(field), std::move(message)};
}

// The helpers are named after the fault: they return a violation when it is present and an empty
// result when the value is fine. Both bounds are allowed values.
RangeCheck outside(const std::string& field, double value, double low, double high) {
    // The finite test is needed besides the bounds, because several callers pass HUGE_VAL as the
    // upper bound and infinity would otherwise pass.
    if (std::isfinite(value) && value >= low && value <= high)
        return std::nullopt;
    return violation(field, value, "outside " + numberText(low) + " .. " + numberText(high));
}

RangeCheck notFinite(const std::string& field, double value) {
    if (std::isfinite(value))
        return std::nullopt;
    return violation(field, value, "not a number");
}

RangeCheck notPositive(const std::string& field, double value) {
    // Zero is refused here, unlike in outside() with a lower bound of 0.
    if (std::isfinite(value) && value > 0.0)
        return std::nullopt;
    return violation(field, value, "not a positive number");
}

// Keeps the first violation from left to right. The arguments are all evaluated before the call,
// so an earlier violation does not stop a later check from running; no argument may rely on the
// one before it having passed.
template <typename... Checks> RangeCheck firstOf(Checks&&... checks) {
    RangeCheck found;
    ((found ? void() : void(found = std::forward<Checks>(checks))), ...);
    return found;
}

std::string ofChannel(const char* field, int c) {
    return std::string(field) + " of channel " + std::to_string(c);
}

RangeCheck channelTypeCheck(const ChannelConfig& chan, int c) {
    const std::string& text = chan.ChannelType[static_cast<std::size_t>(c)];
    // An empty type text is accepted. Otherwise the letter is looked up, while the message quotes
    // the whole stored text.
    if (text.empty() || kChannelTypeLetters.find(chan.type(c)) != std::string_view::npos)
        return std::nullopt;
    const std::string field = ofChannel("ChannelType", c);
    return RangeViolation{field, field + " is \"" + text + "\", not one of A V X Y Z S K M U"};
}

RangeCheck rangeOrder(const ChannelConfig& chan, int c) {
    const auto i = static_cast<std::size_t>(c);
    // Both ends must be finite before they are compared, so a NaN is reported as "not a number"
    // and not as a wrong order.
    if (auto bad = firstOf(notFinite(ofChannel("RangeMin", c), chan.RangeMin[i]),
                           notFinite(ofChannel("RangeMax", c), chan.RangeMax[i])))
        return bad;
    // Equal ends are refused too: Min 2 and Max 2 would leave a range of zero width.
    if (chan.RangeMax[i] > chan.RangeMin[i])
        return std::nullopt;
    return RangeViolation{ofChannel("RangeMax", c), "channel " + std::to_string(c) + ": Max " +
                                                        numberText(chan.RangeMax[i]) + " is not above Min " +
                                                        numberText(chan.RangeMin[i])};
}

RangeCheck pulsesPerRev(const ChannelConfig& chan, int c) {
    const double v = chan.PulsesPerRev[static_cast<std::size_t>(c)];
    // 0 is the default of every type but the tach, and a tach counts it as one pulse.
    if (v == 0.0)
        return std::nullopt;
    // Together with the zero case this allows 0 or 1..9999, so 0.5 is refused.
    return outside(ofChannel("PulsesPerRev", c), v, 1.0, kMaxPulsesPerRev);
}

RangeCheck overallChange(const ChannelConfig& chan, int c) {
    const auto i = static_cast<std::size_t>(c);
    // A trigger of 0 % or less would store every block.
    if (chan.OverallChangeOn[i])
        return notPositive(ofChannel("OverallChangePct", c), chan.OverallChangePct[i]);
    // While the trigger is off its percentage may be zero or negative, but it must still be
    // finite.
    return notFinite(ofChannel("OverallChangePct", c), chan.OverallChangePct[i]);
}

std::string limitCellName(int channel, int band, int tach) {
    return "channel " + std::to_string(channel) + ", band " + std::to_string(band) + ", tach " +
           std::to_string(tach);
}

} // namespace

const char* alarmLevelName(int level) {
    switch (level) {
    case HiHi:
        return "HI-HI";
    case Hi:
        return "HI";
    case Lo:
        return "LO";
    case LoLo:
        return "LO-LO";
    default:
        return "?";
    }
}

RangeCheck checkAcqConfigRanges(const AcqConfig& a) {
    // Membership is tested instead of a range, so 3000 is refused although it lies between two
    // valid sizes.
    if (std::find(kConfigBlockSizes.begin(), kConfigBlockSizes.end(), a.BlockSize) == kConfigBlockSizes.end())
        return violation("BlockSize", a.BlockSize, "not one of 512, 1024, 2048, 4096, 8192");
    // Time and speed changes of zero or less would store every block, unless the trigger is off.
    const bool timeTrigger = a.DeltaTimeUnits >= 0 && a.DeltaTimeUnits < kDeltaTimeNone;
    const bool speedTrigger = a.DeltaSpeedUnits >= 0 && a.DeltaSpeedUnits < kDeltaSpeedNone;
    // An older project's alarm log took the length of its history.
    const bool alarmLogOfHistory = a.AlarmLogRecords == a.FifoRecords && a.FifoRecords >= 1;
    return firstOf(
        outside("AnalysisFreq", a.AnalysisFreq, kMinAnalysisFreq, kMaxAnalysisFreq),
        outside("Averages", a.Averages, kMinAverages, kMaxAverages), outside("FftWindow", a.FftWindow, 0, 3),
        // A partial copy holds just its records, fewer than the dialog's minimum.
        outside("FifoRecords", a.FifoRecords, 1, INT32_MAX),
        alarmLogOfHistory
            ? RangeCheck{}
            : outside("AlarmLogRecords", a.AlarmLogRecords, kMinAlarmLogRecords, kMaxAlarmLogRecords),
        outside("ConfigSlots", a.ConfigSlots, 0, INT32_MAX),
        outside("DeltaTimeUnits", a.DeltaTimeUnits, 0, kDeltaTimeNone),
        timeTrigger ? notPositive("DeltaTime", a.DeltaTime) : notFinite("DeltaTime", a.DeltaTime),
        outside("DeltaSpeedUnits", a.DeltaSpeedUnits, 0, kDeltaSpeedNone),
        speedTrigger ? notPositive("DeltaSpeed", a.DeltaSpeed) : notFinite("DeltaSpeed", a.DeltaSpeed),
        outside("SpeedRangeLow", a.SpeedRangeLow, 0.0, HUGE_VAL),
        outside("SpeedRangeHigh", a.SpeedRangeHigh, 0.0, HUGE_VAL),
        outside("RpmRangeApplies", a.RpmRangeApplies, 0, 3),
        outside("ContStoreSeconds", a.ContStoreSeconds, 0, kMaxContStoreSeconds),
        // A cutoff is checked against the analysis frequency when typed; a lower frequency chosen later
        // may leave it above.
        outside("LowCutNone", a.LowCutNone, 0.0, kMaxAnalysisFreq),
        outside("LowCutSingle", a.LowCutSingle, 0.0, kMaxAnalysisFreq),
        outside("LowCutDouble", a.LowCutDouble, 0.0, kMaxAnalysisFreq));
}

// The row number is not checked here, so c must be a valid channel index. FullScaleVolts is tested
// twice because the second test's 0..25 would let 0 through; the first one refuses it.
RangeCheck checkChannelRanges(const ChannelConfig& chan, int c) {
    const auto i = static_cast<std::size_t>(c);
    return firstOf(channelTypeCheck(chan, c), notPositive(ofChannel("EuPerVolt", c), chan.EuPerVolt[i]),
                   notFinite(ofChannel("OffsetEU", c), chan.OffsetEU[i]), pulsesPerRev(chan, c),
                   rangeOrder(chan, c), notPositive(ofChannel("FullScaleVolts", c), chan.FullScaleVolts[i]),
                   outside(ofChannel("FullScaleVolts", c), chan.FullScaleVolts[i], 0.0, kMaxFullScaleVolts),
                   notFinite(ofChannel("GapRefVolts", c), chan.GapRefVolts[i]),
                   notFinite(ofChannel("AmpRef1x", c), chan.AmpRef1x[i]),
                   outside(ofChannel("PhaseRef1x", c), chan.PhaseRef1x[i], 0.0, 360.0),
                   outside(ofChannel("Angle", c), chan.Angle[i], 0.0, 360.0),
                   // Older projects stored these flags as -1.
                   outside(ofChannel("TrigDirection", c), chan.TrigDirection[i], -1, 1),
                   notFinite(ofChannel("TrigVolts", c), chan.TrigVolts[i]),
                   outside(ofChannel("ProbePair", c), chan.ProbePair[i], 0, kChannels),
                   notFinite(ofChannel("BearingClearance", c), chan.BearingClearance[i]),
                   outside(ofChannel("RotationDir", c), chan.RotationDir[i], -1, 1),
                   outside(ofChannel("Integration", c), chan.Integration[i], 0, 2),
                   outside(ofChannel("IntegrationChain", c), chan.IntegrationChain[i], 0, 4),
                   overallChange(chan, c));
}

RangeCheck checkChannelConfigRanges(const ChannelConfig& chan) {
    int tachs = 0;
    for (int c = 1; c <= kChannels; ++c) {
        // Rows come first, so a bad value in a row is reported ahead of too many tachs.
        if (auto bad = checkChannelRanges(chan, c))
            return bad;
        if (chan.type(c) == 'K')
            ++tachs;
    }
    // The limit is the number of tach slots InitTachs can fill; a fourth K channel would be left
    // without one.
    if (tachs > kMaxTachChannels)
        return RangeViolation{"ChannelType", "ChannelType is K on " + std::to_string(tachs) +
                                                 " channels, at most " + std::to_string(kMaxTachChannels)};
    return std::nullopt;
}

RangeCheck checkConfigSetRanges(const ConfigSet& set) {
    if (auto bad = checkAcqConfigRanges(set.acq))
        return bad;
    return checkChannelConfigRanges(set.chan);
}

RangeCheck checkLimitTableRanges(const LimitTable& t) {
    // The loops start at 0 and cover the whole stored table, so a bad number in an index 0 slot
    // refuses the table as well.
    for (int tach = 0; tach < LimitTable::kTachs; ++tach)
        for (int b = 0; b < LimitTable::kBands; ++b)
            for (int c = 0; c < kChannelSlots; ++c) {
                const std::size_t i = LimitTable::cell(c, b, tach);
                const std::string at = " of " + limitCellName(c, b, tach);
                if (auto bad = firstOf(outside("BandMeasure" + at, t.BandMeasure[i], 0, 2),
                                       outside("BandUnits" + at, t.BandUnits[i], 0, 1),
                                       outside("BandLow" + at, t.BandLow[i], 0.0, HUGE_VAL),
                                       outside("BandHigh" + at, t.BandHigh[i], 0.0, HUGE_VAL)))
                    return bad;
                // Limits may be negative or zero but must be finite. Their order is not tested
                // here; checkLimitOrder does that for one cell.
                for (int level = 1; level <= kLevels; ++level)
                    if (auto bad = notFinite(std::string(alarmLevelName(level)) + " limit" + at,
                                             t.limit(c, b, level, tach)))
                        return bad;
            }
    return std::nullopt;
}

RangeCheck checkLimitOrder(const LimitTable& t, int channel, int band, int tach) {
    // From LO-LO (level 4) up to HI-HI (level 1); a level of 0 is not checked and takes no part.
    int lower = 0;
    for (int level = LoLo; level >= HiHi; --level) {
        const float v = t.limit(channel, band, level, tach);
        if (v == 0.0f)
            continue;
        // Comparing with the nearest set level is enough, since the ones below it are already in
        // order. With LO-LO 1, LO 0, HI 5 and HI-HI 4, LO is skipped, HI passes against LO-LO, and
        // HI-HI fails as "HI-HI 4 is below HI 5". Equal limits pass.
        if (lower != 0 && t.limit(channel, band, lower, tach) > v) {
            const std::string field =
                std::string(alarmLevelName(level)) + " limit of " + limitCellName(channel, band, tach);
            return RangeViolation{field, "Channel " + std::to_string(channel) + ", band " +
                                             std::to_string(band) + ": " + alarmLevelName(level) + " " +
                                             numberText(v) + " is below " + alarmLevelName(lower) + " " +
                                             numberText(t.limit(channel, band, lower, tach))};
        }
        lower = level;
    }
    return std::nullopt;
}

RangeCheck checkDioConfigRanges(const DioConfig& d) {
    for (int k = 0; k < kDioChannels; ++k) {
        // Relay channels are stored from 0 but named from 1 in messages.
        const std::string at = " of relay channel " + std::to_string(k + 1);
        if (auto bad = firstOf(outside("IsInput" + at, d.IsInput[k], 0, 1),
                               outside("InputAction" + at, d.InputAction[k], 0, kMaxInputAction),
                               outside("PulseSeconds" + at, d.PulseSeconds[k], 0.0, HUGE_VAL)))
            return bad;
    }
    return outside("RelayModel", d.RelayModel, 0, kMaxRelayModel);
}

RangeCheck checkDioDialogRanges(const DioConfig& d) {
    // The wider check comes first, so the loop below adds only the upper limit on pulse length. A
    // pulse of 7200 s passes the first check and is refused by the second.
    if (auto bad = checkDioConfigRanges(d))
        return bad;
    for (int k = 0; k < kDioChannels; ++k)
        if (auto bad = outside("PulseSeconds of relay channel " + std::to_string(k + 1), d.PulseSeconds[k],
                               0.0, kMaxPulseSeconds))
            return bad;
    return outside("ComPort", d.ComPort, kMinDioComPort, kMaxDioComPort);
}

} // namespace varnek
