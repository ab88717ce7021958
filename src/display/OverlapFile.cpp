/*
 * Loads overlap files whole into memory for decoding, and turns a decoded step into the index
 * entry used to show it. The two functions share no state.
 */
#include "display/OverlapFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace varnek {

HistoryIndex overlapStepIndex(const OverlapStep& step, int32_t timeBytes) {
    HistoryIndex h;
    h.TimeStamp = step.StepTime;
    h.Milliseconds = step.StepMs;
    h.Speed = step.StepSpeed;
    h.OneXLine = step.StepOneXLine;
    h.ConfigSlot = step.StepConfigSlot;
    h.TimePosition = step.TimePosFirst;
    h.TimeBytes = timeBytes;
    // Steps that are not copies get block number 0, whatever their StepCount holds.
    h.BlockNumber = step.isCopy() ? step.StepCount : 0;
    return h;
}

std::vector<OverlapStep> readOverlapFile(const std::filesystem::path& file) {
    // Binary mode keeps the record bytes unchanged; text mode may translate line ends on some
    // platforms.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("The overlap file " + file.string() + " cannot be opened.");
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("The overlap file " + file.string() + " cannot be read.");
    return decodeOverlapFile(bytes, "The overlap file " + file.string() + " is damaged");
}

} // namespace varnek
