#pragma once
// What the recorded-data display needs from the running station. The main window implements it today;
// any owner of the project, the acquisition chain and the network session can.

#include "acquisition/LiveResults.h"
#include "model/Clock.h"
#include "model/MachineClass.h"
#include "model/Numbering.h"
#include "model/Station.h"
#include "model/UserMessages.h"

#include <array>

namespace varnek {

class Project;

class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    /// Shared state: gConfig, limits, display preferences, the history selection (gSel...), gDataSource,
    /// gRefTach, gTrendBlocks.
    virtual Station& station() = 0;
    /// The open project: history reads and the history and alarm selections.
    virtual Project& project() = 0;
    /// The live tables the display shows: the engine's, a client's mirror of its server's, or nullptr
    /// before the first acquisition run.
    virtual const LiveResults* shownLive() const = 0;
    /// Returns, and forgets, whether a new block was processed (or received) since the last call.
    virtual bool takeNewBlock() = 0;
    /// Live spectra are wanted while the display is open (acquisition computes them only then).
    virtual void setLiveSpectrumRequest(bool on) = 0;
    /// Asks for the next block's waveforms to be copied for the plots (the display-snapshot request).
    virtual void requestDisplaySnapshot() = 0;
    /// The station shows another node's data (a network client): the live source is remote.
    virtual bool viewingRemote() const = 0;
    /// On a client: asks the server for the waveforms of these channels (the plots' traces).
    virtual void requestRemoteChannels(const std::array<bool, kChannelSlots>& wanted) = 0;
    /// The main window's current channel: the trace of a new plot window.
    virtual int currentChannel() const = 0;
    /// Stores gConfig after new gap or runout references; false when it failed (already reported).
    virtual bool storeConfiguration() = 0;
    /// Messages for the operator.
    virtual UserMessages& messages() = 0;
    /// Local time for the caption clock.
    virtual const Clock& clock() const = 0;
    /// The machine class the shown record's severity is judged by: the one the live severity uses.
    virtual MachineClass machineClass() const { return MachineClass{}; }
};

} // namespace varnek
