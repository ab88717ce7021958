#include "acquisition/FileTrevlin.h"

#include "acquisition/SoundConversion.h"
#include "model/SampleRatio.h"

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

} // namespace

FileTrevlin::FileTrevlin(std::filesystem::path file, double voltsFullScale, const Clock& clock, Pacing pacing)
    : PacedFrontEnd("replay", clock, pacing), path_(std::move(file)), voltsFullScale_(voltsFullScale) {}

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
    sound_.reset();
    warnings_.clear();
    return PacedFrontEnd::Init32_8ch();
}

int32_t FileTrevlin::initialise() {
    const std::string shown = "\"" + path_.string() + "\"";
    auto sound = std::make_unique<Sound>();
    sound->handle = sf_open(path_.c_str(), SFM_READ, &sound->info);
    if (!sound->handle) {
        setError("Cannot open the replay file " + shown + ": " + sf_strerror(nullptr));
        return 1;
    }
    if (sound->info.frames <= 0 || sound->info.channels <= 0) {
        setError("The replay file " + shown + " holds no samples.");
        return 1;
    }
    if (!sound->info.seekable) {
        setError("The replay file " + shown + " cannot be replayed: it does not allow seeking.");
        return 1;
    }
    if (sound->info.channels > kChannels)
        addWarning("The replay file " + shown + " has " + std::to_string(sound->info.channels) +
                   " channels; only the first " + std::to_string(kChannels) + " are replayed.");
    if (!convertToProjectRate(*sound, shown))
        return 1;
    sound_ = std::move(sound);
    return 0;
}

bool FileTrevlin::convertToProjectRate(Sound& sound, const std::string& shown) {
    if (!projectConfig_)
        return true;
    const ConfigSet config = projectConfig_();
    const double target = config.acq.AnalysisFreq * kSampleRatio;
    const double rate = sound.info.samplerate;
    if (!(target > 0.0) || std::abs(rate - target) <= 0.5)
        return true;
    const int64_t frames = convertedFrames(sound.info.frames, rate, target);
    if (frames < config.acq.BlockSize) {
        setError("The replay file " + shown + " holds " + std::to_string(sound.info.frames) + " samples at " +
                 number(rate) + " Hz, fewer than one block of " + std::to_string(config.acq.BlockSize) +
                 " samples at the project's " + number(target) + " Hz: it cannot be converted.");
        return false;
    }
    if (!converted_ || converted_->sourceRate() != rate || converted_->targetRate() != target ||
        converted_->frames() != frames) {
        try {
            converted_ = std::make_shared<ConvertedSound>(sound.handle, sound.info, target);
        } catch (const std::exception& e) {
            setError("The replay file " + shown + " cannot be converted from " + number(rate) + " Hz to " +
                     number(target) + " Hz: " + e.what());
            return false;
        }
    }
    SF_INFO info{};
    SNDFILE* handle = converted_->open(info);
    if (!handle) {
        setError("The replay file " + shown + " was converted to " + number(target) +
                 " Hz but cannot be read back: " + sf_strerror(nullptr));
        return false;
    }
    sf_close(sound.handle);
    sound.handle = handle;
    sound.info = info;
    sound.position = 0;
    const std::string note = "The replay file " + shown + " was recorded at " + number(rate) +
                             " Hz; it is resampled to the project's " + number(target) + " Hz.";
    if (note != conversionNote_)
        notices_.push_back(note);
    conversionNote_ = note;
    return true;
}

std::vector<std::string> FileTrevlin::takeNotices() {
    return std::exchange(notices_, {});
}

void FileTrevlin::sampleRateSet() {
    if (sound_ && std::abs(sound_->info.samplerate - sampleRate()) > 0.5)
        addWarning("The replay file \"" + path_.string() + "\" was recorded at " +
                   number(sound_->info.samplerate) + " Hz but the acquisition samples at " +
                   number(sampleRate()) +
                   " Hz: its samples are replayed one for one, so its time scale changes.");
}

bool FileTrevlin::readyToStart() {
    if (sound_)
        return true;
    if (errorText().empty())
        setError("The replay file \"" + path_.string() + "\" is not open.");
    return false;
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

void FileTrevlin::render(int64_t slot, int32_t, std::span<float> rawBlock) {
    std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
    const int32_t blockSize = this->blockSize();
    if (!sound_ || blockSize <= 0)
        return;

    const auto size = static_cast<std::size_t>(blockSize);
    readFrames((slot - 1) * blockSize, blockSize, frames_);
    const int channels = sound_->info.channels;
    for (int c = 1; c <= std::min(channels, kChannels); ++c) {
        const std::size_t offset = (c - 1) * size;
        if (offset >= rawBlock.size())
            break;
        const auto limit = static_cast<float>(fullScale(c));
        const std::size_t count = std::min(size, rawBlock.size() - offset);
        for (std::size_t i = 0; i < count; ++i) {
            float v = static_cast<float>(frames_[i * channels + (c - 1)] * voltsFullScale_);
            if (limit > 0.0f)
                v = std::clamp(v, -limit, limit);
            rawBlock[offset + i] = v;
        }
    }
}

} // namespace varnek
