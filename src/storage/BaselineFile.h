#pragma once
// The baseline file (.vnk9): one reference measurement saved from a displayed record. A DataSet in its
// stored form at offset 0, then at offset 4096 the record's time data as one two-dimensional array:
//   Int16 number of dimensions (2),
//   dimension 1, the samples:  Int32 count BlockSize, Int32 lower bound 0,
//   dimension 2, the channels: Int32 count 8,         Int32 lower bound 1,
//   BlockSize x 8 Singles, channel by channel (the sample index varies fastest).
// BlockSize is the one of the embedded AcqConfig.

#include "model/DataSet.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace varnek {

struct Baseline {
    DataSet set;
    std::vector<float> timeData; // BlockSize x 8, channel by channel
};

class BaselineFile {
public:
    static constexpr uint64_t kTimeDataOffset = 4096;
    static constexpr int16_t kDimensions = 2;
    static constexpr int32_t kSampleLowerBound = 0;
    static constexpr int32_t kChannelLowerBound = 1;
    /// Bytes of the array descriptor in front of the samples.
    static constexpr uint64_t kDescriptorBytes = 2 + 2 * (4 + 4);

    explicit BaselineFile(const std::filesystem::path& projectBase);
    const std::filesystem::path& path() const { return path_; }

    /// Replaces the baseline with `set` and its time data (BlockSize x 8 Singles for the set's
    /// BlockSize). The new file is written beside the old one and renamed over it, so a failed save
    /// leaves the previous baseline. Throws std::length_error when the stored DataSet does not fit
    /// below offset 4096, std::invalid_argument when the time data does not match the BlockSize,
    /// StorageError on a write failure.
    void save(const DataSet& set, std::span<const float> timeData) const;

    /// The stored baseline, or nothing when none has been stored (no file, or an empty one).
    /// Throws DecodeError for a damaged file, StorageError when it cannot be read.
    std::optional<Baseline> load() const;

private:
    std::filesystem::path path_;
};

} // namespace varnek
