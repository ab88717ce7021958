#pragma once
// The spectral peak table of a plot window: the ten largest peaks of the first trace's spectrum, a line
// being a peak when it stands strictly above its two neighbours on each side, listed by frequency.

#include <array>
#include <span>

namespace varnek {

struct SpectralPeak {
    double amplitude = 0.0;
    double frequency = 0.0; // in the window's x unit
    int line = 0;
    friend bool operator==(const SpectralPeak&, const SpectralPeak&) = default;
};

inline constexpr int kPeakEntries = 10;

class PeakTable {
public:
    using Entries = std::array<SpectralPeak, kPeakEntries>;

    /// Rebuilds the table from one spectrum: `x` the line frequencies, `amplitude` the line values.
    /// Entries not filled stay zero (frequency 0), so with fewer than ten peaks they lead the list.
    void fill(std::span<const double> x, std::span<const double> amplitude);
    void clear() { entries_ = {}; }

    /// The cursor entries 2 .. 11 in ascending frequency; equal frequencies keep their amplitude order.
    const Entries& entries() const { return entries_; }

private:
    /// Keeps the ten largest by amplitude, largest first; a peak not above the smallest is dropped.
    void insert(const SpectralPeak& peak);

    Entries entries_{};
};

} // namespace varnek
