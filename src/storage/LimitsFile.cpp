/*
 * Loads and stores one record holding the limit table and the relay settings. Reading turns
 * decoding, range and storage failures into a message in the result, while writing encodes the
 * whole record and lets storage exceptions reach the caller. The relay repair is a separate step:
 * reading tries it only on a copy, so whoever takes over a loaded record has to run it on that
 * record.
 */
#include "storage/LimitsFile.h"

#include "model/ConfigRanges.h"
#include "model/Version.h"
#include "storage/BinaryFile.h"

namespace varnek {

namespace {

// The limit table with every band name at the longest a 16-bit count allows, then the relay settings.
constexpr std::size_t kMaxLimitsBytes =
    LimitTable::kFixedStoredSize + LimitTable::kCells * 32767 + DioConfig::kStoredSize;

std::string damaged(const std::filesystem::path& file, const std::string& why) {
    return "The limits file " + file.string() + " is damaged (" + why + ").";
}

/// A value no dialog could have stored; relay settings the load repairs anyway are let through.
RangeCheck impossibleValue(const LimitsRecord& limits) {
    if (auto bad = checkLimitTableRanges(limits.table))
        return bad;
    // Work on a copy keeps the loaded record as stored; only what the repair cannot put right is
    // reported.
    DioConfig dio = limits.dio;
    repairDioConfig(dio);
    return checkDioConfigRanges(dio);
}

} // namespace

LimitsLoad readLimits(const std::filesystem::path& file) {
    LimitsLoad out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return out;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        const uint64_t size = f.size();
        if (size == 0)
            return out;
        out.existed = true;
        const auto bytes = f.read(0, static_cast<std::size_t>(std::min<uint64_t>(size, kMaxLimitsBytes)));
        ByteReader r(bytes, file.filename().string());
        out.limits = decodeLimitsRecord(r);
        // The table's size depends on the band names in it, so this test can only follow the
        // decoding.
        if (size < out.limits.table.storedSize())
            out.problem =
                damaged(file, "it ends at byte " + std::to_string(size) + " inside the limit table of " +
                                  std::to_string(out.limits.table.storedSize()) + " bytes");
        else if (const auto bad = impossibleValue(out.limits))
            out.problem = damaged(file, bad->message);
    } catch (const DecodeError& e) {
        out.problem = damaged(file, e.what());
    } catch (const StorageError& e) {
        out.problem = e.what();
    }
    // A half-decoded or out-of-range record never leaves here; a blank one goes out with the
    // message.
    if (!out.problem.empty())
        out.limits = LimitsRecord{};
    return out;
}

void writeLimits(const std::filesystem::path& file, LimitsRecord& limits) {
    // The caller's record gets the stamp too, so memory and file agree.
    limits.dio.VersionStamp = kDioVersionStamp;
    ByteWriter w;
    encode(w, limits);
    BinaryFile f(file);
    f.write(0, w.data());
    f.flush();
}

bool repairDioConfig(DioConfig& dio) {
    bool changed = false;
    // A blank record has stamp 0 and is reset here as well.
    if (dio.VersionStamp < 4) {
        dio.VersionStamp = kDioVersionStamp;
        dio.RelayModel = 0;
        dio.ComPort = 1;
        for (int k = 0; k < kDioChannels; ++k) {
            dio.InputAction[k] = 0;
            dio.DioEnabled[k] = false;
            dio.AlarmMap[k] = std::string(DioConfig::kAlarmMapLength, ' ');
            dio.NormallyClosed[k] = false;
            dio.PulseSeconds[k] = 1.0f;
            dio.IsInput[k] = 0;
        }
        changed = true;
    }
    // Runs whatever the stamp says: an InputAction of 5 stays, while 6 or -1 becomes 0.
    for (int k = 0; k < kDioChannels; ++k) {
        if (dio.IsInput[k] < 0 || dio.IsInput[k] > 1) {
            dio.IsInput[k] = 0;
            changed = true;
        }
        if (dio.InputAction[k] < 0 || dio.InputAction[k] > 5) {
            dio.InputAction[k] = 0;
            changed = true;
        }
    }
    return changed;
}

} // namespace varnek
