/*
 * Moves the node table between the project's file and memory and prepares it for the node grid.
 * Loading reads the stored bytes, decodes them and then checks the version, so a table of a
 * foreign version comes back blank instead of raising an error.
 */
#include "network/NodeTableFile.h"

#include "model/Format.h"
#include "model/TextHelpers.h"
#include "model/Version.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

namespace varnek {

bool checkNodeTableVersion(NodeTable& table) {
    const bool accepted = table.VersionMajor >= 4 && table.VersionMajor <= 20 && table.VersionMinor >= 0 &&
                          table.VersionMinor <= 10;
    if (!accepted) {
        // The version fields keep what was read; only the names, the delays and the port timeout
        // are blanked.
        for (auto& name : table.NodeAddress)
            name.clear();
        table.NodeDelay.fill(0);
        table.NodeOption = 0;
    }
    return accepted;
}

NodeTable loadNodeTable(const std::filesystem::path& projectBase) {
    BinaryFile f(projectFile(projectBase, kNodeTableFile), BinaryFile::Mode::ReadIfExists);
    const auto bytes = f.read(0, NodeTable::kStoredSize);
    ByteReader r(bytes, "node table");
    NodeTable table = decodeNodeTable(r);
    checkNodeTableVersion(table);
    return table;
}

void saveNodeTable(const std::filesystem::path& projectBase, NodeTable table) {
    // The table is a by-value parameter, so the stamp does not reach the caller's copy.
    table.VersionMajor = kVersionMajor;
    table.VersionMinor = kVersionMinor;
    table.VersionRevision = kVersionRevision;
    ByteWriter w;
    encode(w, table);
    BinaryFile f(projectFile(projectBase, kNodeTableFile));
    f.write(0, w.data());
    f.flush();
}

std::vector<NodeRow> nodeGridRows(const NodeTable& table) {
    std::vector<NodeRow> rows{{"0.", "My Computer"}};
    for (int k = 1; k <= kNodes; ++k)
        rows.push_back({formatNumber(k, "###0."),
                        trimRight(table.NodeAddress[static_cast<std::size_t>(k - 1)], kPadding)});
    return rows;
}

std::string nodeName(const NodeTable& table, int row) {
    // Grid row 2 is node 1 at index 0, and row 8 is node 7 at index 6.
    if (row < 2 || row > kNodes + 1)
        return {};
    return trimRight(table.NodeAddress[static_cast<std::size_t>(row - 2)], kPadding);
}

} // namespace varnek
