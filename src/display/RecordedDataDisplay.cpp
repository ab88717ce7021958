/*
 * Keeps the shown record, the trend and the slider in step with the chosen source, live or
 * history-like. Most controls only set flags; tick then loads the slot or the live record, updates
 * the trend, calls the draw function and clears the flags. Choosing a selection or an overlap file
 * also loads its record at once. Slider position, reference tach and history configuration are
 * kept in the station, which this class both reads and writes.
 */
#include "display/RecordedDataDisplay.h"

#include "display/TrendRebuild.h"
#include "model/Format.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Channels of these three types are passed over when references are saved and keep the values they
// have.
bool hasReferences(char type) {
    return type != 'K' && type != 'S' && type != 'U';
}

} // namespace

RecordedDataDisplay::RecordedDataDisplay(DisplayHost& host) : host_(host), st_(host.station()) {}

// close does nothing when the display is not open, so closing explicitly beforehand is fine.
RecordedDataDisplay::~RecordedDataDisplay() {
    close();
}

void RecordedDataDisplay::open() {
    open_ = true;
    host_.setLiveSpectrumRequest(true);
    // showLive comes first: the trend point reads the shown record's configuration and tach, and
    // the trend must have been sized for the live source.
    showLive();
    appendLivePoint();
}

void RecordedDataDisplay::close() {
    if (!open_)
        return;
    open_ = false;
    playing_ = false;
    host_.setLiveSpectrumRequest(false);
}

// Results are used as tach - 1 in array indexes, so a stored 0 is read as 1. The station's own
// value is left as it is.
int RecordedDataDisplay::refTach() const {
    return std::clamp<int>(st_.gRefTach, 1, kMaxTachs);
}

// Flags and playback are reset so that a step pending for the old source is not carried out on the
// new one. source_ must be set before sizeTrend, which branches on it, and callers request their
// refresh afterwards because it is cleared here.
void RecordedDataDisplay::chooseSource(uint8_t source) {
    refresh_ = slotStep_ = slotChanged_ = false;
    st_.gSelCancelled = false;
    playing_ = false;
    source_ = source;
    st_.gDataSource = source;
    sizeTrend();
}

void RecordedDataDisplay::sizeTrend() {
    if (historyLike())
        trend_.sizeForSelection(sliderMaximum());
    else
        trend_.sizeForLive(st_.gTrendBlocks);
}

void RecordedDataDisplay::showLive() {
    chooseSource(host_.viewingRemote() ? kDataSourceRemoteRealTime : kDataSourceRealTime);
    showLiveRecord();
    refresh_ = true;
}

// Copies the station's current state into the shown record. Without live results the gauges are
// empty and both waveform and spectrum are cleared.
void RecordedDataDisplay::showLiveRecord() {
    const LiveResults* live = host_.shownLive();
    shown_.view.config = st_.gConfig;
    shown_.view.index = st_.CurrentIndex;
    shown_.refTach = refTach();
    shown_.view.gauges = live ? live->gauges[at(refTach() - 1)] : GaugeSet{};
    // While the block size differs from the configured one, say 1024 samples against 2048, the
    // waveform is withheld so that it is not plotted with settings that do not fit it. The gauges
    // are still shown.
    const bool current = live && live->blockSize == st_.gConfig.acq.BlockSize;
    if (current)
        shown_.time = live->DisplayTimeBlock;
    else
        shown_.time.clear();
    // A remote station's spectra are not sent: the plots compute them from its waveforms.
    if (current && live->liveSpectrumWanted && source_ == kDataSourceRealTime)
        shown_.liveSpectrum = live->LiveSpectrum;
    else
        shown_.liveSpectrum.clear();
}

void RecordedDataDisplay::showSelection(uint8_t source, int32_t slot) {
    // An empty selection, or lists shorter than its count, leaves the current source in place;
    // later code indexes these lists by slot.
    if (st_.gSelCount < 1 || st_.gSelIndex.size() < at(st_.gSelCount) ||
        st_.gSelGauges.size() < at(st_.gSelCount))
        return;
    overlap_.clear();
    chooseSource(source);
    setSlider(slot);
    // Uses the slider's value because setSlider has clamped the slot: asking for slot 99 of 20
    // loads slot 20.
    loadSlot(sliderValue());
}

std::string RecordedDataDisplay::showOverlapFile(const std::filesystem::path& file) {
    // Read into a local list first, so a failed or empty file leaves the steps and source on
    // display untouched. An empty return string means success.
    std::vector<OverlapStep> steps;
    try {
        steps = readOverlapFile(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    if (steps.empty())
        return "The overlap file " + file.string() + " holds no records.";
    // The steps must be in place before chooseSource, which sizes the trend from their number.
    overlap_ = std::move(steps);
    overlapFile_ = file;
    chooseSource(kDataSourceOverlapFile);
    setSlider(1);
    loadSlot(1);
    return {};
}

void RecordedDataDisplay::chooseTach(int tach) {
    // A tach the shown record has no channel for is ignored.
    if (tach < 1 || tach > static_cast<int>(tachChannels().size()))
        return;
    st_.gRefTach = static_cast<int16_t>(tach);
    shown_.refTach = tach;
    if (!historyLike())
        sizeTrend(); // the live trend follows the new reference tach from now on
    refresh_ = true;
}

int32_t RecordedDataDisplay::sliderMaximum() const {
    if (source_ == kDataSourceOverlapFile)
        return static_cast<int32_t>(overlap_.size());
    return historyLike() ? st_.gSelCount : 0;
}

// The inner max keeps the bounds in order for std::clamp when the selection is empty; the value is
// then 1. Live sources give 0.
int32_t RecordedDataDisplay::sliderValue() const {
    return historyLike() ? std::clamp(st_.gSelCurrent, 1, std::max(1, sliderMaximum())) : 0;
}

// Moves the position and sets the flags; the record itself is loaded by the next tick. Reaching
// the last slot by any route ends playback.
void RecordedDataDisplay::setSlider(int32_t value) {
    if (!historyLike() || sliderMaximum() < 1)
        return;
    const int32_t v = std::clamp(value, 1, sliderMaximum());
    st_.gSelCurrent = v;
    slotChanged_ = slotStep_ = refresh_ = true;
    if (v >= sliderMaximum())
        playing_ = false;
}

bool RecordedDataDisplay::selectTrendPoint(int32_t point) {
    if (!historyLike() || point < 1 || point > sliderMaximum())
        return false;
    setSlider(point);
    return true;
}

void RecordedDataDisplay::play() {
    if (!historyLike())
        return;
    // Set before moving, because setSlider clears it again at the end: playing from slot 4 of 5
    // moves to 5 and stops there.
    playing_ = true;
    setSlider(sliderValue() + 1);
}

void RecordedDataDisplay::stop() {
    playing_ = false;
}

void RecordedDataDisplay::rewind() {
    setSlider(1);
}

void RecordedDataDisplay::stepBack() {
    // The check avoids a needless reload at slot 1, as setSlider would raise the flags even
    // without a move. For live sources value and maximum are both 0, so neither step function does
    // anything.
    if (sliderValue() > 1)
        setSlider(sliderValue() - 1);
}

void RecordedDataDisplay::stepForward() {
    if (sliderValue() < sliderMaximum())
        setSlider(sliderValue() + 1);
}

PlaybackButtons RecordedDataDisplay::buttons() const {
    PlaybackButtons b;
    if (!historyLike())
        return b;
    // At slot 1 of 5, play and step forward are enabled while rewind and step back are not.
    b.rewind = b.stepBack = sliderValue() > 1;
    b.play = b.stepForward = sliderValue() < sliderMaximum();
    b.stop = playing_;
    return b;
}

void RecordedDataDisplay::togglePause() {
    liveUpdate_ = !liveUpdate_;
    refresh_ = true;
}

bool RecordedDataDisplay::loadSlot(int32_t slot) {
    // The loader is created on first use with the project base of that moment and then kept.
    if (!loader_)
        loader_ = std::make_unique<SlotLoader>(st_.gProjectBase);
    // Slots count from 1. The at() calls turn a slot outside the lists into an exception, reported
    // below like a failed load.
    try {
        if (source_ == kDataSourceOverlapFile)
            loader_->loadOverlapStep(overlap_.at(at(slot - 1)), refTach(), shown_);
        else
            loader_->loadSlot(st_.gSelIndex.at(at(slot - 1)), st_.gSelGauges.at(at(slot - 1)), refTach(),
                              shown_);
        // The station receives the history configuration only after a successful load.
        st_.gHistConfig = loader_->config();
        st_.gHistConfigSlot = loader_->configSlot();
        return true;
    } catch (const std::exception& e) {
        // Stops playback so that it does not run on past the failed slot.
        playing_ = false;
        // A step that does not fit the project is the overlap file's fault as much as the project's.
        host_.messages().warning(source_ == kDataSourceOverlapFile
                                     ? "Step " + std::to_string(slot) + " of the overlap file " +
                                           overlapFile_.string() + " cannot be shown: " + e.what()
                                     : std::string(e.what()));
        return false;
    }
}

// The lists are indexed unchecked, so slot must lie within 1 and sliderMaximum(). An overlap step
// carries its own time, speeds and gauges; a history slot is converted by storedTrendPoint.
TrendPoint RecordedDataDisplay::selectionPoint(int32_t slot, const DerivedValuesPlan& plan) const {
    if (source_ != kDataSourceOverlapFile)
        return storedTrendPoint(st_.gSelIndex[at(slot - 1)], st_.gSelGauges[at(slot - 1)], refTach(), plan);
    TrendPoint p;
    const OverlapStep& s = overlap_[at(slot - 1)];
    p.stamp = s.StepTime;
    p.msec = s.StepMs;
    p.speed = s.StepSpeed[at(refTach() - 1)];
    p.gauges = s.StepData;
    plan.apply(p);
    return p;
}

void RecordedDataDisplay::rebuildTrend() {
    // One plan serves all points. It is built from the shown record's configuration, so that
    // record must be loaded first.
    const DerivedValuesPlan plan(references(), shown_.view.config, shown_.refTachChannel());
    for (int32_t k = 1; k <= trend_.length(); ++k)
        trend_.setPoint(k, selectionPoint(k, plan));
    trend_.rebuilt();
}

void RecordedDataDisplay::appendLivePoint() {
    const LiveResults* live = host_.shownLive();
    TrendPoint p;
    p.stamp = st_.CurrentIndex.TimeStamp;
    p.msec = st_.CurrentIndex.Milliseconds;
    // Without a reference tach channel the speed is 0, whatever the index holds.
    p.speed = shown_.refTachChannel() > 0 ? st_.CurrentIndex.Speed[at(refTach() - 1)] : 0.0f;
    if (live)
        p.gauges = live->gauges[at(refTach() - 1)].value;
    computeDerivedValues(p, references(), shown_.view.config, shown_.refTachChannel());
    trend_.appendLive(p);
}

// Selects where the gap and runout references come from. For live sources the shown configuration
// is itself a copy of gConfig.
const ConfigSet& RecordedDataDisplay::references() const {
    return useLiveRefs_ ? st_.gConfig : shown_.view.config;
}

bool RecordedDataDisplay::tick(const std::function<void()>& draw) {
    const bool newBlock = host_.takeNewBlock();
    // Real time draws on a new block or a requested refresh, remote real time only on a new block,
    // and neither while paused. History-like sources draw on a refresh alone.
    bool due = false;
    if (source_ == kDataSourceRealTime)
        due = (refresh_ || newBlock) && liveUpdate_;
    else if (source_ == kDataSourceRemoteRealTime)
        due = newBlock && liveUpdate_;
    else
        due = refresh_;
    if (due) {
        if (historyLike()) {
            // The slot is loaded before the trend is rebuilt, because the rebuild uses the
            // configuration of the shown record.
            if (slotChanged_)
                loadSlot(sliderValue());
            if (trend_.rebuildPending())
                rebuildTrend();
        } else {
            showLiveRecord();
            appendLivePoint();
        }
        // Saved before drawing so that slotStep() answers for this refresh, and still does so once
        // the flags are cleared.
        lastSlotStep_ = slotStep_;
        if (draw)
            draw();
        if (!historyLike())
            host_.requestDisplaySnapshot();
    }
    // Cleared before playback moves on: setSlider raises these flags for the next tick, and
    // clearing them afterwards would leave the moved slider without its record.
    refresh_ = slotChanged_ = slotStep_ = false;
    if (playing_)
        setSlider(sliderValue() + 1);
    return due;
}

std::string RecordedDataDisplay::machineLabel() const {
    return st_.displayPrefs.MachineName + "  " + shown_.view.index.SerialNumber;
}

std::string RecordedDataDisplay::dateSpeedLabel() const {
    const HistoryIndex& index = shown_.view.index;
    // The record's own stamp, also when it is older than 1989.
    return dateTimeText(index.TimeStamp) + " . " + formatNumber(index.Milliseconds, "000") + "   " +
           FormatValue(shown_.speedRpm()) + " RPM";
}

std::string RecordedDataDisplay::recordLabel() const {
    if (!historyLike())
        return {};
    return std::to_string(sliderValue()) + " / " + std::to_string(sliderMaximum());
}

void RecordedDataDisplay::toggleReferences() {
    useLiveRefs_ = !useLiveRefs_;
    // Points already in the trend are recomputed with the other references, so no slot has to be
    // loaded again.
    trend_.recompute(references(), shown_.view.config, shown_.refTachChannel());
    refresh_ = true;
}

// Copies gauge bin 2 of the shown record into gConfig and then stores it. If storing fails, the
// new values remain in gConfig and the trend is still recomputed; only the return value tells.
bool RecordedDataDisplay::saveGapReferences() {
    for (int c = 1; c <= kChannels; ++c)
        if (hasReferences(st_.gConfig.chan.type(c)))
            st_.gConfig.chan.GapRefVolts[at(c)] = shown_.view.gauges.value.at(c, 2);
    const bool stored = host_.storeConfiguration();
    trend_.recompute(references(), shown_.view.config, shown_.refTachChannel());
    refresh_ = true;
    return stored;
}

// Works like saveGapReferences with bins 3 and 4, the amplitude and phase that oneXOf reads as
// measured.
bool RecordedDataDisplay::saveRunoutReferences() {
    for (int c = 1; c <= kChannels; ++c) {
        if (!hasReferences(st_.gConfig.chan.type(c)))
            continue;
        st_.gConfig.chan.AmpRef1x[at(c)] = shown_.view.gauges.value.at(c, 3);
        st_.gConfig.chan.PhaseRef1x[at(c)] = shown_.view.gauges.value.at(c, 4);
    }
    const bool stored = host_.storeConfiguration();
    trend_.recompute(references(), shown_.view.config, shown_.refTachChannel());
    refresh_ = true;
    return stored;
}

} // namespace varnek
