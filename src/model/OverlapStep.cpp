#include "model/OverlapStep.h"

#include <string>

namespace varnek {

void encode(ByteWriter& w, const OverlapStep& s) {
    w.i32(s.TimePosFirst);
    w.i32(s.TimePosSecond);
    w.i32(s.StepCount);
    w.i32(s.StepIndex);
    w.f64(s.StepTime);
    w.i16(s.StepMs);
    encode(w, s.StepData);
    w.i32(s.StepConfigSlot);
    for (float v : s.StepSpeed)
        w.f32(v);
    w.zeros(OverlapStep::kSpeedReservedBytes);
    for (int16_t v : s.StepOneXLine)
        w.i16(v);
    w.zeros(OverlapStep::kTailReservedBytes);
}

OverlapStep decodeOverlapStep(ByteReader& r) {
    OverlapStep s;
    s.TimePosFirst = r.i32();
    s.TimePosSecond = r.i32();
    s.StepCount = r.i32();
    s.StepIndex = r.i32();
    s.StepTime = r.f64();
    s.StepMs = r.i16();
    s.StepData = decodeGaugeValues(r);
    s.StepConfigSlot = r.i32();
    for (float& v : s.StepSpeed)
        v = r.f32();
    r.skip(OverlapStep::kSpeedReservedBytes);
    for (int16_t& v : s.StepOneXLine)
        v = r.i16();
    r.skip(OverlapStep::kTailReservedBytes);
    return s;
}

std::vector<uint8_t> encodeOverlapFile(std::span<const OverlapStep> steps) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(steps.size()));
    for (const OverlapStep& s : steps)
        encode(w, s);
    return w.take();
}

std::vector<OverlapStep> decodeOverlapFile(std::span<const uint8_t> bytes) {
    ByteReader count(bytes, "overlap file");
    const int32_t n = count.i32();
    const uint64_t expected = 4 + static_cast<uint64_t>(n < 0 ? 0 : n) * OverlapStep::kStoredSize;
    if (n < 0 || bytes.size() < 4 || expected != bytes.size())
        throw DecodeError("overlap file: " + std::to_string(bytes.size()) + " bytes do not hold the " +
                          std::to_string(n) + " steps it counts");
    std::vector<OverlapStep> steps(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        ByteReader r(bytes.subspan(4 + k * OverlapStep::kStoredSize, OverlapStep::kStoredSize),
                     "overlap file");
        steps[k] = decodeOverlapStep(r);
    }
    return steps;
}

} // namespace varnek
