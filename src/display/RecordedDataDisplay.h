#pragma once
// The recorded-data display without its window: where the shown data comes from (live, the history
// selection, an overlap file, the records around an alarm, a remote station), the shown record every
// plot window reads, the trend store, the reference tach, and playback through a selection as a state
// machine advanced by the window's 40 ms tick (no waiting loop: one step per tick).

#include "display/DisplayHost.h"
#include "display/OverlapFile.h"
#include "display/ShownRecord.h"
#include "display/SlotLoader.h"
#include "display/TrendStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnek {

/// Which playback controls are enabled.
struct PlaybackButtons {
    bool rewind = false;
    bool stepBack = false;
    bool play = false;
    bool stepForward = false;
    bool stop = false;
};

class RecordedDataDisplay {
public:
    explicit RecordedDataDisplay(DisplayHost& host);
    ~RecordedDataDisplay();
    RecordedDataDisplay(const RecordedDataDisplay&) = delete;
    RecordedDataDisplay& operator=(const RecordedDataDisplay&) = delete;

    /// Opening: remote real time when the station views another node, else real time; the trend store
    /// and its first live point; live spectra requested.
    void open();
    /// Closing: the live-spectrum request is withdrawn.
    void close();

    uint8_t source() const { return source_; }
    bool historyLike() const { return source_ >= kDataSourceHistory && source_ <= kDataSourceAlarmFile; }
    /// "Real Time" (remote real time on a client).
    void showLive();
    /// A selection was read into gSelIndex / gSelGauges (history dialog in display mode, or the alarm
    /// viewer): show it as `source` (history or alarm file) from slot `slot`.
    void showSelection(uint8_t source, int32_t slot = 1);
    /// Opens an overlap file as the source. Returns the operator's message when it cannot be read; the
    /// source is then unchanged.
    std::string showOverlapFile(const std::filesystem::path& file);

    /// gViewTachChannel of the shown record, and choosing the reference tach (1..count).
    std::vector<int> tachChannels() const { return shown_.tachChannels(); }
    int refTach() const;
    void chooseTach(int tach);

    // Playback through the selection (sources 1 to 3): the slider runs 1 .. sliderMaximum().
    int32_t sliderMaximum() const;
    int32_t sliderValue() const;
    void setSlider(int32_t value);
    /// A trend plot's cursor 1 moved onto trend point `point`: the history-like sources show its record
    /// in every window (the slider moves there). The live sources keep showing the newest block: false.
    bool selectTrendPoint(int32_t point);
    void play();
    void stop();
    void rewind();
    void stepBack();
    void stepForward();
    bool playing() const { return playing_; }
    PlaybackButtons buttons() const;

    /// Pause and resume of live refresh (sources 0 and 4).
    void togglePause();
    bool paused() const { return !liveUpdate_; }
    /// A control changed what the plots show: draw on the next tick.
    void requestRefresh() { refresh_ = true; }
    /// The last refresh came from moving through the selection (gSlotStep).
    bool slotStep() const { return lastSlotStep_; }

    /// One tick of the 40 ms timer. When a refresh is due the shown record is brought up to date and
    /// `draw` runs (every plot window draws); afterwards the flags are cleared and, while playing, the
    /// slider moves on. Returns whether `draw` ran.
    bool tick(const std::function<void()>& draw);

    const ShownRecord& shown() const { return shown_; }
    /// The steps of the overlap file shown (source 2).
    const std::vector<OverlapStep>& overlapSteps() const { return overlap_; }
    const TrendStore& trend() const { return trend_; }

    /// lblMachName, lblDateRPM and lblHRec.
    std::string machineLabel() const;
    std::string dateSpeedLabel() const;
    std::string recordLabel() const;

    /// cmdGapRunout: real-time (gConfig) or the shown record's gap and runout references.
    bool liveReferences() const { return useLiveRefs_; }
    void toggleReferences();
    /// cmdSaveGap / cmdSaveRunOut: the shown record's DC gap voltages, or 1x amplitudes and phases,
    /// become the references of gConfig, which is stored. False when storing failed.
    bool saveGapReferences();
    bool saveRunoutReferences();

private:
    void chooseSource(uint8_t source);
    void showLiveRecord();
    bool loadSlot(int32_t slot);
    void rebuildTrend();
    TrendPoint selectionPoint(int32_t slot, const DerivedValuesPlan& plan) const;
    void appendLivePoint();
    const ConfigSet& references() const;
    void sizeTrend();

    DisplayHost& host_;
    Station& st_;
    std::unique_ptr<SlotLoader> loader_;
    ShownRecord shown_;
    TrendStore trend_;
    std::vector<OverlapStep> overlap_;
    std::filesystem::path overlapFile_; // where overlap_ was read from, for messages
    uint8_t source_ = kDataSourceRealTime;
    bool refresh_ = false;
    bool slotChanged_ = false;
    bool slotStep_ = false;
    bool lastSlotStep_ = false;
    bool liveUpdate_ = true;
    bool playing_ = false;
    bool useLiveRefs_ = false;
    bool open_ = false;
};

} // namespace varnek
