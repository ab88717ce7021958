/*
 * Checks overlap steps and converts them to and from their stored bytes, singly or as a whole
 * file. encode and decodeOverlapStep go through the fields in the same order, which has to stay so
 * for files to remain readable. decodeOverlapFile compares the count with the file length first,
 * then decodes each record and passes it to overlapStepDamage, so one bad step rejects the whole
 * file. The encoding side does not run that check.
 */
#include "model/OverlapStep.h"

#include "model/RecordDamage.h"

#include <algorithm>
#include <string>

namespace varnek {

namespace {

// A pair is cut into at most 0.95 x BlockSize blocks, and no block is longer than this.
constexpr int32_t kMostStepsOfAPair = 65536;

} // namespace

std::optional<std::string> overlapStepDamage(const OverlapStep& s) {
    if (s.TimePosFirst < 1 || s.TimePosSecond < 1)
        return "time data position " + std::to_string(std::min(s.TimePosFirst, s.TimePosSecond));
    // For a copy StepCount holds a record number, so it has no upper limit here and StepIndex is
    // not looked at.
    if (s.isCopy()) {
        if (s.StepCount < 1)
            return "record number " + std::to_string(s.StepCount);
    } else {
        if (s.StepCount < 1 || s.StepCount > kMostStepsOfAPair)
            return "step count " + std::to_string(s.StepCount);
        if (s.StepIndex < 0 || s.StepIndex >= s.StepCount)
            return "step index " + std::to_string(s.StepIndex) + " of " + std::to_string(s.StepCount) +
                   " steps";
    }
    if (s.StepConfigSlot < 1)
        return "configuration slot " + std::to_string(s.StepConfigSlot);
    if (auto why = timeStampDamage(s.StepTime, s.StepMs))
        return why;
    for (std::size_t t = 0; t < s.StepSpeed.size(); ++t)
        if (auto why = speedDamage(s.StepSpeed[t]))
            return *why + " of tach " + std::to_string(t + 1);
    for (std::size_t t = 0; t < s.StepOneXLine.size(); ++t)
        if (s.StepOneXLine[t] < 0)
            return "1x line " + std::to_string(s.StepOneXLine[t]) + " of tach " + std::to_string(t + 1);
    return gaugeDamage(s.StepData);
}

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
    // Reserved bytes are written as zeros and skipped on reading, so earlier contents do not
    // survive a round trip. Apart from StepData, the fields and gaps take 78 bytes, which leaves
    // 320 of kStoredSize for the gauge values.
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

std::vector<OverlapStep> decodeOverlapFile(std::span<const uint8_t> bytes, const std::string& what) {
    ByteReader count(bytes, what);
    const int32_t n = count.i32();
    // The product is formed in 64 bits because a large count times 398 exceeds 32 bits. Two steps
    // need 4 + 2 * 398 = 800 bytes.
    const uint64_t expected = 4 + static_cast<uint64_t>(n < 0 ? 0 : n) * OverlapStep::kStoredSize;
    if (n < 0 || bytes.size() < 4 || expected != bytes.size())
        throw DecodeError(what + ": " + std::to_string(bytes.size()) + " bytes do not hold the " +
                          std::to_string(n) + " steps it counts");
    // The count has matched the file length by now, so a corrupt one cannot cause a huge
    // allocation.
    std::vector<OverlapStep> steps(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // Each step gets a reader over its own 398 bytes; the second one starts at offset 402.
        ByteReader r(bytes.subspan(4 + k * OverlapStep::kStoredSize, OverlapStep::kStoredSize), what);
        steps[k] = decodeOverlapStep(r);
        if (const auto why = overlapStepDamage(steps[k]))
            throw DecodeError(what + ": step " + std::to_string(k + 1) + " (" + *why + ")");
    }
    return steps;
}

} // namespace varnek
