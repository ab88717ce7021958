/*
 * Reads and writes the fixed slots of the plot-set file and decides for each slot whether its
 * content can be used. The full read starts from defaults and replaces only those sets whose slot
 * passes the version and plausibility checks. It reports a state per slot, and the caller uses
 * that to choose which defaults to write back. The single-slot read and write skip these checks
 * and share only the slot arithmetic.
 */
#include "storage/PlotSetFile.h"

#include "model/UserMessages.h"
#include "model/Version.h"
#include "storage/BinaryFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace varnek {

namespace {

constexpr int kTimePlot = 3;
constexpr int kLastPlotKind = 7;
constexpr float kHighestPlausibleVersion = 1000.0f;

// Slot 1 starts at 0 and slot 3 at 2 x 1024 = 2048; a number outside the range throws and never
// yields an offset into another slot.
uint64_t slotOffset(int number) {
    if (number < 1 || number > kPlotSets)
        throw std::out_of_range("plot set number " + std::to_string(number) + " is not 1.." +
                                std::to_string(kPlotSets));
    return static_cast<uint64_t>(number - 1) * PlotSet::kSlotSize;
}

/// Why a slot's content cannot be a saved plot set, or empty when it can.
std::string implausible(const PlotSet& p) {
    // The finite test is needed because every range comparison with NaN is false, so NaN would
    // pass as plausible.
    if (!std::isfinite(p.Version) || p.Version < 0.0f || p.Version > kHighestPlausibleVersion)
        return "version " + std::to_string(p.Version);
    if (p.WindowCount < 1 || p.WindowCount > kPlotWindows)
        return "window count " + std::to_string(p.WindowCount);
    for (int16_t kind : p.PlotKind)
        if (kind < 0 || kind > kLastPlotKind)
            return "plot kind " + std::to_string(kind);
    // Both ends are allowed: 0 and kChannels itself.
    for (int16_t channel : p.TraceChannel)
        if (channel < 0 || channel > kChannels)
            return "trace channel " + std::to_string(channel);
    return {};
}

} // namespace

// The size is clamped first because the room left for the position depends on it. With a width of
// 8000 the left edge may be at most 57600 - 8000 = 49600, so a stored 57000 becomes 49600.
void clampWindowPlaces(PlotSet& set) {
    for (std::size_t w = 0; w < set.WinLeft.size(); ++w) {
        set.WinWidth[w] = std::clamp(set.WinWidth[w], 0, kLargestPlotSetTwips);
        set.WinHeight[w] = std::clamp(set.WinHeight[w], 0, kLargestPlotSetTwips);
        set.WinLeft[w] = std::clamp(set.WinLeft[w], 0, kLargestPlotSetTwips - set.WinWidth[w]);
        set.WinTop[w] = std::clamp(set.WinTop[w], 0, kLargestPlotSetTwips - set.WinHeight[w]);
    }
}

PlotSet defaultPlotSet(int channel) {
    PlotSet p;
    p.Version = kPlotSetVersion;
    p.WindowCount = 1;
    p.PlotKind[0] = kTimePlot;
    p.traceChannel(0, 0) = static_cast<int16_t>(channel);
    p.XUnit[0] = 0;
    p.ScaleMode[0] = 1;
    p.WinLeft[0] = 0;
    p.WinTop[0] = 0;
    p.WinWidth[0] = 8000;
    p.WinHeight[0] = 6000;
    p.StripBands[0] = 1;
    return p;
}

PlotSetsLoad readPlotSets(const std::filesystem::path& file, int channel) {
    PlotSetsLoad out;
    // With defaults and Replace set up front, the early returns and the skipped slots below need
    // no further work.
    out.sets.fill(defaultPlotSet(channel));
    out.slotStates.fill(PlotSetsLoad::Slot::Replace);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return out;
    std::string damagedSlots;
    try {
        BinaryFile f(file, BinaryFile::Mode::ReadOnly);
        const uint64_t size = f.size();
        if (size == 0)
            return out;
        out.existed = true;
        for (int k = 1; k <= kPlotSets; ++k) {
            const uint64_t at = slotOffset(k);
            const auto bytes = f.read(at, PlotSet::kStoredSize);
            ByteReader r(bytes, file.filename().string());
            PlotSet read = decodePlotSet(r);
            const std::size_t i = static_cast<std::size_t>(k - 1);
            std::string why;
            // Only a slot cut in the middle counts as damaged here. A file of 2048 bytes ends
            // exactly where slot 3 begins, so slot 3 reads as zeros, has version 0 and is
            // replaced. The version test has to come before implausible(), which would reject the
            // zero window count of such a slot.
            if (size > at && size < at + PlotSet::kStoredSize)
                why = "it ends inside the slot";
            else if (std::isfinite(read.Version) && read.Version >= 0.0f &&
                     read.Version <= kLastReplacedPlotSetVersion)
                continue; // never written or too old: the default replaces it
            else
                why = implausible(read);
            if (why.empty()) {
                // Out-of-range window places are corrected and do not condemn the slot.
                clampWindowPlaces(read);
                out.sets[i] = read;
                out.slotStates[i] = PlotSetsLoad::Slot::Valid;
            } else {
                out.slotStates[i] = PlotSetsLoad::Slot::Damaged;
                damagedSlots += std::string(kNewLine) + "PSet " + std::to_string(k) + ": " + why;
            }
        }
    } catch (const StorageError& e) {
        // A storage error discards even the sets already read. Marking the slots Damaged, not
        // Replace, keeps the caller from writing defaults over a file that merely could not be
        // read.
        out.sets.fill(defaultPlotSet(channel));
        out.slotStates.fill(PlotSetsLoad::Slot::Damaged);
        out.problem = "Error Reading " + file.string() + " ;  Error=" + std::to_string(e.errorNumber());
        return out;
    }
    if (!damagedSlots.empty())
        out.problem = "The plot-set file " + file.string() +
                      " is damaged; these plot sets show the default " +
                      "and are left as they are:" + damagedSlots;
    return out;
}

PlotSet readPlotSet(const std::filesystem::path& file, int number) {
    const BinaryFile f(file, BinaryFile::Mode::ReadIfExists);
    // No plausibility check or clamping happens on this path, so the result can hold values
    // readPlotSets would reject.
    const auto bytes = f.read(slotOffset(number), PlotSet::kStoredSize);
    ByteReader r(bytes, file.filename().string());
    return decodePlotSet(r);
}

void writePlotSet(const std::filesystem::path& file, int number, const PlotSet& set) {
    // The offset comes first, so a bad number throws before the file is opened for writing.
    const uint64_t at = slotOffset(number);
    ByteWriter w;
    encode(w, set);
    BinaryFile f(file);
    f.write(at, w.data());
    f.flush();
}

} // namespace varnek
