/*
 * Turns a sound file into paced blocks of input volts. Initialisation opens the file into a local
 * Sound, may swap it for a copy at the project's rate, and hands it to sound_ once the checks have
 * passed, so a null sound_ means that nothing can be replayed. During a run, render turns a slot
 * into a place in the file, readFrames fetches the interleaved frames into frames_, and copyInput
 * spreads them over the inputs. resumeBlocks_ carries the place in the pass from one run to the
 * next.
 */
#include "acquisition/FileTrevlin.h"

#include "acquisition/SoundConversion.h"
#include "model/SampleRatio.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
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

// Default stream precision, six significant digits: 44100 gives "44100", 44099.96 gives "44100" as
// well.
std::string number(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
}

/// Three significant digits: enough to tell by how much a value is off.
std::string rounded(double value) {
    std::ostringstream s;
    s << std::setprecision(3) << value;
    return s.str();
}

} // namespace

FileTrevlin::FileTrevlin(std::filesystem::path file, double voltsFullScale, const Clock& clock, Pacing pacing,
                         bool loop)
    : PacedFrontEnd("replay", clock, pacing), path_(std::move(file)), voltsFullScale_(voltsFullScale),
      loop_(loop) {}

FileTrevlin::~FileTrevlin() = default;

// Zero while no file is open, like the two below; after a conversion they describe the converted
// sound, not the file on disk.
int FileTrevlin::fileChannels() const {
    return sound_ ? sound_->info.channels : 0;
}
int64_t FileTrevlin::fileFrames() const {
    return sound_ ? sound_->info.frames : 0;
}
double FileTrevlin::fileSampleRate() const {
    return sound_ ? sound_->info.samplerate : 0.0;
}

// 100000 frames at a block size of 4096 give 24 blocks, and the last 1696 frames are left out. The
// lower bound of 1 also keeps the modulo operations in render, lastSlot and runFreed from dividing
// by zero.
int64_t FileTrevlin::blocksPerPass() const {
    const int32_t size = blockSize();
    return size > 0 ? std::max<int64_t>(fileFrames() / size, 1) : 1;
}

std::string FileTrevlin::shownPath() const {
    return "\"" + path_.string() + "\"";
}

std::vector<std::string> FileTrevlin::warnings() const {
    std::vector<std::string> texts;
    for (const AcquisitionNotice& w : warnings_)
        texts.push_back(w.text);
    return texts;
}

// The subject decides whether a warning is new, not the text: the clipping peak differs from block
// to block, yet the notice handler hears of each input once until Init32_8ch empties the list.
void FileTrevlin::addWarning(const std::string& subject, const std::string& text) {
    const auto same = [&](const AcquisitionNotice& w) { return w.subject == subject; };
    if (std::find_if(warnings_.begin(), warnings_.end(), same) != warnings_.end())
        return;
    warnings_.push_back({subject, text});
    notify(warnings_.back());
}

// Dropping the old file first leaves sound_ null when the initialisation fails, so readyToStart
// refuses the run. resumeBlocks_ and converted_ are kept: a restart goes on within the pass and
// can reuse the conversion.
int32_t FileTrevlin::Init32_8ch() {
    sound_.reset();
    warnings_.clear();
    return PacedFrontEnd::Init32_8ch();
}

int32_t FileTrevlin::initialise() {
    const std::string shown = shownPath();
    // Held locally so that every early return below closes the file again.
    auto sound = std::make_unique<Sound>();
    sound->handle = sf_open(path_.c_str(), SFM_READ, &sound->info);
    if (!sound->handle) {
        // There is no handle to ask after a failed open; a null argument makes the library report
        // that failure.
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

// Returns true when there is nothing to convert as well; false always comes with an error text
// set. On success the Sound passed in refers to the converted samples.
bool FileTrevlin::convertToProjectRate(Sound& sound, const std::string& shown) {
    if (!projectConfig_)
        return true;
    const ConfigSet config = projectConfig_();
    const double target = config.acq.AnalysisFreq * kSampleRatio;
    const double rate = sound.info.samplerate;
    // Written as a negation so that a NaN target also skips the conversion. File rates are whole
    // numbers, hence the half hertz of tolerance: 48000 against 48000.4 is replayed as it is.
    if (!(target > 0.0) || std::abs(rate - target) <= 0.5)
        return true;
    const int64_t frames = convertedFrames(sound.info.frames, rate, target);
    if (frames < config.acq.BlockSize) {
        setError("The replay file " + shown + " holds " + std::to_string(sound.info.frames) + " samples at " +
                 number(rate) + " Hz, fewer than one block of " + std::to_string(config.acq.BlockSize) +
                 " samples at the project's " + number(target) + " Hz: it cannot be converted.");
        return false;
    }
    // Converting again is skipped when both rates and the resulting length match those of the kept
    // conversion.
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
    // The original is closed after the converted sound has opened; the Sound then owns the new
    // handle, which stands at frame 0.
    sf_close(sound.handle);
    sound.handle = handle;
    sound.info = info;
    sound.position = 0;
    addWarning("rate", "The replay file " + shown + " was recorded at " + number(rate) +
                           " Hz; it is resampled to the project's " + number(target) + " Hz.");
    return true;
}

void FileTrevlin::sampleRateSet() {
    // Applies to files replayed unconverted or converted to a rate other than the one now set; it
    // warns but does not stop the run.
    if (sound_ && std::abs(sound_->info.samplerate - sampleRate()) > 0.5)
        addWarning("The replay file " + shownPath() + " was recorded at " + number(sound_->info.samplerate) +
                   " Hz but the acquisition samples at " + number(sampleRate()) +
                   " Hz: its samples are replayed one for one, so its time scale changes.");
}

bool FileTrevlin::readyToStart() {
    if (!sound_) {
        // An error already noted, such as the reason the file did not open, says more than this
        // one and is kept.
        if (errorText().empty())
            setError("The replay file " + shownPath() + " is not open.");
        return false;
    }
    if (blockSize() > 0 && sound_->info.frames < blockSize())
        addWarning("The replay file " + shownPath() + " holds " + std::to_string(sound_->info.frames) +
                   " samples per channel, fewer than one block of " + std::to_string(blockSize()) +
                   ": every block holds the whole file followed by silence.");
    return true;
}

std::optional<int64_t> FileTrevlin::lastSlot() const {
    if (loop_ || !sound_)
        return std::nullopt;
    // Slots count from 1 in each run: with 24 blocks in a pass and 5 already played, slot 19 is
    // the last.
    return blocksPerPass() - resumeBlocks_ % blocksPerPass();
}

// With 24 blocks, a looping replay resumed at 20 and freed after slot 10 goes on from 30 % 24 = 6.
// Played once, a finished pass goes back to 0; otherwise lastSlot would have no defined place to
// resume.
void FileTrevlin::runFreed(int64_t fetchedSlot) {
    resumeBlocks_ += fetchedSlot;
    if (loop_)
        resumeBlocks_ %= blocksPerPass();
    else if (resumeBlocks_ >= blocksPerPass())
        resumeBlocks_ = 0;
}

void FileTrevlin::readFrames(int64_t firstFrame, int64_t frames, int32_t size,
                             std::vector<float>& interleaved) {
    const int channels = sound_->info.channels;
    // Zeroing the whole block first makes silence of whatever a failed seek or a short read leaves
    // unfilled.
    interleaved.assign(static_cast<std::size_t>(size) * channels, 0.0f);
    // Consecutive blocks need no seek. A position of -1 never equals firstFrame, which forces one
    // after a failure.
    if (firstFrame != sound_->position && sf_seek(sound_->handle, firstFrame, SEEK_SET) < 0) {
        addWarning("position",
                   "The replay file " + shownPath() + " could not be positioned; silence is replayed.");
        sound_->position = -1; // unknown: seek before the next read
        return;
    }
    const sf_count_t got = sf_readf_float(sound_->handle, interleaved.data(), frames);
    sound_->position = firstFrame + std::max<sf_count_t>(got, 0);
    if (got < frames) {
        addWarning("read", "The replay file " + shownPath() + " could not be read to its end (" +
                               sf_strerror(sound_->handle) + "); the rest is replayed as silence.");
        sound_->position = -1;
    }
}

// Input c counts from 1, file channels from 0: with 4 channels, sample 10 of input 3 is frames_[10
// * 4 + 2]. A full scale of 0 or less switches clipping off. The peak is taken before clamping, so
// 12.5 V on a 10 V input is reported as 1.25 times its full scale.
void FileTrevlin::copyInput(int c, std::span<float> input) {
    const int channels = sound_->info.channels;
    const auto limit = static_cast<float>(fullScale(c));
    float peak = 0.0f; // the largest magnitude beyond the full scale
    for (std::size_t i = 0; i < input.size(); ++i) {
        float v =
            static_cast<float>(frames_[i * channels + static_cast<std::size_t>(c - 1)] * voltsFullScale_);
        if (limit > 0.0f && std::abs(v) > limit) {
            peak = std::max(peak, std::abs(v));
            v = std::clamp(v, -limit, limit);
        }
        input[i] = v;
    }
    if (peak > 0.0f)
        addWarning("clipping " + std::to_string(c),
                   "Input " + std::to_string(c) + " clips: the replay file " + shownPath() + " reaches " +
                       rounded(peak) + " V there, " + rounded(peak / limit) + " times its full scale of " +
                       rounded(limit) + " V; the samples beyond it are cut off.");
}

// rawBlock holds the inputs one after another, input c starting at (c - 1) * blockSize; inputs
// without a file channel keep the zeros filled in first. With 24 blocks of 4096 frames and 20
// already played, slot 10 is block index 29 % 24 = 5, frame 20480.
void FileTrevlin::render(int64_t slot, int32_t, std::span<float> rawBlock) {
    std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
    const int32_t blockSize = this->blockSize();
    if (!sound_ || blockSize <= 0)
        return;

    // Every pass starts at the file's first frame: the frames after its last whole block are left out.
    const int64_t first = (resumeBlocks_ + slot - 1) % blocksPerPass() * blockSize;
    readFrames(first, std::min<int64_t>(blockSize, sound_->info.frames - first), blockSize, frames_);
    const auto size = static_cast<std::size_t>(blockSize);
    for (int c = 1; c <= std::min(sound_->info.channels, kChannels); ++c) {
        const std::size_t offset = (c - 1) * size;
        // A shorter rawBlock ends the loop, and the input that crosses its end is cut by the min
        // below.
        if (offset >= rawBlock.size())
            break;
        copyInput(c, rawBlock.subspan(offset, std::min(size, rawBlock.size() - offset)));
    }
}

} // namespace varnek
