/*
 * Checks the texts typed into the node editor and changes a NodeTable in memory. The entry
 * functions return nothing for invalid text, which differs from a blank entry: that gives an empty
 * name or a delay of 0.
 */
#include "network/NodeTableEdit.h"

#include "model/Format.h"
#include "model/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace varnek {

namespace {

bool validNode(int node) {
    return node >= 1 && node <= kNodes;
}

} // namespace

std::optional<std::string> nodeNameEntry(std::string_view text) {
    const std::string_view name = trim(text, " ");
    if (name.size() > NodeTable::kAddressLength)
        return std::nullopt;
    // Bytes above 127 fail whether char is signed (negative, so below the space) or unsigned
    // (above '~').
    for (const char c : name)
        if (c <= ' ' || c > '~')
            return std::nullopt;
    return std::string(name);
}

std::optional<int16_t> nodeDelayEntry(std::string_view text) {
    const std::string_view number = trim(text, " ");
    if (number.empty())
        return int16_t{0};
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check refuses "5s"; isfinite refuses "inf" and "nan", which from_chars accepts.
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    // Rounding comes before the range check: 32767.4 gives 32767, 32767.5 becomes 32768 and is
    // refused, and -0.4 passes as 0.
    const double rounded = std::round(value);
    if (rounded < 0.0 || rounded > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(rounded);
}

std::string nodeDelayText(int16_t delay) {
    return delay >= 1 ? formatNumber(delay, "#0") : std::string();
}

int32_t shownPortTimeout(const NodeTable& table) {
    return table.NodeOption < 1 ? kDefaultPortTimeout : table.NodeOption;
}

void clearNode(NodeTable& table, int node) {
    if (!validNode(node))
        return;
    const auto i = static_cast<std::size_t>(node - 1);
    table.NodeAddress[i].clear();
    table.NodeDelay[i] = 0;
}

void clearAllNodes(NodeTable& table) {
    for (int node = 1; node <= kNodes; ++node)
        clearNode(table, node);
}

} // namespace varnek
