#pragma once
// The columns of the channel grid, their header texts and the choices of the drop-down cells.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

enum class ChannelColumn {
    Number,
    Type,
    Name,
    Min,
    Max,
    Units,
    Fsv,
    MvPerEu,
    Integration,
    IntegrationUnits,
    Angle,
    GapVolt,
    AmpRef1x,
    PhaseRef1x,
    Rotation,
    TrigPerRev,
    TrigDir,
    TrigVolt,
    PairedTo,
    BrgClear,
    Offset,
};
inline constexpr int kChannelColumnCount = 21;

/// Header texts, indexed by ChannelColumn.
inline constexpr std::array<std::string_view, kChannelColumnCount> kChannelColumnHeaders = {
    "No.",       "Type",      "Name",       "Min  ",       "Max  ",
    "Units",     "FSV  ",     "mV/EU  ",    "Integration", "Integration Units",
    "Angle  ",   "Gap Volt ", "1xA Ref ",   "1xP Ref ",    "Rotation",
    "Trig/Rev ", "Trig Dir ", "Trig Volt ", "Paired To ",  "Brg Clear ",
    "Offset "};

std::string_view channelColumnHeader(ChannelColumn column);

struct ChannelTypeChoice {
    std::string_view text;
    char code;
};
inline constexpr std::array<ChannelTypeChoice, 9> kChannelTypeChoices = {{{"Accel", 'A'},
                                                                          {"Velocity", 'V'},
                                                                          {"X Disp", 'X'},
                                                                          {"Y Disp", 'Y'},
                                                                          {"Z Disp", 'Z'},
                                                                          {"Static", 'S'},
                                                                          {"Tach", 'K'},
                                                                          {"Microphone", 'M'},
                                                                          {"Unused", 'U'}}};

struct FsvChoice {
    std::string_view text;
    double volts;
};
inline constexpr std::array<FsvChoice, 13> kFsvChoices = {{{"0.01", 0.01},
                                                           {"0.02", 0.02},
                                                           {"0.05", 0.05},
                                                           {"0.10", 0.10},
                                                           {"0.20", 0.20},
                                                           {"0.50", 0.50},
                                                           {"1.00", 1.00},
                                                           {"2.00", 2.00},
                                                           {"5.00", 5.00},
                                                           {"10.0", 10.0},
                                                           {"15.0", 15.0},
                                                           {"20.0", 20.0},
                                                           {"25.0", 25.0}}};

/// List position = Integration.
inline constexpr std::array<std::string_view, 3> kIntegrationChoices = {"None", "Single", "Double"};
/// List position = RotationDir.
inline constexpr std::array<std::string_view, 2> kRotationChoices = {"CCW", "CW"};
/// List position = TrigDirection.
inline constexpr std::array<std::string_view, 2> kTrigDirChoices = {"NEG", "POS"};
// "Integration Units" offers the five unit chains (kUnitChain); the list position is IntegrationChain.

/// The type text of a code letter ("Accel" for 'A'); the letter itself when it is not a known type.
std::string channelTypeText(char code);
/// The code letter of a type text or of a code letter (either case); 0 when neither.
char channelTypeCode(std::string_view text);

/// The units a channel type offers; empty for U and unknown types.
std::vector<std::string_view> unitChoices(char type);

} // namespace varnek
