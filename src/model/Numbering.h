#pragma once
// Fixed counts shared by every layer.

namespace varnek {

inline constexpr int kChannels = 8;       // channels 1..8; channel arrays hold 0..8
inline constexpr int kChannelSlots = 9;   // elements 0..8, element 0 unused
inline constexpr int kMaxTachs = 3;       // tach references 1..3
inline constexpr int kBins = 10;          // gauge bins 1..10
inline constexpr int kLevels = 4;         // alarm levels 1 HI-HI, 2 HI, 3 LO, 4 LO-LO
inline constexpr int kDioChannels = 4;    // relay module channels 1..4
inline constexpr int kNodes = 7;          // network node rows 1..7
inline constexpr int kRecentProjects = 5; // recent projects 0..4
inline constexpr int kPlotWindows = 8;    // plot windows per plot set
inline constexpr int kPlotSets = 5;

enum AlarmLevel { HiHi = 1, Hi = 2, Lo = 3, LoLo = 4 };

} // namespace varnek
