// Decodes arbitrary bytes as every stored record: a decoder may throw DecodeError, never crash.
#include "model/AlarmRecord.h"
#include "model/DataSet.h"
#include "model/DisplayPrefs.h"
#include "model/HistoryIndex.h"
#include "model/LimitsRecord.h"
#include "model/NodeTable.h"
#include "model/PlotSet.h"
#include "model/ProjectHeader.h"
#include "model/StationIni.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

template <typename Decode> void tryDecode(std::span<const uint8_t> bytes, Decode decode) {
    try {
        varnek::ByteReader r(bytes);
        auto record = decode(r);
        // Re-encoding a decoded record must work for every value the decoder accepted.
        varnek::ByteWriter w;
        encode(w, record);
    } catch (const varnek::DecodeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    using namespace varnek;
    tryDecode(bytes, decodeProjectHeader);
    tryDecode(bytes, decodeConfigSet);
    tryDecode(bytes, decodeLimitsRecord);
    tryDecode(bytes, decodeDisplayPrefs);
    tryDecode(bytes, decodeNodeTable);
    tryDecode(bytes, decodeStationIni);
    tryDecode(bytes, decodeHistoryIndex);
    tryDecode(bytes, decodeAlarmRecord);
    tryDecode(bytes, decodeDataSet);
    tryDecode(bytes, decodePlotSet);
    return 0;
}
