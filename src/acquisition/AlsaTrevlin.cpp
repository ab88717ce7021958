/*
 * Moves samples from a sound device into numbered blocks for an engine that polls. Init32_8ch
 * opens the device, StartThist_VB builds the block assembler for the rate and channels the device
 * really got, and from the third status poll on each poll pumps the device into that assembler,
 * whose oldest block ThistData_VB takes. No thread is started here: reading, overrun recovery and
 * reopening all happen inside the status poll. pcm_ can be null while blocks_ still holds whole
 * blocks, so the two are tested separately.
 */
#include "acquisition/AlsaTrevlin.h"

#include "model/SampleRatio.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace varnek {

namespace {

constexpr int32_t kArming = -1;

std::string hertz(double rate) {
    std::ostringstream s;
    // The default six digits would print 1024000 as 1.024e+06; ten keep such rates plain.
    s.precision(10);
    s << rate << " Hz";
    return s.str();
}

std::string device(const std::string& name) {
    return "ALSA device '" + name + "'";
}

} // namespace

AlsaTrevlin::AlsaTrevlin(CaptureSettings settings, ConfigProvider config, const Clock& clock)
    : settings_(std::move(settings)), config_(std::move(config)), clock_(clock) {}

AlsaTrevlin::~AlsaTrevlin() = default;

void AlsaTrevlin::note(std::string text) {
    notices_.push_back(std::move(text));
}

std::vector<std::string> AlsaTrevlin::takeNotices() {
    return std::exchange(notices_, {});
}

std::optional<CaptureStream> AlsaTrevlin::stream() const {
    if (!pcm_)
        return std::nullopt;
    return pcm_->stream();
}

CaptureRequest captureRequest(const CaptureSettings& settings, double projectRate, int32_t blockSize) {
    CaptureRequest r;
    r.device = settings.device;
    r.neededRate = projectRate;
    r.rate = settings.rate;
    r.channels = settings.inputsGiven ? std::max(settings.highestChannel(), 1) : 0;
    r.format = settings.format;
    // Room for a few blocks at the device's rate however long the engine is busy with one.
    const double blockSeconds = projectRate > 0.0 ? blockSize / projectRate : 0.0;
    // Blocks of 2048 samples at 2560 Hz last 0.8 s, so the buffer becomes 3.2 s; with blocks of
    // half a second or less the 2 s floor holds.
    r.bufferSeconds = std::max(2.0, 4.0 * blockSeconds);
    return r;
}

CaptureRequest AlsaTrevlin::request() const {
    return captureRequest(settings_, sampleRate_, blockSize_);
}

int32_t AlsaTrevlin::Init32_8ch() {
    running_ = false;
    // The old device is closed before the new one is opened: make_unique would otherwise construct
    // the second while the first still held the hardware.
    pcm_.reset();
    blocks_.reset();
    failure_.clear();
    const ConfigSet config = config_ ? config_() : ConfigSet{};
    sampleRate_ = config.acq.AnalysisFreq * kSampleRatio;
    blockSize_ = config.acq.BlockSize;
    // Written as a negation so that a NaN rate is refused as well.
    if (!(sampleRate_ > 0.0) || blockSize_ <= 0) {
        failure_ = device(settings_.device) + " cannot be set up without a sample rate and a block size.";
        return 1;
    }
    try {
        pcm_ = std::make_unique<AlsaPcm>(request());
    } catch (const CaptureError& e) {
        failure_ = e.what();
        return 1;
    }
    return 0;
}

// An open device keeps its own rate; the new value reaches the block assembler at the next
// startBlocks(). A product that is zero, negative or NaN leaves the former rate in force.
void AlsaTrevlin::SetFrange_VB(double analysisFreq, double ratio) {
    if (analysisFreq * ratio > 0.0)
        sampleRate_ = analysisFreq * ratio;
}

void AlsaTrevlin::SetBSize_VB(int32_t blockSize) {
    if (blockSize > 0)
        blockSize_ = blockSize;
}

void AlsaTrevlin::SetChannel_VB(int32_t channel, double fullScaleVolts, double, int32_t) {
    if (channel >= 1 && channel <= kChannels)
        fullScale_[static_cast<std::size_t>(channel)] = fullScaleVolts;
}

int32_t AlsaTrevlin::SetTrig_VB(int32_t) {
    return 0;
}

CaptureMap AlsaTrevlin::captureMap() const {
    CaptureMap map;
    map.deviceChannels = pcm_ ? pcm_->stream().channels : 0;
    map.inputs = settings_.inputs;
    map.voltsFullScale = settings_.voltsFullScale;
    map.clipVolts = fullScale_;
    return map;
}

void AlsaTrevlin::startBlocks(int32_t firstNumber) {
    const CaptureStream& s = pcm_->stream();
    blocks_ = std::make_unique<CaptureBlocks>(captureMap(), s.rate, sampleRate_, blockSize_, firstNumber);
    if (blocks_->resampled()) {
        const std::string text = device(settings_.device) + " runs at " + hertz(s.rate) +
                                 " and is resampled to the project's " + hertz(sampleRate_) + ".";
        if (text != resampleNote_)
            note(text);
        resampleNote_ = text;
    }
}

int32_t AlsaTrevlin::StartThist_VB(int32_t&, std::span<uint8_t>) {
    if (!pcm_)
        return 1;
    startBlocks(1);
    running_ = true;
    polls_ = 0;
    delivered_ = 0;
    ageMs_ = 0.0;
    return 0;
}

// Drops the device but keeps blocks_, so blocks already queued can still be fetched while the
// device is away. The reset also ends the loop in readDevice(), which tests pcm_.
void AlsaTrevlin::deviceLost(const std::string& reason) {
    samplesLost_ += blocks_ ? blocks_->breakStream() : 0;
    pcm_.reset();
    note(device(settings_.device) + " was lost (" + reason + "); it is opened again every " +
         std::to_string(kRetryMs / 1000) + " s.");
    retryAtMs_ = clock_.monotonicMs() + kRetryMs;
}

void AlsaTrevlin::retryDevice() {
    if (clock_.monotonicMs() < retryAtMs_)
        return;
    // The next attempt is scheduled before this one is made, so a failed open also waits the full
    // interval instead of being repeated at every poll.
    retryAtMs_ = clock_.monotonicMs() + kRetryMs;
    try {
        pcm_ = std::make_unique<AlsaPcm>(request());
    } catch (const CaptureError& e) {
        note(std::string(e.what()) + "; trying again in " + std::to_string(kRetryMs / 1000) + " s.");
        return;
    }
    // The device may come back with other settings; blocks already whole are still handed out.
    if (blocks_)
        blocks_->reconfigure(captureMap(), pcm_->stream().rate);
    else
        startBlocks(delivered_ + 1);
    note(device(settings_.device) + " is back; acquisition goes on.");
}

// Reads until the device is empty, the queue is full or the device is lost. For blocks of 2048 at
// 2560 Hz from a 48000 Hz device, a block is 38400 device frames and one read asks for at most
// 9600.
void AlsaTrevlin::readDevice() {
    // A quarter of a block at a time keeps the engine's polls short.
    const auto chunk =
        static_cast<std::size_t>(std::max(256.0, blockSize_ * pcm_->stream().rate / sampleRate_ / 4));
    while (pcm_ && blocks_->queued() < kQueuedBlocks) {
        // read() appends, so frames left from the last pass would be added to the blocks twice.
        frames_.clear();
        const CaptureRead r = pcm_->read(frames_, chunk);
        switch (r.outcome) {
        case ReadOutcome::Frames:
            blocks_->add(frames_);
            continue;
        case ReadOutcome::NoFrames:
            return;
        case ReadOutcome::Overrun: {
            ++overruns_;
            samplesLost_ += blocks_->breakStream();
            // The number said is the running total, device losses included, not the loss of this
            // overrun alone.
            note("Front end overrun: " + std::to_string(samplesLost_) + " samples lost");
            continue;
        }
        case ReadOutcome::Lost:
            deviceLost(r.reason);
            return;
        }
    }
}

void AlsaTrevlin::pump() {
    if (!pcm_) {
        retryDevice();
        if (!pcm_)
            return;
    }
    readDevice();
}

int32_t AlsaTrevlin::ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords>) {
    // Stopping leaves the device open and the queued blocks in place; only the polls go back to
    // arming.
    if (command == -1) {
        running_ = false;
        return delivered_;
    }
    if (!running_)
        return kArming;
    // The first poll arms, the second finds the run armed and empty: no block is ever complete during
    // the engine's start-up wait, so the first block processed is block 1.
    if (polls_ < 2)
        return polls_++ == 0 ? kArming : 0;
    pump();
    // The oldest waiting number is repeated until ThistData_VB takes that block. With nothing
    // waiting, the last delivered number tells the engine there is nothing new.
    return blocks_ && blocks_->queued() > 0 ? blocks_->oldestNumber() : delivered_;
}

int32_t AlsaTrevlin::ThistData_VB(std::span<float> rawBlock) {
    if (!blocks_ || blocks_->queued() == 0) {
        std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
        return delivered_;
    }
    // Measured before take() removes the block the age refers to. With 512 samples behind at 2560
    // Hz and 4800 unread frames at 48000 Hz, the age is 200 + 100 = 300 ms.
    const double behind = blocks_->samplesBehindOldest();
    const double deviceDelay = pcm_ ? static_cast<double>(pcm_->delayFrames()) / pcm_->stream().rate : 0.0;
    ageMs_ = 1000.0 * (behind / sampleRate_ + deviceDelay);
    delivered_ = blocks_->take(rawBlock);
    return delivered_;
}

// After this StartThist_VB fails until Init32_8ch has opened the device again.
void AlsaTrevlin::ThistFree_VB() {
    running_ = false;
    pcm_.reset();
}

void AlsaTrevlin::CallDo32_VB(int32_t) {}

} // namespace varnek
