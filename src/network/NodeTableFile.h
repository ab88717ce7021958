#pragma once
// The network node list of a project (.vnk5): loading with its version check, saving with the running
// version, and the rows of the node grid.

#include "model/NodeTable.h"
#include "network/NetworkView.h"

#include <filesystem>
#include <vector>

namespace varnek {

/// A table is accepted when its major version is 4..20 and its minor version 0..10; otherwise its names
/// and delays are cleared and its port timeout (NodeOption) is 0. Returns true when it was accepted.
bool checkNodeTableVersion(NodeTable& table);

/// Reads the node table of `projectBase` (a missing file reads as zeros and fails the version check)
/// and applies the version check. Throws StorageError when the file cannot be read.
NodeTable loadNodeTable(const std::filesystem::path& projectBase);

/// Writes `table` to `projectBase`.vnk5 stamped with the running version. Throws StorageError.
void saveNodeTable(const std::filesystem::path& projectBase, NodeTable table);

/// Rows 1..8 of the node grid: "0." / "My Computer", then node k = 1..7 as "k." and its name without
/// trailing spaces.
std::vector<NodeRow> nodeGridRows(const NodeTable& table);

/// The name of node row `row` (2..8 in grid rows, node row - 1) without trailing spaces; empty for
/// row 1 and rows out of range.
std::string nodeName(const NodeTable& table, int row);

} // namespace varnek
