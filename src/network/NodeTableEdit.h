#pragma once
// What the node editor accepts in its cells and fields, and how it shows the table's values. Plain
// rules on a NodeTable copy, so the dialog only moves texts between them and its controls.

#include "model/NodeTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr const char* kNodeEditorCaption = "Configure Network Nodes";
/// The node grid's messages name what a cell accepts.
inline constexpr const char* kNodeGridInvalidName =
    "Network Grid - Invalid Entry.\r\nName / I.P. Address: at most 32 characters, no spaces.";
inline constexpr const char* kNodeGridInvalidDelay =
    "Network Grid - Invalid Entry.\r\nDelay: whole seconds, 0 to 32767.";
/// Seconds to wait for a connection or an acknowledgement when the node table holds none.
inline constexpr int32_t kDefaultPortTimeout = 5;
/// The longest port timeout the editor offers (seconds).
inline constexpr int32_t kLongestPortTimeout = 3600;

/// A typed node name or address: surrounding spaces go; at most 32 characters of printable ASCII
/// without spaces inside (a host name or an address). Blank empties the node. Nothing when invalid.
std::optional<std::string> nodeNameEntry(std::string_view text);

/// A typed transfer delay (seconds): the number rounded to an integer, 0 to 32767; blank is 0. Nothing
/// when the text is no number or out of range.
std::optional<int16_t> nodeDelayEntry(std::string_view text);

/// A delay as its cell shows it: "#0" when 1 or more, blank otherwise.
std::string nodeDelayText(int16_t delay);

/// The port timeout the editor shows: the table's, or kDefaultPortTimeout when it holds less than 1.
int32_t shownPortTimeout(const NodeTable& table);

/// Clear Row: blanks the name and delay of node `node` (1..7); other numbers change nothing.
void clearNode(NodeTable& table, int node);
/// Clear All: blanks every name and delay.
void clearAllNodes(NodeTable& table);

} // namespace varnek
