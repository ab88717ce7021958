#include "acquisition/AcquisitionEngine.h"

#include "acquisition/ImplausibleValues.h"
#include "model/DateTime.h"
#include "model/Format.h"
#include "model/Numbering.h"
#include "model/SampleRatio.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

namespace varnek {

namespace {

// Sizes of the engine-owned buffers the driver gets at start; it writes nothing the engine reads back.
constexpr std::size_t kByteBufferSize = 16;
constexpr int kCommandRun = 0;
constexpr int kCommandStop = -1;

} // namespace

std::string noDataStatus(double since) {
    return "No data from the front end since " + formatDate(since, "dd-mmm-yyyy hh:mm:ss");
}

Timestamp earlierBy(Timestamp t, double ms) {
    if (!(ms > 0.0))
        return t;
    const double dateTime = t.dateTime - ms / 86400000.0;
    return {dateTime, static_cast<int16_t>(fromDateTime(dateTime).millisecond)};
}

std::string initFailureMessage() {
    return std::string("Unable to Initialize Trevlin.  ") + kNewLine + "Verify Power and Data Connection." +
           kNewLine + "You may need to reboot your system.";
}

std::string analysisFrequencyStatus(double analysisFreq) {
    // Shortest text that reads back as the same value, never in exponent form ("2000", "2.5").
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, analysisFreq, std::chars_format::fixed);
    const std::string number = result.ec == std::errc{} ? std::string(text, result.ptr) : std::string("?");
    return "Setting the Analysis Frequency: " + number;
}

std::string blockSizeStatus(int32_t blockSize) {
    return "Setting the Blocksize: " + std::to_string(blockSize);
}

AcquisitionEngine::AcquisitionEngine(EngineServices services, QObject* parent)
    : QObject(parent), st_(services.station), driver_(services.driver), processing_(services.processing),
      clock_(services.clock), messages_(services.messages), hooks_(services.hooks),
      storage_(services.storage), byteBuffer_(kByteBufferSize, 0) {
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, &AcquisitionEngine::runStep);
}

AcquisitionEngine::~AcquisitionEngine() {
    // A run still going at destruction leaves the front end stopped, not streaming.
    if (driverStarted_) {
        try {
            stop_THist();
        } catch (...) {
        }
    }
}

bool AcquisitionEngine::wwStart() {
    if (state_ != State::Idle)
        return false;
    storesDropped_ = 0;
    try {
        return beginRun(false);
    } catch (const std::exception& e) {
        failRun(e.what());
        return true;
    }
}

void AcquisitionEngine::stop_THist() {
    driverStarted_ = false;
    driver_.ThistStatus_VB(kCommandStop, statusWords_);
    driver_.CallDo32_VB(kCommandStop);
    driver_.ThistFree_VB();
}

void AcquisitionEngine::halt() {
    if (state_ == State::Idle)
        return;
    stepTimer_.stop();
    setState(State::Stopping);
    for (GaugeSet& set : live_.gauges)
        set.value.v.fill(0.0f);
    try {
        if (driverStarted_)
            stop_THist();
    } catch (...) {
        driverStarted_ = false;
    }
    hooks_.showStatus({});
    restarting_ = false;
    setState(State::Idle);
    emit runEnded();
}

// --- sequencing ---------------------------------------------------------------------------------------

void AcquisitionEngine::yieldTo(Step next, int delayMs) {
    next_ = next;
    stepTimer_.start(delayMs);
}

void AcquisitionEngine::runStep() {
    try {
        dispatch(next_);
    } catch (const std::exception& e) {
        failRun(e.what());
    }
}

void AcquisitionEngine::dispatch(Step step) {
    switch (step) {
    case Step::InitDriver:
        return initDriver();
    case Step::SetFrequency:
        return setFrequency();
    case Step::SetBlockSize:
        return setBlockSize();
    case Step::SetChannels:
        return setChannels();
    case Step::SetTrigger:
        return setTrigger();
    case Step::StartHistory:
        return startHistory();
    case Step::ArmPoll:
        return armPoll();
    case Step::ArmAfterSecondPoll:
        return armAfterSecondPoll();
    case Step::ArmDone:
        return armDone();
    case Step::CycleStart:
        return cycleStart();
    case Step::CycleAfterProcess:
        return cycleAfterProcess();
    case Step::CycleAfterStore:
        return cycleAfterStore();
    case Step::EndRunDone:
        return endRunDone();
    }
}

void AcquisitionEngine::setState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void AcquisitionEngine::failRun(const std::string& reason) {
    // Anything thrown by the front end or the processing ends the run cleanly instead of leaving the
    // front end streaming with nobody fetching.
    stepTimer_.stop();
    const bool alreadyStopping = state_ == State::Stopping;
    if (!st_.serving)
        messages_.warning("Acquisition stopped: " + reason);
    st_.gAcqOn = false;
    hooks_.setAcquisitionSwitch(false);
    hooks_.setBusy(false);
    if (!alreadyStopping) {
        try {
            endRun();
            return;
        } catch (...) {
        }
    }
    driverStarted_ = false;
    restarting_ = false;
    setState(State::Idle);
    emit runEnded();
}

float AcquisitionEngine::secondsSinceMidnight() const {
    const CivilTime t = fromDateTime(clock_.now().dateTime);
    return static_cast<float>(t.hour * 3600 + t.minute * 60 + t.second) +
           static_cast<float>(t.millisecond) / 1000.0f;
}

// --- start ----------------------------------------------------------------------------------------------

bool AcquisitionEngine::beginRun(bool restart) {
    restarting_ = restart;
    allocate();
    live_.displaySnapshotRequest = true;
    st_.gNewData = false;
    live_.restartRequested = false;
    processedBlocks_ = 0;
    if (!st_.gAcqOn) {
        // A restart that finds the switch off ends the run as the block loop would.
        if (restart)
            endRun();
        return restart;
    }
    setState(State::Initialising);
    hooks_.setBusy(true);
    if (announceInit_)
        hooks_.showStatus(kStatusInitializing);
    // The front end is always called from the loop, so wwStart never blocks on it.
    yieldTo(Step::InitDriver);
    return true;
}

void AcquisitionEngine::allocate() {
    const int32_t blockSize = st_.gConfig.acq.BlockSize;
    if (blockSize < 1)
        throw std::runtime_error("the block size " + std::to_string(blockSize) + " is not valid.");
    rawBlock_.assign(static_cast<std::size_t>(blockSize) * kChannels, 0.0f);
    st_.CurrentIndex.TimeBytes = blockSize * 32;
    BlockProcessor::layOut(st_.gConfig.acq, live_);
    processing_.configure(live_);
}

void AcquisitionEngine::initDriver() {
    lastDriverStatus_ = driver_.Init32_8ch();
    if (lastDriverStatus_ != 0) {
        // A front end that knows why (a device and the system's reason, a replay file that is not a
        // sound file) says so; the analyser's message about power and cables would send the operator
        // the wrong way.
        const std::string reason = driver_.failureReason();
        if (!st_.serving)
            messages_.warning(reason.empty() ? initFailureMessage() : reason);
        hooks_.setAcquisitionSwitch(false);
        hooks_.setBusy(false);
        st_.gAcqOn = false;
        st_.stationIni.AcqWasOn = false;
        hooks_.saveStationIni();
        if (restarting_) {
            endRun();
            return;
        }
        setState(State::Idle);
        emit runEnded();
        return;
    }
    announceInit_ = false;
    hooks_.showStatus(analysisFrequencyStatus(st_.gConfig.acq.AnalysisFreq));
    yieldTo(Step::SetFrequency);
}

void AcquisitionEngine::setFrequency() {
    driver_.SetFrange_VB(st_.gConfig.acq.AnalysisFreq, kSampleRatio);
    hooks_.showStatus(blockSizeStatus(st_.gConfig.acq.BlockSize));
    yieldTo(Step::SetBlockSize);
}

void AcquisitionEngine::setBlockSize() {
    driver_.SetBSize_VB(st_.gConfig.acq.BlockSize);
    hooks_.showStatus(kStatusFullScale);
    yieldTo(Step::SetChannels);
}

void AcquisitionEngine::setChannels() {
    for (int channel = 1; channel <= kChannels; ++channel)
        driver_.SetChannel_VB(channel, st_.gConfig.chan.FullScaleVolts[channel], 1.0,
                              st_.gConfig.acq.BlockSize);
    hooks_.showStatus(kStatusTrigger);
    yieldTo(Step::SetTrigger);
}

void AcquisitionEngine::setTrigger() {
    lastDriverStatus_ = driver_.SetTrig_VB(st_.gConfig.acq.BlockSize);
    st_.gLimitsPrimed = false;
    hooks_.setBusy(false);
    lastStoreTimer_ = secondsSinceMidnight();
    hooks_.showStatus({});
    yieldTo(Step::StartHistory);
}

void AcquisitionEngine::startHistory() {
    startWord_ = 0;
    byteBuffer_[0] = 0;
    avgCount_ = 0;
    lastDriverStatus_ = driver_.StartThist_VB(startWord_, byteBuffer_);
    driverStarted_ = true;
    // The analyser's answer is not tested; a front end that refuses to start and says why would
    // otherwise leave the run arming for ever.
    if (lastDriverStatus_ != 0) {
        if (const std::string reason = driver_.failureReason(); !reason.empty()) {
            failRun(reason);
            return;
        }
    }
    setState(State::Arming);
    armPoll();
}

// --- start-up wait --------------------------------------------------------------------------------------

void AcquisitionEngine::armPoll() {
    // The switch can go off while the front end is still arming; the run then ends as from the loop.
    if (!st_.gAcqOn) {
        endRun();
        return;
    }
    if (driver_.ThistStatus_VB(kCommandRun, statusWords_) >= 0) {
        driver_.ThistStatus_VB(kCommandRun, statusWords_);
        yieldTo(Step::ArmDone);
        return;
    }
    armSecondPoll_ = driver_.ThistStatus_VB(kCommandRun, statusWords_);
    yieldTo(Step::ArmAfterSecondPoll, armSecondPoll_ > 0 ? 0 : pollMs_);
}

void AcquisitionEngine::armAfterSecondPoll() {
    if (armSecondPoll_ <= 0) {
        armPoll();
        return;
    }
    // A block completed while arming is fetched to keep the front end going, never processed.
    prepareStatusWords();
    lastDriverStatus_ = driver_.ThistData_VB(rawBlock_);
    yieldTo(Step::ArmPoll);
}

void AcquisitionEngine::blockArrived() {
    lastBlockMs_ = clock_.monotonicMs();
    lastBlockTime_ = clock_.now().dateTime;
    if (stallShown_) {
        stallShown_ = false;
        hooks_.showStatus({});
    }
}

void AcquisitionEngine::watchForStall() {
    if (stallShown_)
        return;
    const AcqConfig& acq = st_.gConfig.acq;
    const double blockMs = acq.BlockSize > 0 && acq.AnalysisFreq > 0.0
                               ? 1000.0 * acq.BlockSize / (acq.AnalysisFreq * 2.56)
                               : 0.0;
    const double limitMs = std::max(static_cast<double>(kStallMinimumMs), kStallBlocks * blockMs);
    if (static_cast<double>(clock_.monotonicMs() - lastBlockMs_) < limitMs)
        return;
    stallShown_ = true;
    hooks_.showStatus(noDataStatus(lastBlockTime_));
}

void AcquisitionEngine::showDriverNotices() {
    for (const std::string& note : driver_.takeNotices())
        hooks_.showStatus(note);
}

void AcquisitionEngine::prepareStatusWords() {
    if (statusWords_[23] < 0)
        statusWords_[23] = 0;
    for (int i = 1; i <= 8; ++i)
        if (statusWords_[static_cast<std::size_t>(i)] == -32768)
            statusWords_[static_cast<std::size_t>(i)] = 32767;
}

void AcquisitionEngine::armDone() {
    showDriverNotices();
    lastBlockNumber_ = 0;
    blockArrived(); // the stall watch counts from the start of the run
    setState(State::Running);
    cycleStart();
}

// --- block cycle ----------------------------------------------------------------------------------------

void AcquisitionEngine::cycleStart() {
    if (!st_.gAcqOn) {
        endRun();
        return;
    }
    lastDriverStatus_ = driver_.ThistStatus_VB(kCommandRun, statusWords_);
    showDriverNotices();
    if (lastDriverStatus_ == lastBlockNumber_) {
        watchForStall();
        yieldTo(Step::CycleStart, pollMs_);
        return;
    }
    lastDriverStatus_ = driver_.ThistData_VB(rawBlock_);
    lastBlockNumber_ = lastDriverStatus_;
    blockArrived();
    if (avgCount_ < st_.gConfig.acq.Averages)
        ++avgCount_;
    const Timestamp now = earlierBy(clock_.now(), driver_.lastBlockAgeMs());
    st_.CurrentIndex.BlockNumber = lastBlockNumber_;
    st_.CurrentIndex.TimeStamp = now.dateTime;
    st_.CurrentIndex.Milliseconds = now.milliseconds;
    processing_.processBlock(rawBlock_, avgCount_, live_);
    ++processedBlocks_;
    yieldTo(Step::CycleAfterProcess);
}

void AcquisitionEngine::cycleAfterProcess() {
    st_.gNewData = true;
    storage_.applyTimeTriggers(secondsSinceMidnight(), lastStoreTimer_);
    bool stored = false;
    const bool storeWanted = st_.gStoreNow || st_.gSnapshotRequest;
    // A block that asked for a restart holds implausible values: it is never stored, and the operator
    // learns which channels read what (the restart alone shows nothing but the set-up texts again).
    if (live_.restartRequested) {
        if (storeWanted)
            ++storesDropped_;
        hooks_.showNotice(implausibleValuesNotice(
            st_.gConfig.chan,
            std::span<const GaugeSet>(live_.gauges)
                .first(static_cast<std::size_t>(std::min(st_.gaugeSetCount(), kMaxTachs)))));
    } else if (storeWanted) {
        lastStoreTimer_ = secondsSinceMidnight();
        stored = storage_.appendRecord(live_.gauges, live_.TimeBlock);
    }
    if (stored)
        yieldTo(Step::CycleAfterStore);
    else
        cycleAfterStore();
}

void AcquisitionEngine::cycleAfterStore() {
    st_.gStoreNow = false;
    st_.gSnapshotRequest = false;
    st_.gStoreAllowed = false;
    st_.gAlarmAllowed = false;
    hooks_.setStoreButtonColour(kColourButtonFace);
    emit blockCompleted(lastBlockNumber_);
    if (live_.restartRequested) {
        stop_THist();
        beginRun(true);
        return;
    }
    yieldTo(Step::CycleStart);
}

// --- end of run -----------------------------------------------------------------------------------------

void AcquisitionEngine::endRun() {
    setState(State::Stopping);
    // Present values go to zero; the peak holds stay for the operator.
    for (GaugeSet& set : live_.gauges)
        set.value.v.fill(0.0f);
    if (driverStarted_)
        stop_THist();
    hooks_.showStatus({});
    yieldTo(Step::EndRunDone);
}

void AcquisitionEngine::endRunDone() {
    hooks_.refreshGauges();
    restarting_ = false;
    setState(State::Idle);
    emit runEnded();
}

} // namespace varnek
