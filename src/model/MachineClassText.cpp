/*
 * Turns a MachineClass into its [machine] section and back, and puts such a section into an
 * existing text. parseMachineClassText goes line by line, passes the keys of [machine] to applyKey
 * and stops at the first problem, which it returns with the line number. machineClassText takes
 * its words from groupText and supportText, and applyKey compares against its own copies of them,
 * so the two sides must change together.
 */
#include "model/MachineClassText.h"

#include "model/TextHelpers.h"

#include <sstream>

namespace varnek {

std::string machineClassText(const MachineClass& machine) {
    std::string text = "[machine]\nversion = " + std::to_string(kMachineTextVersion) +
                       "\ngroup = " + groupText(machine.group) +
                       "\nsupport = " + supportText(machine.support) + "\n";
    // A set with no channel chosen is written as a bare "bearingChannels =" and reads back as an
    // empty choice; a missing key leaves the default in force.
    if (machine.bearingChannels) {
        text += "bearingChannels =";
        for (int c = 1; c <= kChannels; ++c)
            if ((*machine.bearingChannels)[static_cast<std::size_t>(c)])
                text += " " + std::to_string(c);
        text += "\n";
    }
    return text;
}

namespace {

std::string channelListProblem(const std::string& value, ChannelArray<bool>& chosen) {
    chosen = {};
    std::istringstream words(value);
    std::string word;
    while (words >> word) {
        // Only a single digit passes: "12" fails on its length and "9" because '0' + 8 is '8'.
        // This keeps the index below within 1..8.
        if (word.size() != 1 || word[0] < '1' || word[0] > '0' + kChannels)
            return "bearingChannels must list channels 1 to 8, not " + word;
        auto& slot = chosen[static_cast<std::size_t>(word[0] - '0')];
        if (slot)
            return "bearingChannels names channel " + word + " twice";
        slot = true;
    }
    return {};
}

/// Applies one key of [machine]; a problem text when the key or its value is not known.
std::string applyKey(const std::string& key, const std::string& value, MachineClass& m, bool& versionSeen) {
    if (key == "version") {
        versionSeen = true;
        // Compared as text, so "01" is refused too.
        if (value != std::to_string(kMachineTextVersion))
            return "version " + value + " is not known to this program (it reads version " +
                   std::to_string(kMachineTextVersion) + ")";
    } else if (key == "group") {
        if (value != "1" && value != "2")
            return "group must be 1 or 2, not " + value;
        m.group = value == "1" ? MachineGroup::Large : MachineGroup::Medium;
    } else if (key == "support") {
        if (value != "rigid" && value != "flexible")
            return "support must be rigid or flexible, not " + value;
        m.support = value == "rigid" ? MachineSupport::Rigid : MachineSupport::Flexible;
    } else if (key == "bearingChannels") {
        // Filled apart from m, so m receives a list only once all of it has been accepted.
        ChannelArray<bool> chosen{};
        if (std::string problem = channelListProblem(value, chosen); !problem.empty())
            return problem;
        m.bearingChannels = chosen;
    } else {
        return "unknown key " + key;
    }
    return {};
}

} // namespace

std::variant<MachineClass, std::string> parseMachineClassText(const std::string& text) {
    MachineClass m;
    bool inMachine = false;
    bool sectionSeen = false;
    bool versionSeen = false;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string line(trim(raw));
        const std::string where = "line " + std::to_string(number) + ": ";
        // Empty lines have to go first, since line[0], front() and back() need at least one
        // character.
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return where + "a section name must end with ]";
            inMachine = line == "[machine]";
            sectionSeen = sectionSeen || inMachine;
            continue;
        }
        // Keys of other sections are passed over unchecked, so they may hold what applyKey does
        // not know.
        if (!inMachine)
            continue;
        // The first = splits the line; further ones belong to the value.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return where + "expected key = value";
        const std::string key(trim(std::string_view(line).substr(0, equals)));
        const std::string value(trim(std::string_view(line).substr(equals + 1)));
        if (std::string problem = applyKey(key, value, m, versionSeen); !problem.empty())
            return where + problem;
    }
    if (!sectionSeen)
        return std::string("there is no [machine] section");
    if (!versionSeen)
        return std::string("the [machine] section has no version");
    return m;
}

} // namespace varnek

namespace varnek {

std::string withMachineSection(const std::string& existing, const std::string& machineText) {
    std::string others;
    bool inMachine = false;
    std::istringstream lines(existing);
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string_view line = trim(raw);
        // Each section header sets the state anew, so a second [machine] section is dropped as
        // well.
        if (!line.empty() && line.front() == '[')
            inMachine = line == "[machine]";
        if (!inMachine)
            others += raw + "\n";
    }
    // machineText must end with a newline, as the result of machineClassText does, or the first
    // kept line would be joined to its last one.
    return machineText + others;
}

} // namespace varnek
