/*
 * Describes the network node list as parallel arrays, in which one index leads to a node's address
 * and its delay. visitFields gives a visitor the fields in stored order.
 */
#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// The network node list (.vnk5). Stored form 248 bytes. Arrays are 1..7 on disk and 0..6 here.
struct NodeTable {
    int16_t VersionMajor = 0;
    int16_t VersionMinor = 0;
    int16_t VersionRevision = 0;
    std::array<std::string, kNodes> NodeAddress; // text of 32
    std::array<int16_t, kNodes> NodeDelay{};
    int32_t NodeOption = 0;

    // Three version numbers take 6 bytes, seven addresses 224, seven delays 14 and the option 4,
    // together 248. A change to a field or to kNodes changes this sum.
    static constexpr std::size_t kStoredSize = 248;
    static constexpr std::size_t kAddressLength = 32;

    friend bool operator==(const NodeTable&, const NodeTable&) = default;
};

template <class N, class V>
requires FieldsOf<N, NodeTable>
void visitFields(N& n, V& v) {
    fields(v, n.VersionMajor, n.VersionMinor, n.VersionRevision);
    for (auto& address : n.NodeAddress)
        v.text(address, NodeTable::kAddressLength);
    fields(v, n.NodeDelay, n.NodeOption);
}

inline NodeTable decodeNodeTable(ByteReader& r) {
    return decodePacked<NodeTable>(r);
}

} // namespace varnek
