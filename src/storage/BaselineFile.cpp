/*
 * Stores one reference measurement as an encoded DataSet followed, at a fixed offset, by its
 * samples, and reads it back. Saving builds and checks both parts in memory before it touches the
 * disk, then swaps a finished new file into place. Loading goes through the file front to back and
 * checks each part before relying on it, because the BlockSize in the DataSet decides how many
 * samples must follow. A missing or empty file means no baseline; damage found by these checks
 * raises a DecodeError.
 */
#include "storage/BaselineFile.h"

#include "model/Numbering.h"
#include "model/RecordDamage.h"
#include "storage/BinaryFile.h"
#include "storage/ConfigUpgrade.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"
#include "storage/ProjectSnapshot.h"

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace varnek {

namespace {

// Both directions apply this before multiplying by the channel count, so a negative or absurd
// BlockSize never decides the size of an allocation or a read.
bool saneBlockSize(int32_t blockSize) {
    return blockSize >= 1 && blockSize <= kMaxBlockSize;
}

} // namespace

BaselineFile::BaselineFile(const std::filesystem::path& projectBase)
    : path_(projectFile(projectBase, kBaselineFile)) {}

void BaselineFile::save(const DataSet& set, std::span<const float> timeData) const {
    ByteWriter head;
    encode(head, set);
    // A record of 4095 bytes is accepted and one of 4096 refused; a longer one would be
    // overwritten by the time data.
    if (head.size() >= kTimeDataOffset)
        throw std::length_error("The baseline record needs " + std::to_string(head.size()) +
                                " bytes; at most " + std::to_string(kTimeDataOffset - 1) +
                                " fit before its time data.");
    const int32_t blockSize = set.config.acq.BlockSize;
    // The range test comes first, so the cast never sees a negative value. A BlockSize of 1024
    // calls for exactly 8192 samples.
    if (!saneBlockSize(blockSize) || timeData.size() != static_cast<std::size_t>(blockSize) * kChannels)
        throw std::invalid_argument("Baseline time data of " + std::to_string(timeData.size()) +
                                    " samples does not match BlockSize " + std::to_string(blockSize) +
                                    " x 8 channels.");

    ByteWriter samples;
    // Field order and widths must stay in step with the reads in load and with kDescriptorBytes: 2
    // + 4 x 4 = 18 bytes.
    samples.i16(kDimensions);
    samples.i32(blockSize);
    samples.i32(kSampleLowerBound);
    samples.i32(kChannels);
    samples.i32(kChannelLowerBound);
    for (float v : timeData)
        samples.f32(v);

    // Written whole beside the old baseline, then renamed over it: a save that breaks off leaves
    // the previous baseline intact and a shorter new one leaves no tail of the old.
    const auto fresh = std::filesystem::path(path_.string() + ".new");
    std::error_code ignored;
    // BinaryFile does not truncate an existing file, so a longer leftover from a broken save would
    // leave its tail behind the new data.
    std::filesystem::remove(fresh, ignored);
    {
        // The inner scope closes the file before the rename. The bytes between the record and the
        // time data are never written and read as zeros.
        BinaryFile out(fresh);
        out.write(0, head.data());
        out.write(kTimeDataOffset, samples.data());
        // The contents must be on the disk before the rename, or a power loss could leave the
        // final name on an incomplete file.
        out.flush();
    }
    std::error_code ec;
    std::filesystem::rename(fresh, path_, ec);
    if (ec) {
        std::filesystem::remove(fresh, ignored);
        throw StorageError("Cannot replace " + path_.string() + ": " + ec.message(), path_, ec.value());
    }
    try {
        // Opens the folder itself and syncs it, which makes the rename durable. A path without a
        // folder part means the current directory.
        BinaryFile(path_.parent_path().empty() ? "." : path_.parent_path(), BinaryFile::Mode::ReadOnly)
            .flush();
    } catch (const StorageError&) {
        // The folder entry reaches the disk with the next sync anyway; the data itself is flushed.
    }
}

std::optional<Baseline> BaselineFile::load() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        return std::nullopt;
    const BinaryFile in(path_, BinaryFile::Mode::ReadOnly);
    const uint64_t size = in.size();
    if (size == 0)
        return std::nullopt;
    const std::string what = path_.filename().string();

    // Asks for no more bytes than the file has, because read would pad with zeros and a record cut
    // short would then not show up in pastEnd.
    const auto headBytes = in.read(0, static_cast<std::size_t>(std::min<uint64_t>(size, kTimeDataOffset)));
    ByteReader head(headBytes, what);
    Baseline baseline;
    baseline.set = decodeDataSet(head);
    if (head.pastEnd())
        throw DecodeError(what + ": the baseline record is cut short (" + std::to_string(size) + " bytes)");
    const int32_t blockSize = baseline.set.config.acq.BlockSize;
    if (!saneBlockSize(blockSize))
        throw DecodeError(what + ": the baseline names BlockSize " + std::to_string(blockSize));
    // The baseline's configuration is drawn with as the project's is, so it must keep the same rules.
    // Checked as a project load checks it, after the same upgrade, which the baseline itself does not take.
    ConfigSet checked = baseline.set.config;
    upgradeConfig(checked);
    if (const std::string why = configValueProblem(checked); !why.empty())
        throw DecodeError("The baseline " + path_.string() + " is damaged (its configuration: " + why + ")");
    if (const auto why = recordDamage(baseline.set.index))
        throw DecodeError("The baseline " + path_.string() + " is damaged (its " + *why + ")");
    if (const auto why = gaugeDamage(baseline.set.gauges.value))
        throw DecodeError("The baseline " + path_.string() + " is damaged (its " + *why + ")");

    // If the file ends before or inside the descriptor, the absent fields read as zero and fail
    // the comparison below.
    const auto descriptorBytes = in.read(kTimeDataOffset, kDescriptorBytes);
    ByteReader descriptor(descriptorBytes, what);
    const int16_t dimensions = descriptor.i16();
    const int32_t samplesCount = descriptor.i32();
    // Passes over the lower bound of the samples; the one of the channels comes last and is not
    // read either.
    descriptor.skip(4);
    const int32_t channelsCount = descriptor.i32();
    if (dimensions != kDimensions || samplesCount != blockSize || channelsCount != kChannels)
        throw DecodeError(what + ": the baseline time data is described as " + std::to_string(dimensions) +
                          " dimensions of " + std::to_string(samplesCount) + " x " +
                          std::to_string(channelsCount) + " instead of " + std::to_string(blockSize) +
                          " x 8");

    const uint64_t sampleCount = static_cast<uint64_t>(blockSize) * kChannels;
    const uint64_t dataOffset = kTimeDataOffset + kDescriptorBytes;
    // Needed because reads past the end give zeros, which would pass for a silent signal. For a
    // BlockSize of 1024 the file needs 4096 + 18 + 32768 = 36882 bytes.
    if (size < dataOffset + sampleCount * 4)
        throw DecodeError(what + ": the baseline time data is cut short (" + std::to_string(size) +
                          " bytes)");
    const auto data = in.read(dataOffset, static_cast<std::size_t>(sampleCount * 4));
    ByteReader r(data, what);
    baseline.timeData.resize(static_cast<std::size_t>(sampleCount));
    for (float& v : baseline.timeData)
        v = r.f32();
    if (const auto why = sampleDamage(baseline.timeData, blockSize))
        throw DecodeError("The baseline " + path_.string() + " is damaged (its " + *why + ")");
    return baseline;
}

} // namespace varnek
