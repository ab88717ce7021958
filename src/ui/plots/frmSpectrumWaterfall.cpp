/*
 * Builds the waterfall's plot data from the records on display and turns clicks on its canvas into
 * changes of the model. A refresh describes the current source to waterfall_: its slots, the time
 * span and a callback that reads one slot when asked. The click handlers alter model_ and then
 * call changed().
 */
#include "display/PointListFile.h"
#include "display/SlotLoader.h"
#include "ui/plots/WaterfallCanvas.h"
#include "ui/plots/frmSpectrum.h"

#include <optional>

namespace varnek {

PlotData frmSpectrum::refreshWaterfall() {
    RecordedDataDisplay& d = s_.display;
    Station& st = s_.host.station();
    const ShownRecord& shown = d.shown();
    WaterfallSource source;
    source.source = d.source();
    // The history files are opened only when a rebuild reads the selection.
    std::optional<SlotLoader> loader;
    if (d.historyLike()) {
        source.slotCount = d.sliderMaximum();
        source.shownSlot = d.sliderValue();
        const bool overlap = d.source() == kDataSourceOverlapFile;
        if (source.slotCount > 0) {
            // Slots count from 1 and the vectors from 0, so with 40 slots the last entry is index
            // 39. An empty history must skip this, as front() needs an element.
            const auto last = static_cast<std::size_t>(source.slotCount - 1);
            source.selectionFirst =
                overlap ? d.overlapSteps().front().StepTime : rowTime(st.gSelIndex.front());
            source.selectionLast =
                overlap ? d.overlapSteps().at(last).StepTime : rowTime(st.gSelIndex.at(last));
        }
        // Captures this call's locals by reference, the loader among them, so it must not be
        // called once this method has returned.
        source.readSlot = [&, overlap](int32_t slot, int channel, ShownRecord& into) {
            if (!loader)
                loader.emplace(st.gProjectBase);
            const auto k = static_cast<std::size_t>(slot - 1);
            if (overlap)
                loader->loadOverlapStep(d.overlapSteps().at(k), d.refTach(), into);
            else
                loader->loadSlotChannel(st.gSelIndex.at(k), st.gSelGauges.at(k), d.refTach(), channel, into);
        };
    }
    const BinNames names = listBinNames(st.gBinName, st.limits.table, model_.traces().front(), shown.refTach);
    return waterfall_.refresh(model_, shown, source, st.limits.table, st.displayPrefs, names);
}

void frmSpectrum::connectWaterfall() {
    auto* canvas = qobject_cast<WaterfallCanvas*>(canvas_);
    if (!canvas)
        return;
    connect(canvas, &WaterfallCanvas::bandClicked, this, [this](int b) {
        // b indexes the band flags unchecked.
        bool& on = model_.waterfallBands[static_cast<std::size_t>(b)];
        on = !on;
        changed();
    });
    connect(canvas, &WaterfallCanvas::zoomClicked, this, [this](bool xAxis, double factor) {
        if (xAxis)
            waterfall_.zoomX(model_, factor);
        else
            waterfall_.zoomY(model_, factor);
        changed();
    });
}

} // namespace varnek
