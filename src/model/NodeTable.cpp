/*
 * Writes and reads the node list by position: version, all addresses, all delays, then the option.
 * encode and decodeNodeTable must keep the same order and widths, or the values after a mismatch
 * come out wrong.
 */
#include "model/NodeTable.h"

namespace varnek {

void encode(ByteWriter& w, const NodeTable& n) {
    w.i16(n.VersionMajor);
    w.i16(n.VersionMinor);
    w.i16(n.VersionRevision);
    for (const auto& a : n.NodeAddress)
        w.fixedText(a, NodeTable::kAddressLength);
    for (int16_t d : n.NodeDelay)
        w.i16(d);
    w.i32(n.NodeOption);
}

NodeTable decodeNodeTable(ByteReader& r) {
    NodeTable n;
    n.VersionMajor = r.i16();
    n.VersionMinor = r.i16();
    n.VersionRevision = r.i16();
    for (auto& a : n.NodeAddress)
        a = r.fixedText(NodeTable::kAddressLength);
    for (int16_t& d : n.NodeDelay)
        d = r.i16();
    n.NodeOption = r.i32();
    return n;
}

} // namespace varnek
