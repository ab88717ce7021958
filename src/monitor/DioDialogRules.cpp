/*
 * Turns the stored alarm map of a digital output into what its row of buttons shows, and applies a
 * click to it. Reads go through alarmCondition, which accepts a short or blank map; the character
 * it returns can then be given to the name and colour lookups. Only cycleAlarmCondition writes,
 * and it changes the caller's DioConfig in place.
 */
#include "monitor/DioDialogRules.h"

namespace varnek {

std::vector<int> alarmConditionChannels(const ChannelConfig& channels) {
    std::vector<int> shown;
    for (int c = 1; c <= kChannels; ++c)
        if (channels.type(c) != 'U')
            shown.push_back(c);
    return shown;
}

char alarmCondition(const DioConfig& dio, int k, int channel) {
    // k is not range-checked, so the caller must pass a valid 1-based output number; channel is
    // checked against the map's actual length.
    const std::string& map = dio.AlarmMap[k - 1];
    if (channel < 1 || static_cast<std::size_t>(channel) > map.size())
        return '0';
    const char c = map[static_cast<std::size_t>(channel - 1)];
    return c >= '0' && c <= '4' ? c : '0';
}

const char* alarmConditionName(char condition) {
    static constexpr std::array<const char*, 5> names{"none", "HI-HI", "HI", "LO", "LO-LO"};
    const int level = condition - '0';
    return level >= 1 && level <= 4 ? names[static_cast<std::size_t>(level)] : names[0];
}

void cycleAlarmCondition(DioConfig& dio, int k, int channel) {
    if (channel < 1 || channel > static_cast<int>(DioConfig::kAlarmMapLength))
        return;
    // Worked out from the map as stored: a blank reads as '0', so its first click gives '1'.
    const char next =
        alarmCondition(dio, k, channel) == '4' ? '0' : static_cast<char>(alarmCondition(dio, k, channel) + 1);
    std::string& map = dio.AlarmMap[k - 1];
    map.resize(DioConfig::kAlarmMapLength, '0');
    // Blanks of a reset map mean "none" as well; write them as "0" so the stored map reads plainly.
    for (char& c : map)
        if (c < '0' || c > '4')
            c = '0';
    map[static_cast<std::size_t>(channel - 1)] = next;
}

std::optional<int32_t> alarmConditionColour(char condition, const DisplayPrefs& prefs) {
    if (condition < '1' || condition > '4')
        return std::nullopt;
    return prefs.AlarmColor[static_cast<std::size_t>(condition - '0')];
}

} // namespace varnek
