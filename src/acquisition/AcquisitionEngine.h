#pragma once
// One acquisition run of the front end: initialise it from the configuration, start the continuous time
// history, and for as long as the acquisition switch stays on fetch each new block, have it processed,
// let the storage step store it and publish the results.
//
// The run is a state machine on the Qt event loop. Every point where other work must be let in (the
// switch, the snapshot button, the display timers) returns to the loop; the next step continues from a
// single-shot timer, with a short delay while the front end has no new block. Nothing here nests an event
// loop, so the engine, the window and the network all run on one thread without locks.

#include "acquisition/EngineHooks.h"
#include "acquisition/LiveResults.h"
#include "acquisition/ProcessingStage.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"
#include "model/Station.h"
#include "model/UserMessages.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// Everything the engine works with; all must outlive it.
struct EngineServices {
    Station& station;
    TrevlinDriver& driver;
    ProcessingStage& processing;
    const Clock& clock;
    UserMessages& messages;
    EngineHooks& hooks;
    BlockStorage& storage;
};

/// The time ms milliseconds before t.
Timestamp earlierBy(Timestamp t, double ms);
/// Message shown when the front end does not answer its initialisation and gives no reason.
std::string initFailureMessage();
/// Status text while the analysis frequency is set: the frequency in its shortest decimal form.
std::string analysisFrequencyStatus(double analysisFreq);
/// Status text while the block size is set.
std::string blockSizeStatus(int32_t blockSize);
inline constexpr const char* kStatusInitializing = "Initializing the Analyzer";
inline constexpr const char* kStatusFullScale = "Setting the Full Scale Voltage ";
inline constexpr const char* kStatusTrigger = "Setting the Trigger Voltage ";
/// Blocks that may go missing before the operator is told; never less than kStallMinimumMs.
inline constexpr int kStallBlocks = 5;
inline constexpr int64_t kStallMinimumMs = 2000;
/// Status text once no block has arrived for kStallBlocks block times: "No data from the front end
/// since " and the date and time of the last block (or of the start of the run).
std::string noDataStatus(double since);

class AcquisitionEngine : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Initialising, Arming, Running, Stopping };
    Q_ENUM(State)

    static constexpr int kDefaultPollMs = 2;

    explicit AcquisitionEngine(EngineServices services, QObject* parent = nullptr);
    ~AcquisitionEngine() override;

    /// Starts a run. Prepares the buffers and flags, and when gAcqOn is set begins initialising the front
    /// end from the event loop and returns at once; runEnded() reports the end. Returns false when gAcqOn
    /// is clear (nothing more is done) or a run is already going.
    bool wwStart();

    /// Ends the driver side of a run: status call with command -1, CallDo32_VB(-1), ThistFree_VB.
    /// The program's exit calls it as well.
    void stop_THist();

    /// Ends a run at once, without returning to the event loop (program exit): zeroes the present gauge
    /// values, stops the driver, becomes idle and emits runEnded(). Does nothing when idle.
    void halt();

    State state() const { return state_; }
    bool isIdle() const { return state_ == State::Idle; }

    /// The main window asks for "Initializing the Analyzer" to be shown at the next initialisation;
    /// the engine clears the request once the front end has answered.
    void setAnnounceInitialisation(bool on) { announceInit_ = on; }
    bool announceInitialisation() const { return announceInit_; }

    /// Delay between polls while the front end has no new block (milliseconds).
    void setPollInterval(int ms) { pollMs_ = ms < 0 ? 0 : ms; }

    LiveResults& live() { return live_; }
    const LiveResults& live() const { return live_; }
    std::span<const float> rawBlock() const { return rawBlock_; }

    int32_t lastDriverStatus() const { return lastDriverStatus_; }
    int32_t lastBlockNumber() const { return lastBlockNumber_; }
    int avgCount() const { return avgCount_; }
    /// Seconds since midnight of the last store (set to the start time of every run).
    float lastStoreTimer() const { return lastStoreTimer_; }
    /// Blocks processed since the last start or restart.
    int64_t processedBlocks() const { return processedBlocks_; }
    /// Blocks of the run (since wwStart, over its restarts) that were to be stored but were not, because
    /// they held implausible values.
    int64_t storesDropped() const { return storesDropped_; }

signals:
    void stateChanged(varnek::AcquisitionEngine::State state);
    /// A block has been processed and its storage step is over (gNewData is set).
    void blockCompleted(qint32 blockNumber);
    /// The run is over: switched off, or the front end could not be initialised.
    void runEnded();

private:
    enum class Step {
        InitDriver,
        SetFrequency,
        SetBlockSize,
        SetChannels,
        SetTrigger,
        StartHistory,
        ArmPoll,
        ArmAfterSecondPoll,
        ArmDone,
        CycleStart,
        CycleAfterProcess,
        CycleAfterStore,
        EndRunDone,
    };

    void runStep();
    void dispatch(Step step);
    void yieldTo(Step next, int delayMs = 0);
    void setState(State state);

    bool beginRun(bool restart);
    void allocate();
    void initDriver();
    void setFrequency();
    void setBlockSize();
    void setChannels();
    void setTrigger();
    void startHistory();
    void armPoll();
    void armAfterSecondPoll();
    void armDone();
    void cycleStart();
    void cycleAfterProcess();
    void cycleAfterStore();
    void endRun();
    void endRunDone();
    void failRun(const std::string& reason);

    float secondsSinceMidnight() const;
    void prepareStatusWords();
    void showDriverNotices();
    void blockArrived();
    void watchForStall();

    Station& st_;
    TrevlinDriver& driver_;
    ProcessingStage& processing_;
    const Clock& clock_;
    UserMessages& messages_;
    EngineHooks& hooks_;
    BlockStorage& storage_;

    QTimer stepTimer_;
    Step next_ = Step::InitDriver;
    State state_ = State::Idle;
    int pollMs_ = kDefaultPollMs;
    bool announceInit_ = false;
    bool driverStarted_ = false; // StartThist_VB has run and stop_THist has not
    bool restarting_ = false;    // the run being initialised replaces one that asked for a restart

    LiveResults live_;
    std::vector<float> rawBlock_;
    std::array<int16_t, TrevlinDriver::kStatusWords> statusWords_{};
    std::vector<uint8_t> byteBuffer_;
    int32_t startWord_ = 0;

    int32_t lastDriverStatus_ = 0;
    int32_t lastBlockNumber_ = 0;
    int32_t armSecondPoll_ = 0;
    int avgCount_ = 0;
    float lastStoreTimer_ = 0.0f;
    int64_t processedBlocks_ = 0;
    int64_t storesDropped_ = 0;
    // A front end that stops delivering blocks is reported once, without stopping the run.
    int64_t lastBlockMs_ = 0;
    double lastBlockTime_ = 0.0;
    bool stallShown_ = false;
};

} // namespace varnek
