#include "acquisition/FileTrevlin.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <sstream>

namespace varnek {

/// The open sound file; closed when it goes.
struct FileTrevlin::Sound {
    SNDFILE* handle = nullptr;
    SF_INFO info{};
    int64_t position = 0; // frame the next read starts at

    ~Sound() {
        if (handle)
            sf_close(handle);
    }
};

namespace {

std::string number(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
}

PacerFaults pacerFaults(const FaultSettings& f) {
    return {f.stallAfterBlocks, f.repeatBlockEvery};
}

} // namespace

FileTrevlin::FileTrevlin(std::filesystem::path file, double voltsFullScale, const Clock& clock, Pacing pacing)
    : path_(std::move(file)), voltsFullScale_(voltsFullScale), pacer_(clock, pacing) {}

FileTrevlin::~FileTrevlin() = default;

int FileTrevlin::fileChannels() const {
    return sound_ ? sound_->info.channels : 0;
}
int64_t FileTrevlin::fileFrames() const {
    return sound_ ? sound_->info.frames : 0;
}
double FileTrevlin::fileSampleRate() const {
    return sound_ ? sound_->info.samplerate : 0.0;
}

void FileTrevlin::addWarning(const std::string& text) {
    if (std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end())
        warnings_.push_back(text);
}

int32_t FileTrevlin::Init32_8ch() {
    pacer_.stop();
    sound_.reset();
    error_.clear();
    warnings_.clear();
    if (faults_.initFailure) {
        error_ = "The replay front end was set to fail its initialisation ([faults] init_failure).";
        return 1;
    }
    const std::string shown = "\"" + path_.string() + "\"";
    auto sound = std::make_unique<Sound>();
    sound->handle = sf_open(path_.c_str(), SFM_READ, &sound->info);
    if (!sound->handle) {
        error_ = "Cannot open the replay file " + shown + ": " + sf_strerror(nullptr);
        return 1;
    }
    if (sound->info.frames <= 0 || sound->info.channels <= 0) {
        error_ = "The replay file " + shown + " holds no samples.";
        return 1;
    }
    if (!sound->info.seekable) {
        error_ = "The replay file " + shown + " cannot be replayed: it does not allow seeking.";
        return 1;
    }
    if (sound->info.channels > kChannels)
        addWarning("The replay file " + shown + " has " + std::to_string(sound->info.channels) +
                   " channels; only the first " + std::to_string(kChannels) + " are replayed.");
    sound_ = std::move(sound);
    return 0;
}

void FileTrevlin::SetFrange_VB(double analysisFreq, double ratio) {
    if (!(analysisFreq * ratio > 0.0))
        return;
    sampleRate_ = analysisFreq * ratio;
    if (sound_ && std::abs(sound_->info.samplerate - sampleRate_) > 0.5)
        addWarning("The replay file \"" + path_.string() + "\" was recorded at " +
                   number(sound_->info.samplerate) + " Hz but the acquisition samples at " +
                   number(sampleRate_) +
                   " Hz: its samples are replayed one for one, so its time scale changes.");
}

void FileTrevlin::SetBSize_VB(int32_t blockSize) {
    if (blockSize > 0)
        blockSize_ = blockSize;
}

void FileTrevlin::SetChannel_VB(int32_t channel, double fullScaleVolts, double, int32_t) {
    if (channel >= 1 && channel <= kChannels)
        fullScale_[channel] = fullScaleVolts;
}

int32_t FileTrevlin::SetTrig_VB(int32_t) {
    return 0;
}

int32_t FileTrevlin::StartThist_VB(int32_t&, std::span<uint8_t>) {
    if (!sound_) {
        if (error_.empty())
            error_ = "The replay file \"" + path_.string() + "\" is not open.";
        return 1;
    }
    if (!(sampleRate_ > 0.0) || blockSize_ <= 0) {
        error_ = "The replay front end cannot start without a sample rate and a block size.";
        return 1;
    }
    pacer_.setFaults(pacerFaults(faults_));
    pacer_.start(1000.0 * blockSize_ / sampleRate_);
    return 0;
}

int32_t FileTrevlin::ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords>) {
    if (command == -1) {
        pacer_.stop();
        return pacer_.newestNumber();
    }
    return pacer_.poll();
}

void FileTrevlin::readFrames(int64_t firstFrame, int32_t frames, std::vector<float>& interleaved) {
    const int channels = sound_->info.channels;
    const int64_t total = sound_->info.frames;
    interleaved.assign(static_cast<std::size_t>(frames) * channels, 0.0f);
    int64_t pos = firstFrame % total;
    int64_t done = 0;
    while (done < frames) {
        if (pos != sound_->position && sf_seek(sound_->handle, pos, SEEK_SET) < 0) {
            addWarning("The replay file \"" + path_.string() +
                       "\" could not be positioned; silence is replayed.");
            return;
        }
        const int64_t want = std::min<int64_t>(frames - done, total - pos);
        const sf_count_t got = sf_readf_float(sound_->handle, interleaved.data() + done * channels, want);
        sound_->position = pos + std::max<sf_count_t>(got, 0);
        if (got < want) {
            addWarning("The replay file \"" + path_.string() + "\" could not be read to its end (" +
                       sf_strerror(sound_->handle) + "); the rest is replayed as silence.");
            sound_->position = -1; // unknown: seek before the next read
        }
        done += want;
        pos = (pos + want) % total;
    }
}

int32_t FileTrevlin::ThistData_VB(std::span<float> rawBlock) {
    pacer_.refresh();
    std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
    const int32_t number = pacer_.newestNumber();
    const int64_t slot = pacer_.newestDataSlot();
    if (number <= 0 || slot <= 0 || !sound_ || blockSize_ <= 0)
        return number;

    const auto size = static_cast<std::size_t>(blockSize_);
    readFrames((slot - 1) * blockSize_, blockSize_, frames_);
    const int channels = sound_->info.channels;
    for (int c = 1; c <= std::min(channels, kChannels); ++c) {
        const std::size_t offset = (c - 1) * size;
        if (offset >= rawBlock.size())
            break;
        const auto limit = static_cast<float>(fullScale_[c]);
        const std::size_t count = std::min(size, rawBlock.size() - offset);
        for (std::size_t i = 0; i < count; ++i) {
            float v = static_cast<float>(frames_[i * channels + (c - 1)] * voltsFullScale_);
            if (limit > 0.0f)
                v = std::clamp(v, -limit, limit);
            rawBlock[offset + i] = v;
        }
    }
    return number;
}

void FileTrevlin::ThistFree_VB() {
    pacer_.stop();
}

void FileTrevlin::CallDo32_VB(int32_t) {}

} // namespace varnek
