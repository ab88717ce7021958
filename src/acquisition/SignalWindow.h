#pragma once
// Data windows applied sample by sample before the power spectrum. The table is computed once for a
// window kind and block size and then only multiplied in.

#include <array>
#include <span>
#include <vector>

namespace varnek {

/// Window kinds in the order of AcqConfig::FftWindow.
enum class WindowKind { None = 0, Hanning = 1, FlatTop = 2, BlackmanHarris = 3 };

/// Window kind of an FftWindow setting; values outside 0..3 mean no window.
WindowKind windowKindOf(int fftWindow);

/// Flat-top window as the 3-term cosine sum a0 - a1 cos(2 pi i / N) + a2 cos(4 pi i / N).
inline constexpr std::array<float, 3> kFlatTopCoefficients{0.28106391f, 0.52089721f, 0.19803990f};

/// 4-term Blackman-Harris window (minimum side lobes).
inline constexpr std::array<double, 4> kBlackmanHarrisCoefficients{0.35875, 0.48829, 0.14128, 0.01168};

class SignalWindow {
public:
    SignalWindow() = default;
    SignalWindow(WindowKind kind, int size) { configure(kind, size); }

    /// Tabulates the window for blocks of `size` samples. Reuses the table's storage when the size is
    /// unchanged, so switching the kind at the same size does not allocate.
    void configure(WindowKind kind, int size);

    WindowKind kind() const { return kind_; }
    int size() const { return static_cast<int>(table_.size()); }
    /// The weights w(0..N-1); all 1 for WindowKind::None. The windows are periodic (the sum runs over
    /// 2 pi i / N), which keeps a tone at an exact line in that one line and its neighbours.
    std::span<const float> weights() const { return table_; }

    /// out[i] = in[i] x w(i). Both spans must hold size() samples; in and out may be the same.
    void apply(std::span<const float> in, std::span<float> out) const;

private:
    WindowKind kind_ = WindowKind::None;
    std::vector<float> table_;
};

} // namespace varnek
