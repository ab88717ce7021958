/*
 * Picks the largest local peaks of a spectrum. During the scan the table is ordered by falling
 * amplitude, which insert relies on; the final sort by frequency must therefore come last.
 */
#include "display/PeakTable.h"

#include <algorithm>

namespace varnek {

void PeakTable::fill(std::span<const double> x, std::span<const double> amplitude) {
    clear();
    const std::size_t n = std::min(x.size(), amplitude.size());
    // Writing i + 2 < n avoids unsigned wrap-around for spectra under two lines.
    for (std::size_t i = 2; i + 2 < n; ++i) {
        const double a = amplitude[i];
        if (a > amplitude[i - 2] && a > amplitude[i - 1] && a > amplitude[i + 1] && a > amplitude[i + 2])
            insert({a, x[i], static_cast<int>(i)});
    }
    // Stable: entries of one frequency (the empty ones at 0 above all) are all kept.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const SpectralPeak& a, const SpectralPeak& b) { return a.frequency < b.frequency; });
}

void PeakTable::insert(const SpectralPeak& peak) {
    const auto slot = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const SpectralPeak& e) { return e.amplitude < peak.amplitude; });
    if (slot == entries_.end())
        return;
    // Shifts the smaller entries down one place, and the last one falls off.
    std::move_backward(slot, entries_.end() - 1, entries_.end());
    *slot = peak;
}

} // namespace varnek
