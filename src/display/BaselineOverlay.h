#pragma once
// The baseline as a plot window shows it: the stored reference record, reloaded each time the overlay
// is switched on, its curve over the spectrum or time plot (computed from its own waveforms, block size
// and analysis frequency), its label and its block of the point list file; and saving the shown record
// as the project's baseline.

#include "display/PlotPreparation.h"
#include "display/ShownRecord.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varnek {

inline constexpr const char* kNoBaselineMessage = "You have not stored Baseline Data.";

/// The baseline's curve in a window: one trace of the first trace's channel.
struct BaselineCurve {
    PlotKind kind = PlotKind::Spectrum;
    int channel = 0;
    std::vector<double> x; // in the window's unit, as drawn
    std::vector<double> y;
    double sampleSeconds = 0.0; // the time curve's sample spacing (the list file counts seconds)
    bool empty() const { return y.empty(); }
};

/// Saves the shown record (its DataSet and time waveforms) as the project's baseline, replacing the
/// previous one. Throws what BaselineFile::save throws.
void saveBaseline(const std::filesystem::path& projectBase, const ShownRecord& shown);

class BaselineOverlay {
public:
    /// Reads the project's baseline; false when none has been stored. `refTach` (1..3) picks the speed
    /// shown and used for orders. Throws DecodeError or StorageError for a damaged or unreadable file,
    /// leaving what was loaded before.
    bool load(const std::filesystem::path& projectBase, int refTach);
    bool loaded() const { return loaded_; }
    void unload() { loaded_ = false; }
    const ShownRecord& record() const { return record_; }

    /// lblBaseline: "BL: " + time stamp + ", " + speed of the reference tach + " rpm".
    std::string label() const;

    /// The curve over the window's current plot: the baseline spectrum of the first trace's channel on
    /// a spectrum plot, its waveform of that channel on a time plot; empty for other kinds or when
    /// nothing is loaded.
    BaselineCurve curve(const PlotWindow& window);

private:
    ShownRecord record_;
    PlotPreparation preparation_;
    bool loaded_ = false;
};

/// The list file's baseline block: "Baseline Values:  " + time + ", " + speed + " rpm", then one row per
/// baseline point, x from the baseline's own block size and analysis frequency. CR LF line ends.
std::string baselineListBlock(const BaselineCurve& curve, const ShownRecord& baseline);

/// `listText` (a point list ending with its empty line and the closing " " line) with `block` put
/// between the two.
std::string withBaselineBlock(std::string listText, const std::string& block);

} // namespace varnek
