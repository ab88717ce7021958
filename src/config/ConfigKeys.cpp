/*
 * Builds a table of editable configuration keys, grouped by section, and moves a key's value
 * between its field and its text. A key pairs an accessor, which returns a FieldRef into a given
 * ProjectConfiguration, with an optional check, warning and follow-up. configKeys expands the
 * table into concrete keys for a tach count and hands out pointers into that static table.
 * storeFieldText judges just the form of a text and writes the field; ranges are left to the key's
 * check, which reads the value back from the edited configuration, so storing has to come before
 * checking.
 */
#include "config/ConfigKeys.h"

#include "config/AcquisitionRules.h"
#include "config/BandRules.h"
#include "config/ChannelRules.h"
#include "config/DisplayPrefFields.h"
#include "config/DisplayPrefRules.h"
#include "config/LimitRules.h"
#include "config/MachineClassRules.h"
#include "config/StorageRules.h"
#include "model/ConfigRanges.h"
#include "model/Numbering.h"
#include "monitor/DioDialogRules.h"
#include "network/NodeTableEdit.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace varnek {

namespace {

using Config = ProjectConfiguration;

// ---- value texts ------------------------------------------------------------------------------------

template <typename T> std::string shortest(T v) {
    // Without a format or precision, to_chars writes the fewest digits that read back to the same
    // value, so a text written here and parsed by readNumber restores the field exactly. The
    // longest such double takes 24 characters, well inside the buffer.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars adds no terminating zero, so the string is built from the pointer pair and not from
    // the buffer alone.
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string num(double v) {
    return shortest(v);
}
// Floats need their own overload: passed on as a double, 0.1f would print as 0.10000000149011612.
// This way a message shows the same digits that fieldText gives for the field.
std::string num(float v) {
    return shortest(v);
}
std::string num(int v) {
    return std::to_string(v);
}

// Colours that fit in 24 bits get six hex digits and larger ones eight, so 255 becomes 0x0000FF
// and -1 becomes 0xFFFFFFFF. The cast to unsigned keeps a negative value's bit pattern for both
// the comparison and the printing.
std::string colourText(int32_t colour) {
    char buffer[16];
    const auto bits = static_cast<uint32_t>(colour);
    std::snprintf(buffer, sizeof buffer, bits > 0xFFFFFFu ? "0x%08X" : "0x%06X", bits);
    return buffer;
}

// Takes off trailing spaces alone; leading and inner ones stay, and a text of nothing but spaces
// becomes empty.
std::string withoutPadding(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string quotedText(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Parses into a local first, so the field keeps its old value on every refusal. from_chars ignores
// the locale and skips neither leading spaces nor a plus sign, so " 5" and "+5" are refused, as is
// an empty text.
template <typename T> KeyProblem readNumber(std::string_view text, T& out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Tested before the general failure so that 1e39 in a float field is reported as too large
    // instead of as no number.
    if (ec == std::errc::result_out_of_range)
        return quotedText(text) + " is beyond the range of the field";
    // The end test refuses trailing text such as "12 rpm", of which from_chars would read the 12
    // and stop. The finiteness test is needed because from_chars accepts "inf" and "nan" as
    // numbers.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(static_cast<double>(v)))
        return quotedText(text) + " is not a number";
    out = v;
    return std::nullopt;
}

// Reads through long long whatever the field's width, so that 40000 for an int16_t field gets a
// message with the bounds -32768 .. 32767. "12.0" is refused because parsing stops at the point.
template <typename T> KeyProblem readWhole(std::string_view text, T& out) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return quotedText(text) + " is not a whole number";
    // Has to come before the cast below, which would otherwise wrap an oversized number into a
    // wrong but plausible one.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return quotedText(text) + " is outside " + std::to_string(std::numeric_limits<T>::min()) + " .. " +
               std::to_string(std::numeric_limits<T>::max());
    out = static_cast<T>(v);
    return std::nullopt;
}

// Takes hexadecimal with a 0x prefix or plain decimal, so 0xFF and 255 store the same colour. A
// minus sign is refused, because from_chars recognises it for signed types alone.
KeyProblem readColour(std::string_view text, int32_t& out) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The prefix is cut off because from_chars doesn't accept it even in base 16. A bare "0x"
    // fails the length test, is read as decimal and is refused at the x.
    const std::string_view digits = hex ? text.substr(2) : text;
    // Wider than the field so that 0x1FFFFFFFF is seen to be too large instead of losing its top
    // bits.
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
    if (ec != std::errc() || end != digits.data() + digits.size() || v > 0xFFFFFFFFull)
        return quotedText(text) + " is not a colour (0x000000 .. 0xFFFFFFFF)";
    // Going through uint32_t keeps the 32 bits as typed: 0xFFFFFFFF is stored as -1, which
    // colourText prints as 0xFFFFFFFF again.
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return std::nullopt;
}

// Makes words comparable without regard to case. The lambda takes an unsigned char because tolower
// is undefined for negative values, which a plain char above 127 can have.
std::string lowerText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Accepts the two words in any case and nothing else: 1, yes and an empty text are refused and
// leave the flag as it was.
KeyProblem readFlag(std::string_view text, bool& out) {
    const std::string lower = lowerText(text);
    if (lower != "true" && lower != "false")
        return quotedText(text) + " is not true or false";
    out = lower == "true";
    return std::nullopt;
}

// Keeps three states apart: no set at all is "default", a set without channels is "none", and
// channels 1, 3 and 5 give "1 3 5". readChannelSet reads each of these back to the same state.
std::string channelSetText(const std::optional<ChannelArray<bool>>& channels) {
    if (!channels)
        return "default";
    std::string text;
    // Channel numbers index the array directly, so slot 0 is passed over here and the loop must
    // include kChannels itself.
    for (int c = 1; c <= kChannels; ++c)
        if ((*channels)[static_cast<std::size_t>(c)])
            text += (text.empty() ? "" : " ") + std::to_string(c);
    return text.empty() ? "none" : text;
}

// Fills a local set and assigns it at the very end, so a bad word late in the list doesn't leave
// half of the new choice behind.
KeyProblem readChannelSet(std::string_view text, std::optional<ChannelArray<bool>>& out) {
    const std::string lower = lowerText(text);
    if (lower == "default") {
        // Default is stored as an absent set, not as a list of the channels it stands for at the
        // moment; a later change of channel types can therefore still change its meaning.
        out.reset();
        return std::nullopt;
    }
    ChannelArray<bool> chosen{};
    if (lower != "none") {
        std::string words(text);
        // Commas count as spaces, so "1,2, 4" and "1 2 4" give the same set.
        std::replace(words.begin(), words.end(), ',', ' ');
        std::istringstream in(words);
        std::string word;
        int count = 0;
        while (in >> word) {
            ++count;
            int c = 0;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), c);
            if (ec != std::errc() || end != word.data() + word.size() || c < 1 || c > kChannels)
                return quotedText(word) + " is no channel 1 .. 8";
            // A repeated number is refused instead of ignored, since it more likely stands for a
            // mistyped other channel.
            if (chosen[static_cast<std::size_t>(c)])
                return "channel " + word + " is named twice";
            chosen[static_cast<std::size_t>(c)] = true;
        }
        // An empty text, or one of commas and spaces, reaches this point without a word. It is
        // refused so that an empty set has to be asked for with "none".
        if (count == 0)
            return "give channel numbers, none or default";
    }
    out = chosen;
    return std::nullopt;
}

// ---- rules ------------------------------------------------------------------------------------------

using Check = std::function<KeyProblem(const Config&, const Config&, const KeyPlace&)>;

// Both bounds are inclusive. The test asks whether the value is inside and doesn't ask whether it
// is outside, so a NaN, which fails every comparison, gets a message too. With 30 against 0 and 25
// the text is "30 is outside 0 .. 25".
template <typename T> KeyProblem outside(T v, double low, double high, const std::string& bounds = {}) {
    if (static_cast<double>(v) >= low && static_cast<double>(v) <= high)
        return std::nullopt;
    return num(v) + " is outside " + num(low) + " .. " + num(high) +
           (bounds.empty() ? "" : " (" + bounds + ")");
}

/// A dialog rule's verdict, with the range named in the table when it refuses.
template <typename Result, typename T>
KeyProblem verdict(const Result& r, T v, double low, double high, const std::string& bounds = {}) {
    // The dialog's rule alone decides; low and high serve just the wording. A change to the bounds
    // passed in therefore alters messages, not what is accepted.
    if (r.accepted())
        return std::nullopt;
    if (auto p = outside(v, low, high, bounds))
        return p;
    // Reached when the rule refuses a value that lies within the stated bounds. Calling it outside
    // the range would then be untrue, so the message says that it is not accepted.
    return num(v) + " is not accepted (" + (bounds.empty() ? num(low) + " .. " + num(high) : bounds) + ")";
}

// Used for fields held as floating point whose values must be integers: 3.0 passes and 3.5 is
// refused. It looks at no range, so callers combine it with a bounds test.
template <typename T> KeyProblem whole(T v) {
    if (v == std::round(v))
        return std::nullopt;
    return num(v) + " is not a whole number";
}

/// A value in low..high (a list position, a range of the dialog without a rule function of its own).
template <typename Get> Check within(Get get, double low, double high) {
    // The captures are copies because the check is kept in the static key table long after the
    // section builder has returned.
    return [get, low, high](const Config&, const Config& a, const KeyPlace& p) {
        return outside(get(a, p), low, high);
    };
}

const ChannelConfig& chanOf(const Config& c) {
    return c.set.chan;
}
const AcqConfig& acqOf(const Config& c) {
    return c.set.acq;
}

/// A channel column's value through the channel grid's rule.
Check channelRule(ChannelColumn column, std::function<double(const Config&, int)> shown,
                  std::function<std::pair<double, double>(const ChannelConfig&, int)> bounds,
                  std::string boundsText) {
    // Reads the value from the edited configuration and lets the grid's rule judge it together
    // with the channel's other settings. Everything is captured by value, since the returned check
    // outlives the arguments.
    return [=](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
        const double v = shown(a, p.channel);
        const FieldResult<double> r = checkChannelValue(column, chanOf(a), p.channel, v);
        if (r.accepted())
            return std::nullopt;
        // Bounds are worked out at the moment of refusal because for some columns they depend on
        // the channel's own fields, as in fullScale and gaugeRange, and can't be fixed when the
        // table is built.
        const auto [low, high] = bounds(chanOf(a), p.channel);
        if (auto problem = outside(v, low, high, boundsText))
            return problem;
        if (column == ChannelColumn::PairedTo)
            return whole(v);
        return num(v) + " is not accepted (" + boundsText + ")";
    };
}

// Shared by the checks of BlockSize and FifoRecords, because the limit applies to their product
// and a change of either can pass it. At BlockSize 8192 a record takes 8192 x 32 = 262144 bytes,
// so by the formula stated for FifoRecords 8010 records fit within 2.1e9 bytes and 8011 don't.
KeyProblem timeFileProblem(const AcqConfig& a) {
    const TimeFileLimit limit = limitTimeFile(a.BlockSize, a.FifoRecords);
    if (!limit.message)
        return std::nullopt;
    return std::to_string(a.FifoRecords) + " records of block size " + std::to_string(a.BlockSize) +
           " pass the 2.1e9 bytes a time file may hold; at most " + std::to_string(limit.records);
}

// Both ends are included: range(5, 10) gives the six numbers 5 to 10. A last below first gives an
// empty list, which configKeys takes as a key without an index.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// ---- fields -----------------------------------------------------------------------------------------

template <auto Member> FieldRef acqField(Config& c, const KeyPlace&) {
    // The FieldRef points into the configuration passed in, so writing through it changes that
    // object, and it must not be used after the object is gone. The member's type selects the
    // alternative, and with it the parser in storeFieldText.
    return &(c.set.acq.*Member);
}
template <auto Member> FieldRef chanField(Config& c, const KeyPlace& p) {
    // The channel number is the array position, without subtracting 1. The place must carry a
    // channel, which those made by channelSection do.
    return &(c.set.chan.*Member)[static_cast<std::size_t>(p.channel)];
}

// Brings fields of different types to double, the one type that within compares. The member
// pointer is captured by value because the function is stored in the table.
template <typename T> std::function<double(const Config&, const KeyPlace&)> acqValue(T AcqConfig::*member) {
    return [member](const Config& c, const KeyPlace&) { return static_cast<double>(acqOf(c).*member); };
}
template <typename T>
std::function<double(const Config&, int)> chanValue(ChannelArray<T> ChannelConfig::*member) {
    // Takes the channel as a plain number, the form channelRule calls with.
    return [member](const Config& c, int ch) {
        return static_cast<double>((chanOf(c).*member)[static_cast<std::size_t>(ch)]);
    };
}
template <typename T>
std::function<double(const Config&, const KeyPlace&)> chanPlaced(ChannelArray<T> ChannelConfig::*member) {
    // Reads the same value as chanValue but takes a KeyPlace, the form that within calls with.
    return [member](const Config& c, const KeyPlace& p) {
        return static_cast<double>((chanOf(c).*member)[static_cast<std::size_t>(p.channel)]);
    };
}

/// Min and Max through the grid's rule: the gauge range must rise.
Check gaugeRangeOrder(ChannelColumn column) {
    // Both ends come from the edited configuration, so the pair is judged as it stands after the
    // edit. The message names the other end with its value: RangeMin 10 beside RangeMax 5 reads
    // "10 is not below RangeMax 5".
    return [column](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
        const auto i = static_cast<std::size_t>(p.channel);
        const double min = chanOf(a).RangeMin[i];
        const double max = chanOf(a).RangeMax[i];
        const double v = column == ChannelColumn::Min ? min : max;
        if (checkChannelValue(column, chanOf(a), p.channel, v).accepted())
            return std::nullopt;
        return column == ChannelColumn::Min ? num(min) + " is not below RangeMax " + num(max)
                                            : num(max) + " is not above RangeMin " + num(min);
    };
}

// The range is symmetric about zero and follows the channel's input setting: FullScaleVolts 10
// gives -10 .. 10 for the gap and trigger voltages.
std::pair<double, double> fullScale(const ChannelConfig& ch, int c) {
    return {-ch.FullScaleVolts[static_cast<std::size_t>(c)], ch.FullScaleVolts[static_cast<std::size_t>(c)]};
}
std::pair<double, double> gaugeRange(const ChannelConfig& ch, int c) {
    return {ch.RangeMin[static_cast<std::size_t>(c)], ch.RangeMax[static_cast<std::size_t>(c)]};
}
// Gives constant bounds the signature that channelRule expects, ignoring the channel.
std::function<std::pair<double, double>(const ChannelConfig&, int)> fixedBounds(double low, double high) {
    return [low, high](const ChannelConfig&, int) { return std::pair{low, high}; };
}

// The order of the push_back calls is the order in which configKeys lists the keys. There is a
// single instance of this section, so its place names no channel or tach.
SectionKind acquisitionSection() {
    SectionKind s{
        "acquisition", "acquisition and storage settings of the configuration in force", {}, false, [](int) {
            return std::vector<std::pair<std::string, KeyPlace>>{{"acquisition", {}}};
        }};
    auto& k = s.keys;
    k.push_back({"Averages",
                 "1 .. 50",
                 "blocks averaged into the spectra",
                 {},
                 acqField<&AcqConfig::Averages>,
                 [](const Config&, const Config& a, const KeyPlace&) {
                     // The dialog's rule takes text, so the stored number is turned back into text
                     // before it is judged. The shortest form loses nothing, so the rule sees the
                     // same value the field holds.
                     return verdict(checkAverages(num(acqOf(a).Averages)), acqOf(a).Averages, kMinAverages,
                                    kMaxAverages);
                 }});
    k.push_back({"BlockSize",
                 "512, 1024, 2048, 4096 or 8192",
                 "samples per channel per block",
                 {},
                 acqField<&AcqConfig::BlockSize>,
                 [](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
                     // Membership is tested first, so the size test that follows works with one of
                     // the listed block sizes. An otherwise valid size can still be refused there
                     // when FifoRecords is large.
                     const auto& sizes = kBlockSizeChoices;
                     if (std::find(sizes.begin(), sizes.end(), acqOf(a).BlockSize) == sizes.end())
                         return std::to_string(acqOf(a).BlockSize) +
                                " is not one of 512, 1024, 2048, 4096, 8192";
                     return timeFileProblem(acqOf(a));
                 },
                 [](const Config& b, const Config& a, const KeyPlace&) {
                     // The slot after the check holds the warning. It needs both configurations,
                     // because it compares the block size before the edit with the one after it.
                     return blockSizeWarning(acqOf(b).BlockSize, acqOf(a).BlockSize);
                 }});
    k.push_back({"AnalysisFreq",
                 "10 .. 20000",
                 "analysis frequency, Hz; the sample rate is 2.56 times it",
                 {},
                 acqField<&AcqConfig::AnalysisFreq>,
                 [](const Config&, const Config& a, const KeyPlace&) {
                     const double f = acqOf(a).AnalysisFreq;
                     return verdict(checkAnalysisFreq(num(f)), f, kMinAnalysisFreq, kMaxAnalysisFreq);
                 }});
    // The upper bound is the last position in the choice list, so the check follows that list when
    // it grows. The range and the meanings in the texts are written out by hand and have to be
    // changed with it.
    k.push_back(
        {"FftWindow",
         "0 .. 3",
         "0 none, 1 hanning, 2 flat top, 3 blackman harris",
         {},
         acqField<&AcqConfig::FftWindow>,
         within(acqValue(&AcqConfig::FftWindow), 0, static_cast<double>(kFftWindowChoices.size() - 1))});
    // Makes the checks for DeltaSpeed and DeltaTime. The inner lambda copies the member pointer,
    // because this local helper is gone by the time the check runs.
    auto positive = [](float AcqConfig::*member) -> Check {
        return [member](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
            const float v = acqOf(a).*member;
            if (checkTriggerChange(num(v)).accepted())
                return std::nullopt;
            return num(v) + " is not above 0";
        };
    };
    k.push_back({"DeltaSpeed",
                 "above 0",
                 "speed change that triggers storage, in DeltaSpeedUnits",
                 {},
                 acqField<&AcqConfig::DeltaSpeed>,
                 positive(&AcqConfig::DeltaSpeed)});
    k.push_back({"DeltaTime",
                 "above 0",
                 "time interval that triggers storage, in DeltaTimeUnits",
                 {},
                 acqField<&AcqConfig::DeltaTime>,
                 positive(&AcqConfig::DeltaTime)});
    k.push_back({"FifoRecords",
                 "10 or more, with FifoRecords x BlockSize x 32 bytes at most 2.1e9",
                 "record slots of the history",
                 {},
                 acqField<&AcqConfig::FifoRecords>,
                 [](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
                     // The lower bound gets its own message before the file size is looked at; a
                     // count of 9 reads "9 is below 10".
                     if (acqOf(a).FifoRecords < kMinHistoryRecords)
                         return std::to_string(acqOf(a).FifoRecords) + " is below " +
                                std::to_string(kMinHistoryRecords);
                     return timeFileProblem(acqOf(a));
                 },
                 [](const Config& b, const Config& a, const KeyPlace&) {
                     // The new count goes in as text together with the old count, and just the
                     // warning is taken from the result. Refusals are worded by the check above.
                     return enterHistoryRecords(num(acqOf(a).FifoRecords), acqOf(b).FifoRecords,
                                                acqOf(a).BlockSize)
                         .warning;
                 }});
    // Choosing 4 doesn't relax DeltaTime: its check looks at the number alone, so the interval
    // must stay above 0 even while the trigger is off.
    k.push_back({"DeltaTimeUnits",
                 "0 .. 4",
                 "0 sec, 1 min, 2 hrs, 3 days, 4 none (time trigger off)",
                 {},
                 acqField<&AcqConfig::DeltaTimeUnits>,
                 within(acqValue(&AcqConfig::DeltaTimeUnits), 0,
                        static_cast<double>(kTimeChangeUnitChoices.size() - 1))});
    k.push_back({"DeltaSpeedUnits",
                 "0 .. 3",
                 "0 rpm, 1 Hz, 2 kCPM, 3 none (speed trigger off)",
                 {},
                 acqField<&AcqConfig::DeltaSpeedUnits>,
                 within(acqValue(&AcqConfig::DeltaSpeedUnits), 0,
                        static_cast<double>(kSpeedChangeUnitChoices.size() - 1))});
    k.push_back(
        {"AlarmLogRecords",
         "10 .. 2000",
         "record slots of the alarm log",
         {},
         acqField<&AcqConfig::AlarmLogRecords>,
         [](const Config& b, const Config& a, const KeyPlace&) {
             const int32_t n = acqOf(a).AlarmLogRecords;
             // One rule returns both the verdict on the count and the warning. The check uses its
             // records part and the warning slot calls it again for the rest, so the two rest on
             // the same rule.
             return verdict(enterAlarmLogRecords(num(n), acqOf(b).AlarmLogRecords).records, n,
                            kMinAlarmLogRecords, kMaxAlarmLogRecords);
         },
         [](const Config& b, const Config& a, const KeyPlace&) {
             return enterAlarmLogRecords(num(acqOf(a).AlarmLogRecords), acqOf(b).AlarmLogRecords).warning;
         }});
    // The ceiling is the AnalysisFreq of the edited configuration, not a constant. With
    // AnalysisFreq 1000, a refused cutoff of 1200 reads "1200 is outside 0 .. 1000 (0 ..
    // AnalysisFreq)".
    auto cutoff = [](float AcqConfig::*member) -> Check {
        return [member](const Config&, const Config& a, const KeyPlace&) {
            const float v = acqOf(a).*member;
            return verdict(checkCutoff(num(v), acqOf(a).AnalysisFreq), v, 0.0, acqOf(a).AnalysisFreq,
                           "0 .. AnalysisFreq");
        };
    };
    k.push_back({"LowCutSingle",
                 "0 .. AnalysisFreq",
                 "low-frequency cutoff for single integration, Hz",
                 {},
                 acqField<&AcqConfig::LowCutSingle>,
                 cutoff(&AcqConfig::LowCutSingle)});
    k.push_back({"LowCutDouble",
                 "0 .. AnalysisFreq",
                 "low-frequency cutoff for double integration, Hz",
                 {},
                 acqField<&AcqConfig::LowCutDouble>,
                 cutoff(&AcqConfig::LowCutDouble)});
    // Judges one end of the speed range by itself; the message needs no upper bound, because the
    // stated range is open at the top.
    auto speed = [](float AcqConfig::*member) -> Check {
        return [member](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
            const float v = acqOf(a).*member;
            if (checkSpeedRangeValue(num(v)).accepted())
                return std::nullopt;
            return num(v) + " is below 0";
        };
    };
    k.push_back({"SpeedRangeLow",
                 "0 or more",
                 "lower end of the speed range, RPM",
                 {},
                 acqField<&AcqConfig::SpeedRangeLow>,
                 speed(&AcqConfig::SpeedRangeLow)});
    k.push_back({"SpeedRangeHigh",
                 "0 or more",
                 "upper end of the speed range, RPM",
                 {},
                 acqField<&AcqConfig::SpeedRangeHigh>,
                 speed(&AcqConfig::SpeedRangeHigh)});
    k.push_back({"RpmRangeApplies",
                 "0 .. 3",
                 "the speed range applies to: 0 nothing, 1 data, 2 alarms, 3 both",
                 {},
                 acqField<&AcqConfig::RpmRangeApplies>,
                 within(acqValue(&AcqConfig::RpmRangeApplies), 0,
                        static_cast<double>(kRpmRangeAppliesChoices.size() - 1))});
    k.push_back({"ContStoreSeconds",
                 "0 .. 3600",
                 "duration of continuous storage, seconds",
                 {},
                 acqField<&AcqConfig::ContStoreSeconds>,
                 [](const Config&, const Config& a, const KeyPlace&) {
                     const int32_t v = acqOf(a).ContStoreSeconds;
                     return verdict(checkContinuousStorage(num(v)), v, 0, kMaxContStoreSeconds);
                 }});
    k.push_back({"LowCutNone",
                 "0 .. AnalysisFreq",
                 "low-frequency cutoff without integration, Hz",
                 {},
                 acqField<&AcqConfig::LowCutNone>,
                 cutoff(&AcqConfig::LowCutNone)});
    return s;
}

SectionKind channelSection() {
    SectionKind s{"channel C", "one input channel, C = 1 .. 8", {}, false, [](int) {
                      // A place is written as channel, tach, index, so "channel 3" goes with {3,
                      // 0, 0}; configKeys fills in the index later. The tach count passed to the
                      // lambda has no bearing on these sections.
                      std::vector<std::pair<std::string, KeyPlace>> out;
                      for (int c = 1; c <= kChannels; ++c)
                          out.push_back({"channel " + std::to_string(c), {c, 0, 0}});
                      return out;
                  }};
    auto& k = s.keys;
    k.push_back(
        {"ChannelType",
         "one of A V X Y Z S K M U, at most three K",
         "A acceleration, V velocity, X / Y / Z displacement probe, S static, K tach, M microphone, U unused",
         {},
         [](Config& c, const KeyPlace& p) -> FieldRef {
             // A maxLength of 0 marks text without a fixed length: fieldText then keeps trailing
             // spaces, and storeFieldText applies just its general length limit.
             return TextField{&c.set.chan.ChannelType[static_cast<std::size_t>(p.channel)], 0};
         },
         [](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
             const std::string& t = chanOf(a).ChannelType[static_cast<std::size_t>(p.channel)];
             // The length is tested as well as the letter, since "AV" would pass a test of its
             // first letter alone. Lower-case letters are refused.
             if (t.size() != 1 || std::string_view("AVXYZSKMU").find(t[0]) == std::string_view::npos)
                 return quotedText(t) + " is not one of A V X Y Z S K M U";
             // The tach limit is looked at for a K alone, so other types are never refused because
             // of it. The count in the message is taken after the edit and so includes this
             // channel: a fourth K reads "K makes 4 tach channels, at most 3".
             if (t == "K" && !checkTachAllowed(chanOf(a), p.channel).accepted())
                 return "K makes " + std::to_string(tachRowCount(chanOf(a))) + " tach channels, at most " +
                        std::to_string(kMaxTachs);
             return std::nullopt;
         }});
    k.push_back({"ChannelName",
                 "text",
                 "instrument name shown under the gauge",
                 {},
                 [](Config& c, const KeyPlace& p) -> FieldRef {
                     return TextField{&c.set.chan.ChannelName[static_cast<std::size_t>(p.channel)], 0};
                 }});
    k.push_back({"EuPerVolt",
                 "above 0",
                 "sensitivity, engineering units per volt (the grid shows 1000 / EuPerVolt mV/EU)",
                 {},
                 chanField<&ChannelConfig::EuPerVolt>,
                 [](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
                     // The grid's rule judges mV/EU, so the value is converted first: EuPerVolt 5
                     // is judged as 1000 / 5 = 200. Testing for above 0 beforehand keeps a zero
                     // out of the division.
                     const double v = chanOf(a).EuPerVolt[static_cast<std::size_t>(p.channel)];
                     if (v > 0.0 &&
                         checkChannelValue(ChannelColumn::MvPerEu, chanOf(a), p.channel, 1000.0 / v))
                         return std::nullopt;
                     return num(v) + " is not above 0";
                 }});
    // Infinite bounds mean that no finite number counts as outside, so a refusal by the grid's
    // rule falls through to the "not accepted" wording.
    k.push_back({"OffsetEU",
                 "any number",
                 "offset added to the values, EU",
                 {},
                 chanField<&ChannelConfig::OffsetEU>,
                 channelRule(ChannelColumn::Offset, chanValue(&ChannelConfig::OffsetEU),
                             fixedBounds(-HUGE_VAL, HUGE_VAL), "any number")});
    k.push_back({"PulsesPerRev",
                 "0 (not a tach), or 1 .. 9999",
                 "pulses per revolution of a tach",
                 {},
                 chanField<&ChannelConfig::PulsesPerRev>,
                 [](const Config& b, const Config& a, const KeyPlace& p) -> KeyProblem {
                     // Zero is let through before the grid's rule, whose range starts at 1,
                     // because it marks a channel that is not a tach.
                     if (chanOf(a).PulsesPerRev[static_cast<std::size_t>(p.channel)] == 0.0f)
                         return std::nullopt;
                     // The rule is built and called on the spot, so nothing of the three arguments
                     // is kept afterwards.
                     return channelRule(ChannelColumn::TrigPerRev, chanValue(&ChannelConfig::PulsesPerRev),
                                        fixedBounds(1.0, kMaxPulsesPerRev), "0, or 1 .. 9999")(b, a, p);
                 }});
    k.push_back({"RangeMin",
                 "below RangeMax",
                 "lower end of the gauge range, EU",
                 {},
                 chanField<&ChannelConfig::RangeMin>,
                 gaugeRangeOrder(ChannelColumn::Min)});
    k.push_back({"RangeMax",
                 "above RangeMin",
                 "upper end of the gauge range, EU",
                 {},
                 chanField<&ChannelConfig::RangeMax>,
                 gaugeRangeOrder(ChannelColumn::Max)});
    k.push_back({"Units", "text", "engineering-unit text", {}, [](Config& c, const KeyPlace& p) -> FieldRef {
                     return TextField{&c.set.chan.Units[static_cast<std::size_t>(p.channel)], 0};
                 }});
    k.push_back({"GapRefVolts",
                 "-FullScaleVolts .. FullScaleVolts",
                 "gap voltage reference of a displacement probe",
                 {},
                 chanField<&ChannelConfig::GapRefVolts>,
                 channelRule(ChannelColumn::GapVolt, chanValue(&ChannelConfig::GapRefVolts), fullScale,
                             "-FullScaleVolts .. FullScaleVolts")});
    k.push_back({"AmpRef1x",
                 "RangeMin .. RangeMax",
                 "1x amplitude reference",
                 {},
                 chanField<&ChannelConfig::AmpRef1x>,
                 channelRule(ChannelColumn::AmpRef1x, chanValue(&ChannelConfig::AmpRef1x), gaugeRange,
                             "RangeMin .. RangeMax")});
    k.push_back({"PhaseRef1x",
                 "0 .. 360",
                 "1x phase reference, degrees",
                 {},
                 chanField<&ChannelConfig::PhaseRef1x>,
                 channelRule(ChannelColumn::PhaseRef1x, chanValue(&ChannelConfig::PhaseRef1x),
                             fixedBounds(0, 360), "")});
    k.push_back(
        {"Angle",
         "0 .. 360",
         "sensor mounting angle, degrees",
         {},
         chanField<&ChannelConfig::Angle>,
         channelRule(ChannelColumn::Angle, chanValue(&ChannelConfig::Angle), fixedBounds(0, 360), "")});
    k.push_back({"FullScaleVolts",
                 "above 0, at most 25",
                 "input full scale, volts",
                 {},
                 chanField<&ChannelConfig::FullScaleVolts>,
                 [](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
                     const double v = chanOf(a).FullScaleVolts[static_cast<std::size_t>(p.channel)];
                     // Zero is excluded although the message prints it as the lower end, hence the
                     // added "(above 0)". A zero would leave GapRefVolts and TrigVolts with the
                     // range 0 .. 0.
                     if (v > 0.0 && v <= kMaxFullScaleVolts)
                         return std::nullopt;
                     return num(v) + " is outside 0 .. " + num(kMaxFullScaleVolts) + " (above 0)";
                 }});
    k.push_back({"TrigDirection",
                 "0 .. 1",
                 "tach trigger slope: 0 negative, 1 positive",
                 {},
                 chanField<&ChannelConfig::TrigDirection>,
                 within(chanPlaced(&ChannelConfig::TrigDirection), 0, 1)});
    k.push_back({"TrigVolts",
                 "-FullScaleVolts .. FullScaleVolts",
                 "tach trigger voltage",
                 {},
                 chanField<&ChannelConfig::TrigVolts>,
                 channelRule(ChannelColumn::TrigVolt, chanValue(&ChannelConfig::TrigVolts), fullScale,
                             "-FullScaleVolts .. FullScaleVolts")});
    k.push_back(
        {"ProbePair",
         "0 .. 8",
         "the paired probe's channel (X with Y), 0 unpaired; pairing k also pairs k with this channel",
         {},
         chanField<&ChannelConfig::ProbePair>,
         channelRule(ChannelColumn::PairedTo, chanValue(&ChannelConfig::ProbePair), fixedBounds(0, kChannels),
                     ""),
         nullptr,
         [](Config& c, const KeyPlace& p) {
             // The follow-up takes the pair number from the field itself, so it must run after the
             // text has been stored there. Storing alone would change just this channel's side of
             // the pair.
             setProbePair(c.set.chan, p.channel, c.set.chan.ProbePair[static_cast<std::size_t>(p.channel)]);
         }});
    // The two null entries hold the places of the check and the warning, so that the lambda lands
    // in the follow-up slot. Leaving one out would put it in the wrong position.
    k.push_back({"BearingClearance",
                 "any number",
                 "bearing clearance, EU; passed on to the paired probe",
                 {},
                 chanField<&ChannelConfig::BearingClearance>,
                 nullptr,
                 nullptr,
                 [](Config& c, const KeyPlace& p) {
                     setBearingClearance(c.set.chan, p.channel,
                                         c.set.chan.BearingClearance[static_cast<std::size_t>(p.channel)]);
                 }});
    k.push_back({"RotationDir",
                 "0 .. 1",
                 "0 CCW, 1 CW",
                 {},
                 chanField<&ChannelConfig::RotationDir>,
                 within(chanPlaced(&ChannelConfig::RotationDir), 0, 1)});
    k.push_back({"Integration",
                 "0 .. 2",
                 "0 none, 1 single, 2 double",
                 {},
                 chanField<&ChannelConfig::Integration>,
                 within(chanPlaced(&ChannelConfig::Integration), 0, 2)});
    k.push_back({"OverallChangePct",
                 "above 0 while OverallChangeOn is true, else any number",
                 "change of the overall value, percent of RangeMax - RangeMin, that triggers storage",
                 {},
                 chanField<&ChannelConfig::OverallChangePct>,
                 [](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
                     // The percentage is judged together with the switch, both as they stand after
                     // the edit: 0 passes while the trigger is off and is refused while it is on.
                     const auto i = static_cast<std::size_t>(p.channel);
                     if (!chanOf(a).OverallChangeOn[i] || chanOf(a).OverallChangePct[i] > 0.0f)
                         return std::nullopt;
                     return num(chanOf(a).OverallChangePct[i]) + " is not above 0 (the trigger is on)";
                 }});
    k.push_back({"OverallChangeOn",
                 "true or false",
                 "overall-change trigger enabled",
                 {},
                 chanField<&ChannelConfig::OverallChangeOn>});
    k.push_back({"IntegrationChain",
                 "0 .. 4",
                 "unit chain naming integrated units: 0 g's->ips->mils, 1 g's->ips->in, 2 g's->mmps->micr, "
                 "3 g's->mmps->mm, 4 mps^2->mmps->mm",
                 {},
                 chanField<&ChannelConfig::IntegrationChain>,
                 within(chanPlaced(&ChannelConfig::IntegrationChain), 0, 4)});
    return s;
}

// Tachs run fastest: with 2 tachs the list starts channel 1 tach 1, channel 1 tach 2, channel 2
// tach 1 and ends after 16 sections. A count of 0 gives no sections, so a project without a tach
// has to pass 1.
std::vector<std::pair<std::string, KeyPlace>> channelTachSections(const std::string& word, int tachs) {
    std::vector<std::pair<std::string, KeyPlace>> out;
    for (int c = 1; c <= kChannels; ++c)
        for (int t = 1; t <= tachs; ++t)
            out.push_back({word + " channel " + std::to_string(c) + " tach " + std::to_string(t), {c, t, 0}});
    return out;
}

// The table wants channel, band, tach, while a KeyPlace is written channel, tach, index. All three
// are integers, so a mix-up would compile and reach the wrong cell.
std::size_t bandCell(const KeyPlace& p) {
    return LimitTable::cell(p.channel, p.index, p.tach);
}

// The true after the key list sets indexFirst, which makes configKeys list the settings of one
// band together before going on to the next.
SectionKind bandSection() {
    SectionKind s{
        "bands channel C tach T",
        "the spectral bands of channel C under tach reference T (1 .. 3; a project without a tach uses 1)",
        {},
        true,
        [](int tachs) { return channelTachSections("bands", tachs); }};
    auto& k = s.keys;
    const std::vector<int> bins = range(1, kBins);
    // Bands 1 to 4 offer just a name here; edges, measure and units exist as keys from band 5 on.
    // With ten names and four keys for each of six bands, a section has 34 keys.
    const std::vector<int> edgeBands = range(5, kBins);
    k.push_back({"BandName B", "text", "name of band B (1 .. 10); empty shows the bin's own name", bins,
                 [](Config& c, const KeyPlace& p) -> FieldRef {
                     return TextField{&c.limits.table.BandName[bandCell(p)], 0};
                 }});
    // One builder serves both edges, and low selects the field to judge. The units, the analysis
    // frequency and the tach's range are taken from the edited configuration, so the edge is
    // measured against the settings it will be used with.
    auto edgeCheck = [](bool low) -> Check {
        return [low](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
            const LimitTable& t = a.limits.table;
            const std::size_t i = bandCell(p);
            const float v = low ? t.BandLow[i] : t.BandHigh[i];
            // Order bands are limited through the top speed of the section's tach. With
            // AnalysisFreq 1000 Hz and a tach RangeMax of 3000 RPM the limit is 1000 x 60 / 3000 =
            // 20 orders; for an Hz band it is 1000.
            const double maxRpm = tachMaxRpm(chanOf(a), p.tach);
            return verdict(checkBandEdge(num(v), t.BandUnits[i], acqOf(a).AnalysisFreq, maxRpm), v, 0.0,
                           bandEdgeLimit(t.BandUnits[i], acqOf(a).AnalysisFreq, maxRpm),
                           t.BandUnits[i] == kOrderBand
                               ? "orders: 0 .. AnalysisFreq x 60 / RangeMax of the tach"
                               : "Hz: 0 .. AnalysisFreq");
        };
    };
    // Follow-up of the keys for the edges and their units: setting one of them marks the band as
    // defined. BandName and BandMeasure don't carry it, so a rename leaves the mark alone.
    auto defined = [](Config& c, const KeyPlace& p) { c.limits.table.BandDefined[bandCell(p)] = true; };
    k.push_back(
        {"BandLow B",
         "0 .. AnalysisFreq for Hz bands, 0 .. AnalysisFreq x 60 / RangeMax of the tach for order bands",
         "lower edge of band B (5 .. 10), in BandUnits", edgeBands,
         [](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.table.BandLow[bandCell(p)]; },
         edgeCheck(true), nullptr, defined});
    k.push_back(
        {"BandHigh B", "as BandLow", "upper edge of band B (5 .. 10), in BandUnits", edgeBands,
         [](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.table.BandHigh[bandCell(p)]; },
         edgeCheck(false), nullptr, defined});
    k.push_back(
        {"BandMeasure B", "0 .. 2", "what band B (5 .. 10) finds: 0 peak, 1 overall, 2 phase", edgeBands,
         [](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.table.BandMeasure[bandCell(p)]; },
         within(
             [](const Config& c, const KeyPlace& p) {
                 return static_cast<double>(c.limits.table.BandMeasure[bandCell(p)]);
             },
             0, static_cast<double>(kBandFindChoices.size() - 1))});
    // A change of unit doesn't convert BandLow and BandHigh. Their numbers stay, and their checks
    // then measure them against the limit of the new unit.
    k.push_back(
        {"BandUnits B", "0 .. 1", "unit of band B's edges (5 .. 10): 0 orders of the tach's speed, 1 Hz",
         edgeBands,
         [](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.table.BandUnits[bandCell(p)]; },
         within([](const Config& c,
                   const KeyPlace& p) { return static_cast<double>(c.limits.table.BandUnits[bandCell(p)]); },
                0, static_cast<double>(kBandUnitChoices.size() - 1)),
         nullptr, defined});
    return s;
}

// Makes the key for one alarm level; the level is captured by the accessor and the check, because
// a KeyPlace has no part for it. The B in the name stands in the middle, and instanceName replaces
// it there, giving names such as "Limit 3 HI-HI".
KeyKind limitKey(int level) {
    const std::string name = std::string("Limit B ") + alarmLevelName(level);
    return {name,
            "band 2: -FullScaleVolts .. FullScaleVolts; band 4: 0 .. 360; other bands: RangeMin .. RangeMax; "
            "0 for no limit; set levels in order LO-LO <= LO <= HI <= HI-HI",
            std::string("the ") + alarmLevelName(level) + " limit of bin B (1 .. 10)",
            range(1, kBins),
            [level](Config& c, const KeyPlace& p) -> FieldRef {
                return &c.limits.table.Limit[LimitTable::limitCell(p.channel, p.index, level, p.tach)];
            },
            [level](const Config& b, const Config& a, const KeyPlace& p) -> KeyProblem {
                const float v = a.limits.table.limit(p.channel, p.index, level, p.tach);
                // Zero means no limit and skips the range test, since it may lie outside the
                // bounds: a channel with a range of 10 .. 50 could otherwise not have a limit
                // removed. The order test below still runs.
                if (v != 0.0f) {
                    const LimitBounds bounds = limitBounds(chanOf(a), p.channel, p.index);
                    // Matches the wording to the kind of bin, since the bounds come from a
                    // different setting for the gap and phase bins than for the others.
                    const std::string named = p.index == kDcGapBand   ? "-FullScaleVolts .. FullScaleVolts"
                                              : p.index == kPhaseBand ? "1x phase"
                                                                      : "RangeMin .. RangeMax of the channel";
                    if (auto bad =
                            verdict(checkLimitEntry(num(v), bounds), v, bounds.low, bounds.high, named))
                        return bad;
                }
                // A wrong order is refused just when the bin was in order before the edit. A bin
                // that is already out of order can thus be put right one limit at a time, although
                // the steps between are still out of order.
                const bool wasInOrder = !checkLimitOrder(b.limits.table, p.channel, p.index, p.tach);
                if (wasInOrder)
                    if (const auto bad = checkLimitOrder(a.limits.table, p.channel, p.index, p.tach))
                        return bad->message;
                return std::nullopt;
            }};
}

SectionKind limitSection() {
    SectionKind s{"limits channel C tach T",
                  "the alarm limits of channel C's bins under tach reference T (1 .. 3)",
                  {},
                  true,
                  [](int tachs) { return channelTachSections("limits", tachs); }};
    // Relies on the levels being consecutive from HiHi to LoLo. Together with indexFirst this
    // lists the four limits of bin 1, then those of bin 2, and so on.
    for (int level = HiHi; level <= LoLo; ++level)
        s.keys.push_back(limitKey(level));
    return s;
}

SectionKind dioSection() {
    SectionKind s{"dio", "the relay module; K = relay channel 1 .. 4", {}, false, [](int) {
                      return std::vector<std::pair<std::string, KeyPlace>>{{"dio", {}}};
                  }};
    auto& k = s.keys;
    const std::vector<int> relays = range(1, kDioChannels);
    // Relay numbers start at 1 and their arrays at 0, unlike the channel arrays, which are indexed
    // by the channel number itself.
    auto at = [](const KeyPlace& p) { return static_cast<std::size_t>(p.index - 1); };
    // The bounds are the first and last entries of the port list, and the entries between are not
    // looked at. The range matches the list as long as it stays ascending and without gaps.
    k.push_back(
        {"ComPort",
         "1 .. 4",
         "serial port number of the relay module",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return &c.limits.dio.ComPort; },
         within([](const Config& c, const KeyPlace&) { return static_cast<double>(c.limits.dio.ComPort); },
                kDioPortNumbers.front(), kDioPortNumbers.back())});
    k.push_back({"DioEnabled K", "true or false", "relay channel K enabled", relays,
                 [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.dio.DioEnabled[at(p)]; }});
    k.push_back(
        {"NormallyClosed K", "true or false", "output K's contact is normally closed (else open)", relays,
         [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.dio.NormallyClosed[at(p)]; }});
    k.push_back({"PulseSeconds K", "0 or more", "time output K stays activated, seconds", relays,
                 [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.dio.PulseSeconds[at(p)]; },
                 [at](const Config&, const Config& a, const KeyPlace& p) {
                     // The infinite upper bound leaves the top open, so a negative time is refused
                     // and reads "-1 is outside 0 .. inf".
                     return outside(a.limits.dio.PulseSeconds[at(p)], 0.0, HUGE_VAL);
                 }});
    k.push_back({"AlarmMap K", "8 digits 0 .. 4, or empty for none",
                 "per input channel 1 .. 8 the alarm level that activates output K: 0 none, 1 HI-HI, 2 HI, 3 "
                 "LO, 4 LO-LO",
                 relays,
                 [at](Config& c, const KeyPlace& p) -> FieldRef {
                     // The fixed length makes storeFieldText refuse a longer text outright and
                     // makes fieldText drop trailing padding. A text that is too short gets past
                     // both and is caught by the check.
                     return TextField{&c.limits.dio.AlarmMap[at(p)], DioConfig::kAlarmMapLength};
                 },
                 [at](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
                     // Each position stands for an input channel: "10000002" activates output K on
                     // HI-HI of channel 1 and on HI of channel 8. Empty is allowed as the way to
                     // map nothing, but a partial map is not.
                     const std::string& map = a.limits.dio.AlarmMap[at(p)];
                     if (map.empty())
                         return std::nullopt;
                     if (map.size() == DioConfig::kAlarmMapLength &&
                         std::all_of(map.begin(), map.end(), [](char ch) { return ch >= '0' && ch <= '4'; }))
                         return std::nullopt;
                     return quotedText(map) + " is not 8 digits 0 .. 4";
                 }});
    k.push_back({"IsInput K", "0 .. 1", "relay channel K is 0 an output, 1 an input", relays,
                 [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.dio.IsInput[at(p)]; },
                 within([at](const Config& c,
                             const KeyPlace& p) { return static_cast<double>(c.limits.dio.IsInput[at(p)]); },
                        0, 1)});
    k.push_back(
        {"InputAction K", "0 .. 5",
         "action of input K: 0 store continuously, 1 store snapshot, 2 change acquisition state, 3 change "
         "limit check state, 4 increment serial number, 5 increment serial number and reset peak hold",
         relays, [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.limits.dio.InputAction[at(p)]; },
         within([at](const Config& c,
                     const KeyPlace& p) { return static_cast<double>(c.limits.dio.InputAction[at(p)]); },
                0, static_cast<double>(kDioInputActionNames.size() - 1))});
    // The range text is built from the same constant as the check, so the two stay together; the
    // list of models in the description is written out.
    k.push_back(
        {"RelayModel",
         "0 .. " + std::to_string(kMaxRelayModel),
         "model of the relay module: 0 QRXRelay1, 1 QRXRelay2",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return &c.limits.dio.RelayModel; },
         within([](const Config& c, const KeyPlace&) { return static_cast<double>(c.limits.dio.RelayModel); },
                0, kMaxRelayModel)});
    return s;
}

Check displayBox(DisplayPrefBox box, std::function<double(const DisplayPrefs&)> value, double low,
                 std::function<double(const Config&)> high, std::string bounds = {}) {
    // The ceiling is a function of the configuration because for the alarm record counts it
    // depends on FifoRecords. The floor is a plain number for every box.
    return [=](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
        const double v = value(a.display);
        // Asked before the box's rule, so that 12.5 is reported as not whole rather than as a
        // range problem.
        if (auto bad = whole(v))
            return bad;
        return verdict(checkDisplayPrefBox(box, num(v), acqOf(a).FifoRecords), v, low, high(a), bounds);
    };
}

// Wraps a fixed ceiling in the function form that displayBox takes.
std::function<double(const Config&)> constant(double v) {
    return [v](const Config&) { return v; };
}

SectionKind displaySection() {
    SectionKind s{"display", "the display preferences", {}, false, [](int) {
                      return std::vector<std::pair<std::string, KeyPlace>>{{"display", {}}};
                  }};
    auto& k = s.keys;
    k.push_back(
        {"DisplayOption",
         "0 .. 2",
         "frequency axis: 0 Hz, 1 kCPM, 2 orders",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return &c.display.DisplayOption; },
         within([](const Config& c, const KeyPlace&) { return static_cast<double>(c.display.DisplayOption); },
                0, 2)});
    k.push_back({"TraceColor N", "a colour", "colour of plot trace N (1 .. 8)", range(1, 8),
                 [](Config& c, const KeyPlace& p) -> FieldRef {
                     return ColourField{&c.display.TraceColor[static_cast<std::size_t>(p.index - 1)]};
                 }});
    k.push_back({"TrendMinutes",
                 "2 .. 480",
                 "span of live trends, minutes",
                 {},
                 [](Config& c, const KeyPlace&) -> FieldRef { return &c.display.TrendMinutes; },
                 displayBox(
                     DisplayPrefBox::TrendMinutes, [](const DisplayPrefs& d) { return d.TrendMinutes; }, 2,
                     constant(480))});
    k.push_back({"MachineName",
                 "text of at most 20 characters",
                 "machine name shown in the main window and reports",
                 {},
                 [](Config& c, const KeyPlace&) -> FieldRef {
                     // With a length given, trailing spaces in the stored name are treated as
                     // padding and left out when it is shown.
                     return TextField{&c.display.MachineName, DisplayPrefs::kMachineNameLength};
                 }});
    // The level number is the array position here, while TraceColor subtracts 1. Using one form
    // for the other would shift the colours by a place.
    k.push_back({"AlarmColor N", "a colour",
                 "gauge and label colour of alarm level N: 1 HI-HI, 2 HI, 3 LO, 4 LO-LO", range(1, kLevels),
                 [](Config& c, const KeyPlace& p) -> FieldRef {
                     return ColourField{&c.display.AlarmColor[static_cast<std::size_t>(p.index)]};
                 }});
    // Rounds down, so 105 records allow 10. At the smallest accepted FifoRecords, 10, the result
    // is 1, which still leaves one valid value in the range 1 .. 1.
    auto tenth = [](const Config& a) { return std::floor(acqOf(a).FifoRecords / 10.0); };
    k.push_back({"PreAlarmRecords",
                 "1 .. FifoRecords / 10",
                 "history records shown before an alarm event",
                 {},
                 [](Config& c, const KeyPlace&) -> FieldRef { return &c.display.PreAlarmRecords; },
                 displayBox(
                     DisplayPrefBox::PreAlarmRecords, [](const DisplayPrefs& d) { return d.PreAlarmRecords; },
                     1, tenth, "1 .. FifoRecords / 10")});
    k.push_back(
        {"PostAlarmRecords",
         "1 .. FifoRecords / 10",
         "history records shown after an alarm event",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return &c.display.PostAlarmRecords; },
         displayBox(
             DisplayPrefBox::PostAlarmRecords, [](const DisplayPrefs& d) { return d.PostAlarmRecords; }, 1,
             tenth, "1 .. FifoRecords / 10")});
    // The plot settings are an array of unsigned words, and a colour field takes a signed pointer.
    // Viewing a word as the signed type of the same width is allowed by the aliasing rules and
    // keeps its bits.
    auto word = [](std::size_t w) {
        return [w](Config& c, const KeyPlace&) -> FieldRef {
            return ColourField{reinterpret_cast<int32_t*>(&c.display.PlotSettings[w])};
        };
    };
    k.push_back({"PlotBorderColor",
                 "a colour",
                 "plot border colour",
                 {},
                 word(static_cast<std::size_t>(PlotColor::Border))});
    k.push_back({"PlotBackColor",
                 "a colour",
                 "plot background colour",
                 {},
                 word(static_cast<std::size_t>(PlotColor::Background))});
    k.push_back({"PlotGridColor",
                 "a colour",
                 "plot grid colour",
                 {},
                 word(static_cast<std::size_t>(PlotColor::Grid))});
    // This word holds the bit pattern of a float, so it needs SingleWordField: 45 is stored as
    // 0x42340000. Read as an integer it would show a huge number. Storing accepts 45.5, and the
    // check then refuses it as not whole.
    k.push_back(
        {"WaterfallLatitude",
         "whole number 0 .. 75",
         "waterfall latitude angle, degrees",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return SingleWordField{&c.display.PlotSettings[6]}; },
         displayBox(
             DisplayPrefBox::Latitude, [](const DisplayPrefs& d) { return waterfallLatitude(d); }, 0,
             constant(75))});
    k.push_back(
        {"WaterfallLongitude",
         "whole number 0 .. 60",
         "waterfall longitude angle, degrees",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return SingleWordField{&c.display.PlotSettings[7]}; },
         displayBox(
             DisplayPrefBox::Longitude, [](const DisplayPrefs& d) { return waterfallLongitude(d); }, 0,
             constant(60))});
    // Unlike the two angle words before it, this one holds a plain integer and is therefore
    // reached through an int32_t pointer.
    k.push_back({"WaterfallRecords",
                 "10 .. 200",
                 "records kept in the live waterfall",
                 {},
                 [](Config& c, const KeyPlace&) -> FieldRef {
                     return reinterpret_cast<int32_t*>(&c.display.PlotSettings[8]);
                 },
                 displayBox(
                     DisplayPrefBox::WaterfallRecords,
                     [](const DisplayPrefs& d) { return waterfallRecords(d); }, 10, constant(200))});
    return s;
}

SectionKind machineSection() {
    SectionKind s{"machine", "the machine class the severity zones are judged against", {}, false, [](int) {
                      return std::vector<std::pair<std::string, KeyPlace>>{{"machine", {}}};
                  }};
    auto& k = s.keys;
    // No check is given because storeFieldText accepts nothing but the two valid texts; the same
    // holds for Support.
    k.push_back({"Group",
                 "1 or 2",
                 "machine group: 1 from 300 kW to 50 MW, 2 from 15 kW to 300 kW",
                 {},
                 [](Config& c, const KeyPlace&) -> FieldRef { return MachineGroupField{&c.machine.group}; }});
    k.push_back(
        {"Support",
         "rigid or flexible",
         "support: rigid when the lowest natural frequency of machine and support lies above the "
         "main excitation",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return MachineSupportField{&c.machine.support}; }});
    // The text reader makes sure that the numbers are channels. The check then judges the choice
    // together with the edited channel settings, which the reader doesn't see.
    k.push_back(
        {"BearingChannels",
         "default, none, or channel numbers 1 .. 8 separated by spaces",
         "bearing-housing channels judged for severity; default: every A and V channel",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return ChannelSetField{&c.machine.bearingChannels}; },
         [](const Config&, const Config& a, const KeyPlace&) -> KeyProblem {
             return bearingChannelProblem(a.machine, a.set.chan);
         }});
    return s;
}

SectionKind nodeSection() {
    SectionKind s{"nodes", "the network node list; N = node 1 .. 7", {}, false, [](int) {
                      return std::vector<std::pair<std::string, KeyPlace>>{{"nodes", {}}};
                  }};
    auto& k = s.keys;
    auto at = [](const KeyPlace& p) { return static_cast<std::size_t>(p.index - 1); };
    k.push_back({"NodeAddress N", "host name or IP address: at most 32 characters, no spaces; empty for none",
                 "station node N", range(1, kNodes),
                 [at](Config& c, const KeyPlace& p) -> FieldRef {
                     return TextField{&c.nodes.NodeAddress[at(p)], NodeTable::kAddressLength};
                 },
                 [at](const Config&, const Config& a, const KeyPlace& p) -> KeyProblem {
                     const std::string& name = a.nodes.NodeAddress[at(p)];
                     // nodeNameEntry may hand back a name that differs from the one given.
                     // Requiring equality refuses such a name, so what is stored is exactly what
                     // the rule accepts.
                     const auto accepted = nodeNameEntry(name);
                     if (accepted && *accepted == name)
                         return std::nullopt;
                     return quotedText(name) + " is not a node name (at most 32 characters, no spaces)";
                 }});
    k.push_back({"NodeDelay N", "0 .. 32767", "transfer delay the station asks of node N, seconds",
                 range(1, kNodes),
                 [at](Config& c, const KeyPlace& p) -> FieldRef { return &c.nodes.NodeDelay[at(p)]; },
                 within([at](const Config& c,
                             const KeyPlace& p) { return static_cast<double>(c.nodes.NodeDelay[at(p)]); },
                        0, 32767)});
    k.push_back(
        {"NodeOption",
         "0 .. " + std::to_string(kLongestPortTimeout),
         "port timeout, seconds (below 1: " + std::to_string(kDefaultPortTimeout) + ")",
         {},
         [](Config& c, const KeyPlace&) -> FieldRef { return &c.nodes.NodeOption; },
         within([](const Config& c, const KeyPlace&) { return static_cast<double>(c.nodes.NodeOption); }, 0,
                kLongestPortTimeout)});
    return s;
}

// Puts the index in place of the pattern's second word and keeps what follows. "BandLow B" with 7
// becomes "BandLow 7"; in "Limit B HI-HI" the spaces are at 5 and 7, so index 3 gives "Limit" + "
// 3" + " HI-HI". Index 0 means that the key has none and returns the pattern unchanged.
std::string instanceName(const std::string& pattern, int index) {
    if (index == 0)
        return pattern;
    const auto space = pattern.find(' ');
    const auto next = pattern.find(' ', space + 1);
    return pattern.substr(0, space) + " " + std::to_string(index) +
           (next == std::string::npos ? std::string() : pattern.substr(next));
}

} // namespace

// The table is built on the first call and stays until the program ends. That matters because
// configKeys returns pointers to its elements, which must not move. The sequence of the builders
// sets the sequence of the sections.
const std::vector<SectionKind>& configSectionKinds() {
    // A record that joins the configuration later (the bearings) takes its place after [machine].
    static const std::vector<SectionKind> kinds = {acquisitionSection(), channelSection(), machineSection(),
                                                   bandSection(),        limitSection(),   dioSection(),
                                                   displaySection(),     nodeSection()};
    return kinds;
}

// Expands each section kind into its instances and each key into its indices. Just the sections
// for channel and tach depend on the count given, so the result has to be made again when the
// number of tachs changes.
std::vector<ConfigKey> configKeys(int tachs) {
    std::vector<ConfigKey> keys;
    for (const SectionKind& kind : configSectionKinds())
        for (const auto& [section, place] : kind.sections(tachs)) {
            // Works on a copy of the section's place, because the same place serves for the
            // section's other keys. The section name is copied as well, since the list it comes
            // from is gone after the loop, while the key pointer refers to the static table.
            auto add = [&](const KeyKind& key, int index) {
                KeyPlace at = place;
                at.index = index;
                keys.push_back({section, instanceName(key.name, index), &key, at});
            };
            // Goes index by index, so that the keys of band 5 stand together. A key without the
            // current index is skipped, as BandLow is for 1 to 4. A key with an empty index list
            // would not be listed at all in such a section.
            if (kind.indexFirst) {
                for (int index = 1; index <= kBins; ++index)
                    for (const KeyKind& key : kind.keys)
                        if (std::find(key.indices.begin(), key.indices.end(), index) != key.indices.end())
                            add(key, index);
                continue;
            }
            // Goes key by key, so DioEnabled 1 .. 4 comes before NormallyClosed 1. An empty index
            // list yields one key with index 0, and the loop below then has nothing to add.
            for (const KeyKind& key : kind.keys) {
                if (key.indices.empty())
                    add(key, 0);
                for (int index : key.indices)
                    add(key, index);
            }
        }
    return keys;
}

// The visitor needs an overload for every alternative of FieldRef, so adding a new one without its
// text form stops the build here. The field's pointers must still be valid.
std::string fieldText(const FieldRef& field) {
    struct Text {
        std::string operator()(double* v) const { return shortest(*v); }
        std::string operator()(float* v) const { return shortest(*v); }
        std::string operator()(int16_t* v) const { return std::to_string(*v); }
        std::string operator()(int32_t* v) const { return std::to_string(*v); }
        std::string operator()(bool* v) const { return *v ? "true" : "false"; }
        std::string operator()(const TextField& t) const {
            return t.maxLength ? withoutPadding(*t.text) : *t.text;
        }
        std::string operator()(const ColourField& c) const { return colourText(*c.colour); }
        // Turns the word's bits back into the float they encode, without changing its value, and
        // prints that.
        std::string operator()(const SingleWordField& w) const {
            return shortest(std::bit_cast<float>(*w.word));
        }
        std::string operator()(const MachineGroupField& g) const { return groupText(*g.group); }
        std::string operator()(const MachineSupportField& s) const { return supportText(*s.support); }
        std::string operator()(const ChannelSetField& c) const { return channelSetText(*c.channels); }
    };
    return std::visit(Text{}, field);
}

// Chooses the parser by the field's type. On a refusal the returned problem says why and the field
// is unchanged; on success the field is written at once, before any range has been looked at.
// Callers that may have to back out should therefore store into a copy.
KeyProblem storeFieldText(const FieldRef& field, std::string_view text) {
    struct Store {
        std::string_view text;
        KeyProblem operator()(double* v) const { return readNumber(text, *v); }
        KeyProblem operator()(float* v) const { return readNumber(text, *v); }
        KeyProblem operator()(int16_t* v) const { return readWhole(text, *v); }
        KeyProblem operator()(int32_t* v) const { return readWhole(text, *v); }
        KeyProblem operator()(bool* v) const { return readFlag(text, *v); }
        KeyProblem operator()(const TextField& t) const {
            // Counts the text as given, trailing spaces included, so 20 letters and a space are
            // too long for the machine name.
            if (t.maxLength && text.size() > t.maxLength)
                return quotedText(text) + " is longer than " + std::to_string(t.maxLength) + " characters";
            // Holds for text without a length of its own too, where the limit is 32767 characters.
            if (text.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()))
                return "the text is too long";
            *t.text = std::string(text);
            return std::nullopt;
        }
        KeyProblem operator()(const ColourField& c) const { return readColour(text, *c.colour); }
        // The number is read into a local float first, so the word is written just after the text
        // has proved good.
        KeyProblem operator()(const SingleWordField& w) const {
            float v = 0.0f;
            if (auto bad = readNumber(text, v))
                return bad;
            *w.word = std::bit_cast<uint32_t>(v);
            return std::nullopt;
        }
        // Compares the whole text, so "01" or " 1" is refused and no number parsing is needed.
        KeyProblem operator()(const MachineGroupField& g) const {
            if (text != "1" && text != "2")
                return quotedText(text) + " is not 1 or 2";
            *g.group = text == "1" ? MachineGroup::Large : MachineGroup::Medium;
            return std::nullopt;
        }
        // Case is ignored, so "Rigid" is accepted, although supportText decides the spelling shown
        // afterwards.
        KeyProblem operator()(const MachineSupportField& s) const {
            const std::string lower = lowerText(text);
            if (lower != "rigid" && lower != "flexible")
                return quotedText(text) + " is not rigid or flexible";
            *s.support = lower == "rigid" ? MachineSupport::Rigid : MachineSupport::Flexible;
            return std::nullopt;
        }
        KeyProblem operator()(const ChannelSetField& c) const { return readChannelSet(text, *c.channels); }
    };
    // The visitor holds a view of the caller's text. It is used up before the return, so the text
    // need not outlive the call.
    return std::visit(Store{text}, field);
}

} // namespace varnek
