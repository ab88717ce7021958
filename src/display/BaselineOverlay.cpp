/*
 * Reads a stored reference record and prepares it like a shown record, so that a plot window can
 * draw it over its own curve and list it as text. Loading fills the record and sets a flag; the
 * label and the curve come out empty while that flag is off. The curve then feeds the list block,
 * which is finally spliced into the text of a point list.
 */
#include "display/BaselineOverlay.h"

#include "model/Format.h"
#include "storage/BaselineFile.h"

namespace varnek {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::string_view kListEnd = "\r\n \r\n";

} // namespace

void saveBaseline(const std::filesystem::path& projectBase, const ShownRecord& shown) {
    BaselineFile(projectBase).save(shown.view, shown.time);
}

bool BaselineOverlay::load(const std::filesystem::path& projectBase, int refTach) {
    // Reading ends before a member changes, so an exception leaves the earlier baseline in place.
    // When nothing is stored only the flag is cleared, and record_ keeps its old content.
    std::optional<Baseline> stored = BaselineFile(projectBase).load();
    if (!stored) {
        loaded_ = false;
        return false;
    }
    record_.view = std::move(stored->set);
    record_.time = std::move(stored->timeData);
    record_.liveSpectrum.clear();
    record_.refTach = refTach;
    loaded_ = true;
    return true;
}

std::string BaselineOverlay::label() const {
    if (!loaded_)
        return {};
    return "BL: " + dateTimeText(record_.view.index.TimeStamp) + ", " + FormatValue(record_.speedRpm()) +
           " rpm";
}

BaselineCurve BaselineOverlay::curve(const PlotWindow& window) {
    BaselineCurve out;
    out.kind = window.kind();
    if (!loaded_ || (window.kind() != PlotKind::Spectrum && window.kind() != PlotKind::Time))
        return out;
    // The baseline's own record prepared with the window's settings, for the first trace's channel
    // only; no limits (they belong to the shown record).
    PlotWindow one = window;
    // The window must have at least one trace, because front() is taken here.
    one.setChannels({window.traces().front()}, window.traces().front());
    // The toggle acts on the copy, so the caller's window keeps its own limits setting.
    if (one.showLimits())
        one.toggleLimits();
    static const LimitTable kNoLimits{};
    const PlotData data = window.kind() == PlotKind::Spectrum ? preparation_.spectrum(one, record_, kNoLimits)
                                                              : preparation_.time(one, record_);
    if (data.traces.empty())
        return out;
    out.channel = data.traces.front().channel;
    out.x = data.x;
    out.y = data.traces.front().y;
    out.sampleSeconds = data.sampleSeconds;
    return out;
}

std::string baselineListBlock(const BaselineCurve& curve, const ShownRecord& baseline) {
    std::string text = "Baseline Values:  " + dateTimeText(baseline.view.index.TimeStamp) + ", " +
                       FormatValue(baseline.speedRpm()) + " rpm" + kCrLf;
    const bool spectrum = curve.kind == PlotKind::Spectrum;
    for (std::size_t i = 0; i < curve.y.size(); ++i) {
        // A time curve's x is in the window's unit while the list counts seconds, so x is rebuilt
        // from the index: point 3 at a spacing of 0.001 gives 0.003.
        const double x = spectrum ? curve.x[i] : static_cast<double>(i) * curve.sampleSeconds;
        text += FormatValue(x);
        text += "  ";
        text += FormatValue(curve.y[i]);
        text += "  ";
        text += kCrLf;
    }
    return text;
}

std::string withBaselineBlock(std::string listText, const std::string& block) {
    // kListEnd has five characters, so the block goes in three from the end: after the CR LF of
    // the empty line and before the closing " " line. A text with another ending, or a shorter
    // one, gets the block appended.
    if (listText.size() >= kListEnd.size() &&
        listText.compare(listText.size() - kListEnd.size(), kListEnd.size(), kListEnd) == 0)
        listText.insert(listText.size() - (kListEnd.size() - 2), block);
    else
        listText += block;
    return listText;
}

} // namespace varnek
