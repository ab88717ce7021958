#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/ByteCodec.h"
#include "model/Numbering.h"

namespace varnek {

/// The network node list (.vnk5). Stored form 248 bytes. Arrays are 1..7 on disk and 0..6 here.
struct NodeTable {
    int16_t VersionMajor = 0;
    int16_t VersionMinor = 0;
    int16_t VersionRevision = 0;
    std::array<std::string, kNodes> NodeAddress;  // text of 32
    std::array<int16_t, kNodes> NodeDelay{};
    int32_t NodeOption = 0;

    static constexpr std::size_t kStoredSize = 248;
    static constexpr std::size_t kAddressLength = 32;

    friend bool operator==(const NodeTable&, const NodeTable&) = default;
};

void encode(ByteWriter& w, const NodeTable& n);
NodeTable decodeNodeTable(ByteReader& r);

} // namespace varnek
