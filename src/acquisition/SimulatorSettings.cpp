/*
 * Turns the text of a settings file into a SimulatorSettings and gathers errors and warnings
 * instead of stopping at the first. Parser goes line by line: a section header selects a key
 * table, and each key after it is looked up there for a Setter, which checks the value with one of
 * the read functions and stores it. A reader reports a refusal as text, which parseKey turns into
 * an error. A single error discards everything read in favour of the defaults, while warnings
 * leave the values in force. loadSimulatorSettings adds the file access around this.
 */
#include "acquisition/SimulatorSettings.h"

#include "model/Numbering.h"
#include "model/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace varnek {

namespace {

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Keeps empty parts, so "a,,b" gives three and an empty text gives one empty part. The callers
// rely on this to refuse a stray comma, as the empty item fails in their checks. The parts are
// views into s and must not outlive its text.
std::vector<std::string_view> splitList(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(trim(s.substr(0, at)));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// Every reader returns an empty text on success, else the reason the value was refused.
using Reason = std::string;

enum class Bound { Any, NonNegative, Positive };

// Writes out only on success, so a refused value leaves the setting as it was. The whole text has
// to be used up: "12rpm" stops at the "r" and is refused. from_chars ignores the locale, so the
// decimal sign is a point on every system, and it takes no leading plus sign.
Reason readNumber(std::string_view v, Bound bound, double& out) {
    double x = 0.0;
    const auto* end = v.data() + v.size();
    const auto [ptr, ec] = std::from_chars(v.data(), end, x);
    // from_chars also accepts "inf" and "nan", which isfinite turns away here; the bound checks
    // below would let a NaN through, since its comparisons are false.
    if (v.empty() || ec != std::errc{} || ptr != end || !std::isfinite(x))
        return quoted(v) + " is not a number";
    if (bound == Bound::NonNegative && x < 0.0)
        return "must not be negative";
    if (bound == Bound::Positive && x <= 0.0)
        return "must be greater than 0";
    out = x;
    return {};
}

// The type T sets the first limit and low and high the second. For an int, 99999999999 does not
// fit and is reported as not a whole number, while 12 with the range 1 to 8 gets the range
// message. "3.0" is refused because parsing stops at the point, and an unsigned T takes no minus
// sign.
template <typename T> Reason readInteger(std::string_view v, T low, T high, T& out) {
    T x{};
    const auto* end = v.data() + v.size();
    const auto [ptr, ec] = std::from_chars(v.data(), end, x);
    if (v.empty() || ec != std::errc{} || ptr != end)
        return quoted(v) + " is not a whole number";
    if (x < low || x > high)
        return "must be " + std::to_string(low) + " to " + std::to_string(high);
    out = x;
    return {};
}

Reason readBool(std::string_view v, bool& out) {
    const std::string s = toLower(v);
    if (s == "yes" || s == "true" || s == "on" || s == "1") {
        out = true;
        return {};
    }
    if (s == "no" || s == "false" || s == "off" || s == "0") {
        out = false;
        return {};
    }
    return quoted(v) + " is not yes or no";
}

Reason readProfile(std::string_view v, SpeedProfileKind& out) {
    const std::string s = toLower(v);
    if (s == "steady")
        out = SpeedProfileKind::Steady;
    else if (s == "runup" || s == "run-up")
        out = SpeedProfileKind::RunUp;
    else if (s == "coastdown" || s == "coast-down")
        out = SpeedProfileKind::CoastDown;
    else if (s == "cycle")
        out = SpeedProfileKind::Cycle;
    else
        return quoted(v) + " is not one of steady, runup, coastdown, cycle";
    return {};
}

// "order:ratio[:phase], ..." or "none".
Reason readHarmonics(std::string_view v, std::vector<Harmonic>& out) {
    // Collected in a local list and moved to out at the end, so an error in a later item does not
    // leave half a list behind. The text "1:1, 2:0.3:90" gives two harmonics, the second with a
    // phase of 90.
    std::vector<Harmonic> list;
    // Both "none" and an empty value skip the loop and so store an empty list, replacing any
    // harmonics set before.
    if (toLower(v) != "none" && !v.empty()) {
        for (std::string_view item : splitList(v, ',')) {
            const auto fields = splitList(item, ':');
            if (fields.size() < 2 || fields.size() > 3)
                return quoted(item) + " is not order:ratio or order:ratio:phase";
            Harmonic h;
            if (Reason r = readNumber(fields[0], Bound::Positive, h.order); !r.empty())
                return "order " + r;
            if (Reason r = readNumber(fields[1], Bound::NonNegative, h.ratio); !r.empty())
                return "ratio " + r;
            // Without a third field the phase keeps the default that Harmonic gives it.
            if (fields.size() == 3)
                if (Reason r = readNumber(fields[2], Bound::Any, h.phaseDeg); !r.empty())
                    return "phase " + r;
            list.push_back(h);
        }
    }
    out = std::move(list);
    return {};
}

// An empty value is an error here, unlike in readHarmonics, because splitList returns one empty
// item that is not a number. Repeated channels stay in the list, in the order written.
Reason readChannelList(std::string_view v, std::vector<int>& out) {
    std::vector<int> list;
    for (std::string_view item : splitList(v, ',')) {
        int c = 0;
        if (Reason r = readInteger(item, 1, kChannels, c); !r.empty())
            return "channel " + r;
        list.push_back(c);
    }
    out = std::move(list);
    return {};
}

// --- the keys of each section -------------------------------------------------------------------------

using Setter = std::function<Reason(SimulatorSettings&, int channel, std::string_view value)>;
using KeyTable = std::map<std::string, Setter, std::less<>>;

// Makes a Setter for one field of MachineSettings, named by a pointer to member, so a plain
// numeric key needs just one table row. The channel argument goes unused.
Setter machineNumber(double MachineSettings::*field, Bound bound) {
    return [field, bound](SimulatorSettings& s, int, std::string_view v) {
        return readNumber(v, bound, s.machine.*field);
    };
}

// The fields are optional, which keeps "not given" apart from a given 0. The number is therefore
// read into a local first, and the field is set only when the reader accepted it.
Setter channelNumber(std::optional<double> ChannelOverride::*field, Bound bound) {
    return [field, bound](SimulatorSettings& s, int channel, std::string_view v) {
        double x = 0.0;
        Reason r = readNumber(v, bound, x);
        if (r.empty())
            s.channels[channel].*field = x;
        return r;
    };
}

// Built at the first call and kept until the program ends, so a Section can hold a plain pointer
// to the table. Keys are in lower case because parseLine lowers the key before the lookup. A new
// key needs only a row here.
const KeyTable& machineKeys() {
    static const KeyTable keys = {
        {"speed_rpm", machineNumber(&MachineSettings::speedRpm, Bound::NonNegative)},
        {"profile",
         [](SimulatorSettings& s, int, std::string_view v) { return readProfile(v, s.machine.profile); }},
        {"min_rpm", machineNumber(&MachineSettings::minRpm, Bound::NonNegative)},
        {"max_rpm", machineNumber(&MachineSettings::maxRpm, Bound::Positive)},
        {"runup_seconds", machineNumber(&MachineSettings::runupSeconds, Bound::Positive)},
        {"coastdown_seconds", machineNumber(&MachineSettings::coastdownSeconds, Bound::Positive)},
        {"hold_seconds", machineNumber(&MachineSettings::holdSeconds, Bound::NonNegative)},
        {"imbalance", machineNumber(&MachineSettings::imbalance, Bound::NonNegative)},
        {"phase_deg", machineNumber(&MachineSettings::phaseDeg, Bound::Any)},
        {"critical_rpm", machineNumber(&MachineSettings::criticalRpm, Bound::NonNegative)},
        {"damping", machineNumber(&MachineSettings::damping, Bound::Positive)},
        {"harmonics",
         [](SimulatorSettings& s, int, std::string_view v) { return readHarmonics(v, s.machine.harmonics); }},
        {"bearing_order", machineNumber(&MachineSettings::bearingOrder, Bound::NonNegative)},
        {"bearing_defect_hz", machineNumber(&MachineSettings::bearingDefectHz, Bound::NonNegative)},
        {"bearing_level", machineNumber(&MachineSettings::bearingLevel, Bound::NonNegative)},
        {"bearing_sidebands",
         [](SimulatorSettings& s, int, std::string_view v) {
             return readInteger(v, 0, 10, s.machine.bearingSidebands);
         }},
        {"sideband_ratio", machineNumber(&MachineSettings::sidebandRatio, Bound::NonNegative)},
        {"noise", machineNumber(&MachineSettings::noise, Bound::NonNegative)},
        {"orbit_ratio", machineNumber(&MachineSettings::orbitRatio, Bound::NonNegative)},
        {"static_position", machineNumber(&MachineSettings::staticPosition, Bound::Any)},
        {"static_drift", machineNumber(&MachineSettings::staticDrift, Bound::NonNegative)},
        {"static_period_seconds", machineNumber(&MachineSettings::staticPeriodSeconds, Bound::Positive)},
        {"sound_db", machineNumber(&MachineSettings::soundDb, Bound::Any)},
        {"seed", [](SimulatorSettings& s, int,
                    std::string_view v) { return readInteger<uint64_t>(v, 0, UINT64_MAX, s.machine.seed); }},
    };
    return keys;
}

const KeyTable& channelKeys() {
    static const KeyTable keys = {
        {"level", channelNumber(&ChannelOverride::level, Bound::NonNegative)},
        {"phase_deg", channelNumber(&ChannelOverride::phaseDeg, Bound::Any)},
        {"noise", channelNumber(&ChannelOverride::noise, Bound::NonNegative)},
        {"bearing_level", channelNumber(&ChannelOverride::bearingLevel, Bound::NonNegative)},
        {"static_value", channelNumber(&ChannelOverride::staticValue, Bound::Any)},
        {"sound_db", channelNumber(&ChannelOverride::soundDb, Bound::Any)},
        {"gap_volts", channelNumber(&ChannelOverride::gapVolts, Bound::Any)},
    };
    return keys;
}

const KeyTable& replayKeys() {
    static const KeyTable keys = {
        {"file",
         [](SimulatorSettings& s, int, std::string_view v) -> Reason {
             // The length is checked so that a value of one lone quote is not taken for a quoted
             // pair, where size() - 2 would wrap around. A pair of quotes with nothing between
             // them ends up as an empty name and is refused below.
             if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                 v = v.substr(1, v.size() - 2);
             if (v.empty())
                 return "no file name given";
             s.replay.file = std::filesystem::path(std::string(v));
             return {};
         }},
        {"volts_full_scale",
         [](SimulatorSettings& s, int, std::string_view v) {
             return readNumber(v, Bound::Positive, s.replay.voltsFullScale);
         }},
        {"loop", [](SimulatorSettings& s, int, std::string_view v) { return readBool(v, s.replay.loop); }},
    };
    return keys;
}

const KeyTable& faultKeys() {
    static const KeyTable keys = {
        {"init_failure",
         [](SimulatorSettings& s, int, std::string_view v) { return readBool(v, s.faults.initFailure); }},
        {"stall_after_blocks",
         [](SimulatorSettings& s, int, std::string_view v) {
             int32_t n = 0;
             Reason r = readInteger(v, 0, INT32_MAX, n);
             if (r.empty())
                 s.faults.stallAfterBlocks = n;
             return r;
         }},
        {"repeat_block_every",
         [](SimulatorSettings& s, int, std::string_view v) -> Reason {
             int32_t n = 0;
             Reason r = readInteger(v, 0, INT32_MAX, n);
             // Tested after the range check, which lets 1 through: 0 and 2 are accepted, 1 gets
             // its own message.
             if (r.empty() && n == 1)
                 return "must be 0 (off) or at least 2";
             if (r.empty())
                 s.faults.repeatBlockEvery = n;
             return r;
         }},
        {"implausible",
         [](SimulatorSettings& s, int, std::string_view v) { return readBool(v, s.faults.implausible); }},
        {"implausible_after_blocks",
         [](SimulatorSettings& s, int, std::string_view v) {
             return readInteger(v, 0, INT32_MAX, s.faults.implausibleAfterBlocks);
         }},
        {"implausible_channels",
         [](SimulatorSettings& s, int, std::string_view v) {
             return readChannelList(v, s.faults.implausibleChannels);
         }},
    };
    return keys;
}

// --- the parser -----------------------------------------------------------------------------------------

struct Section {
    std::string name;               // as written, for messages
    const KeyTable* keys = nullptr; // null: unknown section, its keys are skipped
    // Stays 0 for sections other than a channel's; the setters in those key tables ignore it.
    int channel = 0;
};

// Holds the state of one pass over one text. run() moves the result out at its end, so a Parser
// serves for a single call.
class Parser {
public:
    explicit Parser(std::string source) : source_(std::move(source)) {}

    SettingsLoad run(std::string_view text) {
        std::istringstream in{std::string(text)};
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            parseLine(trim(line));
        }
        // The cross check needs values that were all accepted. After an error a field may still
        // hold its default, and comparing it could add a misleading second message.
        if (result_.errors.empty())
            crossCheck();
        // All or nothing: one bad value among twenty good ones gives the default settings, so a
        // station does not run on a partly applied file. The messages stay in the result.
        if (!result_.errors.empty())
            result_.settings = SimulatorSettings{};
        return std::move(result_);
    }

private:
    std::string at() const { return source_ + " line " + std::to_string(lineNo_) + ": "; }
    void error(const std::string& text) { result_.errors.push_back(at() + text); }
    void warning(const std::string& text) { result_.warnings.push_back(at() + text); }

    void parseLine(std::string_view line) {
        // Comments are recognised only at the start of a line. In "noise = 0.1 # low" the value is
        // "0.1 # low", which readNumber refuses.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            return;
        if (line.front() == '[') {
            parseSection(line);
            return;
        }
        // Splits at the first equals sign, so a value such as a file name may contain further
        // ones.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || trim(line.substr(0, eq)).empty()) {
            error("expected \"key = value\", a [section] or a comment");
            return;
        }
        parseKey(toLower(trim(line.substr(0, eq))), trim(line.substr(eq + 1)));
    }

    void parseSection(std::string_view line) {
        if (line.back() != ']') {
            error("a section line must end with ']'");
            // Without this the keys that follow would be stored in the section before the broken
            // header.
            section_ = Section{std::string(line), nullptr, 0}; // its keys are skipped, not errors too
            return;
        }
        const std::string_view inner = trim(line.substr(1, line.size() - 2));
        const std::string name = toLower(inner);
        Section s{std::string(inner), nullptr, 0};
        if (name == "machine") {
            s.keys = &machineKeys();
        } else if (name == "replay") {
            s.keys = &replayKeys();
        } else if (name == "faults") {
            s.keys = &faultKeys();
        } else if (name.rfind("channel", 0) == 0) {
            // Skips the 7 letters of "channel", so "[Channel 3]" and "[channel3]" both select
            // channel 3. A bare "[channel]" leaves an empty number and is an error, as is any
            // other name that begins with "channel" and does not continue with a valid number.
            const std::string_view number = trim(std::string_view(name).substr(7));
            if (Reason r = readInteger(number, 1, kChannels, s.channel); !r.empty()) {
                error("[" + s.name + "]: channel " + r);
                section_ = s; // no key table: its keys are skipped
                return;
            }
            s.keys = &channelKeys();
        } else {
            warning("unknown section [" + s.name + "] (its keys are ignored)");
        }
        section_ = s;
    }

    void parseKey(const std::string& key, std::string_view value) {
        // An empty section_ means no header has been read yet, which differs from a section
        // without a key table: that one was reported at its header.
        if (!section_) {
            error("\"" + key + "\" is outside any section");
            return;
        }
        if (!section_->keys)
            return; // already reported with its section
        const auto rule = section_->keys->find(key);
        if (rule == section_->keys->end()) {
            warning("unknown key \"" + key + "\" in [" + section_->name + "] (ignored)");
            return;
        }
        // Section and key together identify a setting, so "noise" in [machine] and in [channel 1]
        // do not clash. A section opened a second time under the same name continues the first,
        // and its repeated keys are noticed.
        const std::string id = toLower(section_->name) + "|" + key;
        if (!seen_.insert(id).second)
            warning(key + " given again in [" + section_->name + "]; the later value is used");
        // The setter writes straight into the result, so the later of two accepted values wins.
        if (Reason r = rule->second(result_.settings, section_->channel, value); !r.empty())
            error(key + ": " + r);
    }

    // Compares two settings that may stand in any order or be left at their defaults, which is why
    // it waits until the whole text is read. Its message names the source without a line number,
    // as no single line is at fault.
    void crossCheck() {
        const MachineSettings& m = result_.settings.machine;
        // Equal speeds are refused too: a run-up from 3000 to 3000 has no range to cover. A steady
        // profile skips the test.
        if (m.profile != SpeedProfileKind::Steady && !(m.minRpm < m.maxRpm)) {
            std::ostringstream s;
            s << source_ << ": min_rpm (" << m.minRpm << ") must be below max_rpm (" << m.maxRpm
              << ") for the " << profileName(m.profile) << " profile";
            result_.errors.push_back(s.str());
        }
    }

    std::string source_;
    int lineNo_ = 0;
    std::optional<Section> section_;
    std::set<std::string> seen_;
    SettingsLoad result_;
};

} // namespace

// The names are spellings that readProfile accepts, so a message shows what can be typed in the
// file. The last return covers a value outside the enumeration.
std::string profileName(SpeedProfileKind kind) {
    switch (kind) {
    case SpeedProfileKind::Steady:
        return "steady";
    case SpeedProfileKind::RunUp:
        return "runup";
    case SpeedProfileKind::CoastDown:
        return "coastdown";
    case SpeedProfileKind::Cycle:
        return "cycle";
    }
    return "steady";
}

SettingsLoad parseSimulatorSettings(std::string_view text, const std::string& sourceName) {
    return Parser(sourceName).run(text);
}

SettingsLoad loadSimulatorSettings(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is not an error: the result holds the defaults and no messages. The overload
    // with ec reports a failed lookup as false instead of throwing, so that case ends here as
    // well.
    if (!std::filesystem::exists(file, ec))
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsLoad failed;
        failed.errors.push_back(file.filename().string() + ": cannot be read (" + file.string() + ")");
        return failed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SettingsLoad load = parseSimulatorSettings(text.str(), file.filename().string());
    auto& replay = load.settings.replay.file;
    // A relative replay file is taken from the settings file's folder, not from the working
    // directory: "data/run.wav" named in "conf/sim.ini" becomes "conf/data/run.wav".
    // parseSimulatorSettings alone knows no folder and leaves the path as written.
    if (!replay.empty() && replay.is_relative())
        replay = file.parent_path() / replay;
    return load;
}

} // namespace varnek
