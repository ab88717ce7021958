#include "display/OverlapFile.h"

#include "model/ByteCodec.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace varnek {

namespace {

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kSpeedOffset = 350;
constexpr std::size_t kOneXOffset = 382;

OverlapStep decodeStep(std::span<const uint8_t> bytes) {
    ByteReader r(bytes, "overlap step");
    OverlapStep s;
    s.TimePosFirst = r.i32();
    s.TimePosSecond = r.i32();
    s.StepCount = r.i32();
    s.StepIndex = r.i32();
    s.StepTime = r.f64();
    s.StepMs = r.i16();
    for (float& v : s.StepData.v)
        v = r.f32();
    s.StepConfigSlot = r.i32();
    ByteReader speeds(bytes.subspan(kSpeedOffset), "overlap step");
    for (float& v : s.StepSpeed)
        v = speeds.f32();
    ByteReader lines(bytes.subspan(kOneXOffset), "overlap step");
    for (int16_t& v : s.StepOneXLine)
        v = lines.i16();
    return s;
}

} // namespace

HistoryIndex OverlapStep::index(int32_t timeBytes) const {
    HistoryIndex h;
    h.TimeStamp = StepTime;
    h.Milliseconds = StepMs;
    h.Speed = StepSpeed;
    h.OneXLine = StepOneXLine;
    h.ConfigSlot = StepConfigSlot;
    h.TimePosition = TimePosFirst;
    h.TimeBytes = timeBytes;
    h.BlockNumber = isCopy() ? StepCount : 0;
    return h;
}

std::vector<OverlapStep> decodeOverlapFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < kCountBytes)
        throw DecodeError("the overlap file is shorter than its record count");
    ByteReader r(bytes.first(kCountBytes), "overlap file");
    const int32_t count = r.i32();
    const std::size_t present = (bytes.size() - kCountBytes) / OverlapStep::kStoredSize;
    if (count < 0 || static_cast<std::size_t>(count) > present)
        throw DecodeError("the overlap file names " + std::to_string(count) + " steps but holds " +
                          std::to_string(present));
    std::vector<OverlapStep> steps;
    steps.reserve(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        steps.push_back(
            decodeStep(bytes.subspan(kCountBytes + k * OverlapStep::kStoredSize, OverlapStep::kStoredSize)));
    return steps;
}

std::vector<OverlapStep> readOverlapFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("The overlap file " + file.string() + " cannot be opened.");
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("The overlap file " + file.string() + " cannot be read.");
    return decodeOverlapFile(bytes);
}

} // namespace varnek
