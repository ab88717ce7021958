#pragma once
// What the limit editor holds while it is open: copies of the limits and of the acquisition settings,
// the channel, tach and band being edited, and the channel remembered by Copy Channel. Nothing reaches
// the live records before Save.

#include "config/FieldResult.h"
#include "config/LimitRules.h"
#include "model/AcqConfig.h"
#include "model/ChannelConfig.h"
#include "model/LimitsRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

class LimitEditorState {
public:
    /// Opens on the first channel whose type is not U (0 when every channel is unused), tach reference
    /// 1 and band 1, with nothing copied.
    LimitEditorState(const LimitsRecord& liveLimits, const AcqConfig& liveAcq,
                     const ChannelConfig& liveChannels);

    const LimitsRecord& limits() const { return limits_; }
    const AcqConfig& config() const { return acq_; }

    /// 1..8, or 0 while no channel is usable (grid and caption hidden).
    int currentChannel() const { return channel_; }
    int currentTach() const { return tach_; }
    int currentBand() const { return band_; }
    void selectChannel(int channel);
    void selectTach(int tach);
    void selectBand(int band);

    /// The limit shown in a cell of the current channel and tach.
    float limit(int band, int level) const;

    /// Commits an entry of a limit column (2..5) of the current band, bounded by the live channel
    /// settings as they are now (a configuration saved meanwhile counts). A rejected entry leaves the
    /// stored value as it was. The order of the row's levels is not judged here: raising HI above the
    /// HI-HI is one step of an edit that raises both.
    FieldResult<float> commitCell(int column, std::string_view text, const ChannelConfig& liveChannels);

    /// The four limits of a band of the current channel and tach as the grid shows them, LO-LO to
    /// HI-HI, with the decimals of the largest.
    std::array<std::string, kLevels> rowTexts(int band) const;

    /// A row edited in this dialog whose levels are out of order (LO-LO <= LO <= HI <= HI-HI among the
    /// set ones): where it is and the message. Judged when the row is left and on Save; rows never
    /// edited here are not judged, so a stored row may be mended a cell at a time.
    struct OrderFault {
        int channel = 0;
        int band = 0;
        int tach = 0;
        std::string message;
    };
    /// The current band's row when it is at fault.
    std::optional<OrderFault> currentRowFault() const;
    /// The first edited row at fault, of any channel and tach.
    std::optional<OrderFault> firstRowFault() const;

    /// "Copy Channel": remembers the current channel (when it is 1..8).
    void copyChannel();
    bool canPaste() const { return copySource_ != 0; }
    int copySource() const { return copySource_; }
    /// "Paste Channel": the four limits of bands 1..10 of the remembered channel to the current channel,
    /// both under the tach reference current now; band names and edges are not copied.
    void pasteChannel();
    /// "Zero All": the four limits of bands 1..10 of the current channel and tach set to 0.
    void zeroAll();
    /// "Zero Row": the same for the current band only.
    void zeroRow();

    /// Leaving the alarm-log box: the reduction warning comes first (compared with the copy's count),
    /// then an accepted count becomes AlarmLogRecords of the configuration copy.
    AlarmLogEntry enterAlarmLogRecords(std::string_view text);

private:
    void zeroBand(int band);
    std::optional<OrderFault> rowFault(int channel, int band, int tach) const;
    bool& edited(int channel, int band, int tach);

    LimitsRecord limits_;
    AcqConfig acq_;
    int channel_ = 0;
    int tach_ = 1;
    int band_ = 1;
    int copySource_ = 0;
    std::array<bool, LimitTable::kCells> edited_{};
};

} // namespace varnek
