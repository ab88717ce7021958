#pragma once
// The keys of a project's configuration text: for every section and key the stored field it names, the
// values it accepts (checked with the rules of the configuration dialogs) and what it means. The same
// table writes the text, reads it back and lists the keys in the user manual.

#include "config/ProjectConfiguration.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnek {

/// Where a key's field lies: its channel, tach reference and index (band, relay channel, node ...).
struct KeyPlace {
    int channel = 0;
    int tach = 0;
    int index = 0;
};

/// A text field; a fixed one (maxLength > 0) is padded with spaces when stored, which the text leaves out.
struct TextField {
    std::string* text;
    std::size_t maxLength; // 0: a variable text
};
/// A 32-bit colour, red in the low byte; written in hexadecimal.
struct ColourField {
    int32_t* colour;
};
/// A Single kept in a 32-bit word of the display preferences.
struct SingleWordField {
    uint32_t* word;
};
/// The machine class's group: "1" or "2".
struct MachineGroupField {
    MachineGroup* group;
};
/// The machine class's support: "rigid" or "flexible".
struct MachineSupportField {
    MachineSupport* support;
};
/// A set of channels: "default" while unset, "none", or channel numbers separated by spaces.
struct ChannelSetField {
    std::optional<ChannelArray<bool>>* channels;
};
using FieldRef = std::variant<double*, float*, int16_t*, int32_t*, bool*, TextField, ColourField,
                              SingleWordField, MachineGroupField, MachineSupportField, ChannelSetField>;

/// Why a value is refused: the sentence after "[section] Key: ".
using KeyProblem = std::optional<std::string>;

struct KeyKind {
    std::string name;    // as the manual shows it: "EuPerVolt", "BandLow B"
    std::string allowed; // the accepted values, as the manual shows them
    std::string meaning;
    std::vector<int> indices; // the numbers the name's index letter takes; empty: the name has none
    std::function<FieldRef(ProjectConfiguration&, const KeyPlace&)> field;
    /// The rule a changed value must pass, judged on the configuration with every value of the text in.
    std::function<KeyProblem(const ProjectConfiguration& before, const ProjectConfiguration& after,
                             const KeyPlace&)>
        check = {};
    /// The warning the dialog shows before such a change (it does not refuse it).
    std::function<std::optional<std::string>(const ProjectConfiguration& before,
                                             const ProjectConfiguration& after, const KeyPlace&)>
        warning = {};
    /// What the dialog does besides storing a changed value (a probe's partner follows its pairing).
    std::function<void(ProjectConfiguration&, const KeyPlace&)> follow = {};
};

struct SectionKind {
    std::string name; // as the manual shows it: "channel C"
    std::string meaning;
    std::vector<KeyKind> keys;
    bool indexFirst = false; // keys run index by index (band 1's keys, then band 2's) rather than key by key
    /// The sections of this kind with their places; the band and limit sections for tach references 1..tachs.
    std::function<std::vector<std::pair<std::string, KeyPlace>>(int tachs)> sections;
};

/// Every kind of section in the order of the text. A record that joins the configuration (the bearings)
/// is one more kind here: the text, the import and the manual's list follow.
const std::vector<SectionKind>& configSectionKinds();

/// One key of one section.
struct ConfigKey {
    std::string section;
    std::string name;
    const KeyKind* kind = nullptr;
    KeyPlace place;
};

/// Every key in the order of the text; band and limit sections for tach references 1..tachs.
std::vector<ConfigKey> configKeys(int tachs);

/// The text of a field's value: numbers in the C locale with the fewest digits that read back to the
/// same bits, flags "true" / "false", colours "0x" and hexadecimal digits, fixed texts without their
/// padding.
std::string fieldText(const FieldRef& field);
/// Reads `text` into the field; the problem when it is no value of the field's type.
KeyProblem storeFieldText(const FieldRef& field, std::string_view text);

} // namespace varnek
