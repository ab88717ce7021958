#pragma once
// The widget-free side of the "Digital I/O Configuration" dialog: its captions, lists and tool tips, and
// the rules of its alarm-condition buttons. The dialog edits a copy of DioConfig and hands it to
// RelayModule::saveConfiguration on Save.

#include "model/ChannelConfig.h"
#include "model/DioConfig.h"
#include "model/DisplayPrefs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnek {

inline constexpr const char* kDioDialogCaption = "Digital I/O Configuration";
inline constexpr const char* kDioModelCaption = "Model Number";
inline constexpr const char* kDioPortCaption = "RS232 COM Port";

inline constexpr const char* kDioEnableToolTip = "Enable / Disable Switch";
inline constexpr const char* kDioDirectionToolTip = "Digital Input or Output";
inline constexpr const char* kDioNormalStateToolTip = "Normal State of Digital Output";
inline constexpr const char* kDioTimeToolTip = "Time Digital Output is Activated (sec)";
inline constexpr const char* kDioAlarmConditionToolTip = "Alarm Condition that triggers Digital Output";
inline constexpr const char* kDioActionToolTip = "Action for Digital Input";
/// Under the grid: what the digits of the alarm-condition buttons stand for.
inline constexpr const char* kDioAlarmConditionLegend =
    "Alarm condition buttons: 0 none, 1 HI-HI, 2 HI, 3 LO, 4 LO-LO (click to change)";

/// The "RS232 COM Port" list: position p holds port p + 1.
inline constexpr std::array<int, 4> kDioPortNumbers{1, 2, 3, 4};
/// The action list of an input; the list position is the InputAction value.
inline constexpr std::array<const char*, 6> kDioInputActionNames{
    "Store Continuously",       "Store Snapshot",          "Change Acquisition State",
    "Change Limit Check State", "Increment Serial Number", "Inc S/N & Reset Peak Hold"};

/// The input channels (1..8) that get an alarm-condition button in an output's row: every channel whose
/// type is not U (unused).
std::vector<int> alarmConditionChannels(const ChannelConfig& channels);

/// The alarm condition output k (1..4) has for input channel c (1..8): '0' (none) to '4' (LO-LO);
/// anything else stored (a blank map) shows as '0'.
char alarmCondition(const DioConfig& dio, int k, int channel);
/// The level a condition stands for: "none", "HI-HI", "HI", "LO" or "LO-LO".
const char* alarmConditionName(char condition);
/// A click on the button: '0' -> '1' -> '2' -> '3' -> '4' -> '0'. The map is padded with '0' to its
/// eight characters first.
void cycleAlarmCondition(DioConfig& dio, int k, int channel);
/// The button's back colour: AlarmColor of the level for '1' to '4'; nothing (the button's default
/// colour) for '0'.
std::optional<int32_t> alarmConditionColour(char condition, const DisplayPrefs& prefs);

} // namespace varnek
