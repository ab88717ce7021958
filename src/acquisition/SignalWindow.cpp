/*
 * Builds a table of window weights, computed in double and stored as float, and multiplies blocks
 * by it. windowKindOf turns the configured number into a kind, configure fills the table from
 * weight(), and apply does one multiplication per sample. configure has to run before apply
 * accepts a non-empty block, and again when the kind or the block size changes.
 */
#include "acquisition/SignalWindow.h"

#include "acquisition/VectorClones.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace varnek {

WindowKind windowKindOf(int fftWindow) {
    switch (fftWindow) {
    case 1:
        return WindowKind::Hanning;
    case 2:
        return WindowKind::FlatTop;
    case 3:
        return WindowKind::BlackmanHarris;
    default:
        return WindowKind::None;
    }
}

namespace {

double weight(WindowKind kind, int i, int n) {
    const double phi = 2.0 * std::numbers::pi * i / n;
    switch (kind) {
    case WindowKind::Hanning:
        return 0.5 - 0.5 * std::cos(phi);
    case WindowKind::FlatTop: {
        const auto& a = kFlatTopCoefficients;
        // Slightly negative at the block's edge: i = 0 gives 0.2811 - 0.5209 + 0.1980, about
        // -0.042, while i = n / 2 gives about 1.
        return a[0] - a[1] * std::cos(phi) + a[2] * std::cos(2.0 * phi);
    }
    case WindowKind::BlackmanHarris: {
        const auto& a = kBlackmanHarrisCoefficients;
        return a[0] - a[1] * std::cos(phi) + a[2] * std::cos(2.0 * phi) - a[3] * std::cos(3.0 * phi);
    }
    case WindowKind::None:
        break;
    }
    return 1.0;
}

} // namespace

void SignalWindow::configure(WindowKind kind, int size) {
    if (size <= 0) {
        throw std::invalid_argument("window size must be positive");
    }
    kind_ = kind;
    table_.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        table_[static_cast<std::size_t>(i)] = static_cast<float>(weight(kind, i, size));
    }
}

VARNEK_VECTOR_CLONES void SignalWindow::apply(std::span<const float> in, std::span<float> out) const {
    // Checked before the loop, so a block of another size throws with out still untouched.
    if (in.size() != table_.size() || out.size() != table_.size()) {
        throw std::invalid_argument("window and block sizes differ");
    }
    for (std::size_t i = 0; i < table_.size(); ++i) {
        out[i] = in[i] * table_[i];
    }
}

} // namespace varnek
