/*
 * Captures sound from an ALSA device without blocking and appends it to the caller's buffer as
 * interleaved float frames, and separately lists the capture devices with what each offers.
 * Opening a device settles access, format, channels, rate and buffer size once; the layout
 * recorded in stream_ then decides how reading sizes and decodes its bytes. The stream is only
 * prepared at that point, and the first read starts it. Errors met while reading pass through one
 * recovery step, which tells a gap that can be read past from a lost device. Listing opens each
 * device briefly on a handle of its own.
 */
#include "acquisition/AlsaPcm.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <cmath>
#include <sstream>

namespace varnek {

namespace {

snd_pcm_t* handle(void* p) {
    return static_cast<snd_pcm_t*>(p);
}

// S24 carries its 24 bits in a four-byte sample, S24_3 packs them into three bytes, so the two
// must not be swapped. The return after the switch is reached only by a value outside the
// enumeration.
snd_pcm_format_t alsaFormat(CaptureFormat format) {
    switch (format) {
    case CaptureFormat::S16:
        return SND_PCM_FORMAT_S16_LE;
    case CaptureFormat::S24:
        return SND_PCM_FORMAT_S24_LE;
    case CaptureFormat::S24_3:
        return SND_PCM_FORMAT_S24_3LE;
    case CaptureFormat::S32:
        return SND_PCM_FORMAT_S32_LE;
    case CaptureFormat::Float:
        return SND_PCM_FORMAT_FLOAT_LE;
    }
    return SND_PCM_FORMAT_S32_LE;
}

std::string quotedDevice(const std::string& device) {
    return "ALSA device '" + device + "'";
}

/// Frees the hardware parameter space when it goes.
struct HwParams {
    snd_pcm_hw_params_t* p = nullptr;
    HwParams() { snd_pcm_hw_params_malloc(&p); }
    ~HwParams() { snd_pcm_hw_params_free(p); }
    // A copy would free the same parameter space twice.
    HwParams(const HwParams&) = delete;
    HwParams& operator=(const HwParams&) = delete;
};

// The library's own complaints go to standard error; the station says what failed in its own words.
void quiet(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to the library, so the static initialiser installs it once, on the first
// call. It has to run before the first device is opened, or that open could still print.
void silenceLibrary() {
    static const bool done = [] {
        snd_lib_error_set_handler(quiet);
        return true;
    }();
    (void)done;
}

// Only these rates are tried one by one when listing; a device may accept others between its
// lowest and highest rate.
constexpr unsigned kCommonRates[] = {8000,  11025, 16000, 22050,  32000, 44100,
                                     48000, 88200, 96000, 176400, 192000};

} // namespace

std::string AlsaPcm::failure(const std::string& what, int error) const {
    return quotedDevice(device_) + " " + what + ": " + snd_strerror(error);
}

AlsaPcm::AlsaPcm(const CaptureRequest& request) : device_(request.device) {
    silenceLibrary();
    snd_pcm_t* pcm = nullptr;
    const int error = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (error < 0)
        throw CaptureError(failure("cannot be opened", error));
    pcm_ = pcm;
    try {
        configure(request);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle must be closed
        // here or the device would stay open.
        snd_pcm_close(pcm);
        pcm_ = nullptr;
        throw;
    }
}

AlsaPcm::~AlsaPcm() {
    if (pcm_)
        snd_pcm_close(handle(pcm_));
}

// Each setting narrows what hw still allows, so an earlier choice limits the later ones: format
// before channels, channels before rate. The device itself is not set up until snd_pcm_hw_params
// installs the result. Every refusal that is checked throws CaptureError, and the constructor then
// closes the handle.
void AlsaPcm::configure(const CaptureRequest& request) {
    snd_pcm_t* pcm = handle(pcm_);
    HwParams hw;
    if (const int e = snd_pcm_hw_params_any(pcm, hw.p); e < 0)
        throw CaptureError(failure("offers no capture settings", e));

    if (snd_pcm_hw_params_set_access(pcm, hw.p, SND_PCM_ACCESS_RW_INTERLEAVED) == 0) {
        stream_.interleaved = true;
    } else if (const int e = snd_pcm_hw_params_set_access(pcm, hw.p, SND_PCM_ACCESS_RW_NONINTERLEAVED);
               e == 0) {
        stream_.interleaved = false;
    } else {
        throw CaptureError(failure("cannot be read frame by frame", e));
    }

    // A format named in the request is taken or refused, never replaced. Without one, the first in
    // order of preference that the device accepts is used.
    if (request.format) {
        if (const int e = snd_pcm_hw_params_set_format(pcm, hw.p, alsaFormat(*request.format)); e < 0)
            throw CaptureError(failure("refuses the sample format " + formatName(*request.format), e));
        stream_.format = *request.format;
    } else {
        bool found = false;
        for (CaptureFormat f : kCaptureFormatsByPreference) {
            if (snd_pcm_hw_params_test_format(pcm, hw.p, alsaFormat(f)) == 0) {
                snd_pcm_hw_params_set_format(pcm, hw.p, alsaFormat(f));
                stream_.format = f;
                found = true;
                break;
            }
        }
        if (!found)
            throw CaptureError(quotedDevice(device_) +
                               " offers none of the sample formats S16, S24, S32 or FLOAT (little-endian)");
    }

    unsigned maxChannels = 0;
    snd_pcm_hw_params_get_channels_max(hw.p, &maxChannels);
    // With no count requested, a two-channel device gives 2 and a 32-channel device is asked for
    // 8.
    unsigned channels =
        request.channels > 0 ? static_cast<unsigned>(request.channels) : std::min(maxChannels, 8u);
    if (request.channels > 0) {
        // A device may only offer more channels than the input map needs: take the fewest it has.
        unsigned least = channels;
        // Cuts away the smaller counts, then picks the smallest left: a request for 3 on a device
        // with 2, 4 or 8 channels gives 4. Frames can therefore be wider than requested, and
        // readers must step by stream_.channels.
        if (const int e = snd_pcm_hw_params_set_channels_min(pcm, hw.p, &least); e < 0)
            throw CaptureError(failure("cannot capture " + std::to_string(channels) + " channels (it has " +
                                           std::to_string(maxChannels) + ")",
                                       e));
        snd_pcm_hw_params_set_channels_first(pcm, hw.p, &channels);
    } else if (const int e = snd_pcm_hw_params_set_channels_near(pcm, hw.p, &channels); e < 0) {
        throw CaptureError(failure("refuses every channel count", e));
    }
    stream_.channels = static_cast<int>(channels);

    unsigned rate = request.rate;
    // The small allowance keeps rounding noise from costing a whole hertz: 51200.0000001 gives
    // 51200, while 44100.4 gives 44101.
    const auto needed = static_cast<unsigned>(std::ceil(request.neededRate - 1e-6));
    if (rate > 0) {
        if (rate < request.neededRate)
            throw CaptureError(quotedDevice(device_) + " cannot sample at " + std::to_string(rate) +
                               " Hz for this project: it needs at least " + std::to_string(needed) + " Hz");
        // Direction 0 asks for exactly this rate; a device that can only come close is refused.
        if (const int e = snd_pcm_hw_params_set_rate(pcm, hw.p, rate, 0); e < 0)
            throw CaptureError(failure("refuses the sample rate " + std::to_string(rate) + " Hz", e));
    } else if (snd_pcm_hw_params_test_rate(pcm, hw.p, needed, 0) == 0 &&
               std::abs(needed - request.neededRate) < 1e-6) {
        rate = needed;
        snd_pcm_hw_params_set_rate(pcm, hw.p, rate, 0);
    } else {
        // Rates below the need are removed and the lowest remaining one is taken: with 44100 and
        // 48000 on offer, a need of 25600 gives 44100.
        unsigned low = needed;
        int dir = 0;
        if (snd_pcm_hw_params_set_rate_min(pcm, hw.p, &low, &dir) < 0) {
            unsigned maxRate = 0;
            snd_pcm_hw_params_get_rate_max(hw.p, &maxRate, nullptr);
            throw CaptureError(quotedDevice(device_) + " offers no sample rate of " + std::to_string(needed) +
                               " Hz or more (its highest is " + std::to_string(maxRate) + " Hz)");
        }
        rate = low;
        if (const int e = snd_pcm_hw_params_set_rate_first(pcm, hw.p, &rate, &dir); e < 0)
            throw CaptureError(
                failure("refuses every sample rate above " + std::to_string(needed) + " Hz", e));
    }
    stream_.rate = rate;

    // The size is in frames, so half a second at 48000 Hz asks for 24000. It is a wish: the device
    // may settle on a nearby size.
    snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(std::ceil(request.bufferSeconds * rate));
    snd_pcm_hw_params_set_buffer_size_near(pcm, hw.p, &buffer);
    if (const int e = snd_pcm_hw_params(pcm, hw.p); e < 0)
        throw CaptureError(failure("refuses the capture settings (" + std::to_string(channels) +
                                       " channels, " + std::to_string(rate) + " Hz, " +
                                       formatName(stream_.format) + ")",
                                   e));
    if (const int e = snd_pcm_prepare(pcm); e < 0)
        throw CaptureError(failure("cannot be prepared", e));
}

// An overrun (EPIPE) and a suspend (ESTRPIPE) both come back as Overrun, since either leaves a gap
// in the samples but a usable stream. Any other error, or a failed recovery, is Lost with the
// library's text.
CaptureRead AlsaPcm::recover(int error) {
    snd_pcm_t* pcm = handle(pcm_);
    if (error == -EPIPE || error == -ESTRPIPE) {
        const int e = snd_pcm_recover(pcm, error, 1);
        // Recovery can leave the stream prepared but not running, and no frames would arrive until
        // it is started.
        if (e == 0 && snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED)
            snd_pcm_start(pcm);
        if (e == 0)
            return {ReadOutcome::Overrun, {}};
        return {ReadOutcome::Lost, snd_strerror(e)};
    }
    return {ReadOutcome::Lost, snd_strerror(error)};
}

// Appends at most maxFrames frames after whatever the buffer already holds. It never waits:
// NoFrames means nothing is ready yet and the caller should ask again later.
CaptureRead AlsaPcm::read(std::vector<float>& frames, std::size_t maxFrames) {
    snd_pcm_t* pcm = handle(pcm_);
    if (injectAt_ && framesRead_ >= *injectAt_) {
        // Cleared first so that the injected error strikes once and later reads carry on. It takes
        // the same path as a real one: ENODEV ends as Lost, EPIPE as an overrun.
        injectAt_.reset();
        return recover(injectError_ == kInjectedLoss ? -ENODEV : -EPIPE);
    }
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED)
        if (const int e = snd_pcm_start(pcm); e < 0)
            return recover(e);
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm);
    if (avail < 0)
        return recover(static_cast<int>(avail));
    std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(avail), maxFrames);
    // Stops the read exactly at the injection point: with the error due at frame 1000 and 900
    // read, at most 100 frames are taken and the next call raises it.
    if (injectAt_)
        want = std::min<std::size_t>(want, static_cast<std::size_t>(*injectAt_ - framesRead_));
    if (want == 0)
        return {ReadOutcome::NoFrames, {}};

    const auto channels = static_cast<std::size_t>(stream_.channels);
    const std::size_t sampleBytes = bytesPerSample(stream_.format);
    raw_.resize(want * channels * sampleBytes);
    snd_pcm_sframes_t got = 0;
    if (stream_.interleaved) {
        got = snd_pcm_readi(pcm, raw_.data(), want);
    } else {
        // Each channel gets its own stretch of raw_, long enough for want frames. With 256 frames
        // of S16, channel 1 starts at byte 512.
        std::vector<void*> planes(channels);
        for (std::size_t c = 0; c < channels; ++c)
            planes[c] = raw_.data() + c * want * sampleBytes;
        got = snd_pcm_readn(pcm, planes.data(), want);
    }
    if (got == -EAGAIN)
        return {ReadOutcome::NoFrames, {}};
    if (got < 0)
        return recover(static_cast<int>(got));
    if (got == 0)
        return {ReadOutcome::NoFrames, {}};

    const auto n = static_cast<std::size_t>(got);
    const std::size_t start = frames.size();
    frames.resize(start + n * channels);
    if (stream_.interleaved) {
        toUnitSamples(stream_.format, raw_, std::span<float>(frames.data() + start, n * channels));
    } else {
        unit_.resize(n);
        for (std::size_t c = 0; c < channels; ++c) {
            // The step between channels is want, not n: when fewer frames arrive than were asked
            // for, the stretches still lie where the read placed them.
            toUnitSamples(stream_.format, std::span<const std::byte>(raw_).subspan(c * want * sampleBytes),
                          unit_);
            for (std::size_t i = 0; i < n; ++i)
                frames[start + i * channels + c] = unit_[i];
        }
    }
    // Counts frames, not samples, the same unit as injectAt_.
    framesRead_ += got;
    return {ReadOutcome::Frames, {}};
}

// A failed query and a negative delay both give 0, so the caller cannot tell them from no delay.
int64_t AlsaPcm::delayFrames() const {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(handle(pcm_), &delay) < 0 || delay < 0)
        return 0;
    return delay;
}

// --- the devices the sound system knows --------------------------------------------------------------------

namespace {

// The library allocates the text and the caller must free it, hence the copy into a string first.
// A missing hint gives an empty string.
std::string hintText(void* hint, const char* id) {
    char* text = snd_device_name_get_hint(hint, id);
    if (!text)
        return {};
    std::string s(text);
    free(text);
    return s;
}

// A device that fails to open stays in the list with the reason in problem. The tests do not
// narrow hw, so rates and formats are checked independently, and a listed rate need not work with
// every listed format.
void probe(CaptureDeviceInfo& info) {
    snd_pcm_t* pcm = nullptr;
    const int error = snd_pcm_open(&pcm, info.name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (error < 0) {
        info.problem = snd_strerror(error);
        return;
    }
    HwParams hw;
    if (const int e = snd_pcm_hw_params_any(pcm, hw.p); e < 0) {
        info.problem = snd_strerror(e);
        snd_pcm_close(pcm);
        return;
    }
    info.opened = true;
    snd_pcm_hw_params_get_channels_min(hw.p, &info.minChannels);
    snd_pcm_hw_params_get_channels_max(hw.p, &info.maxChannels);
    snd_pcm_hw_params_get_rate_min(hw.p, &info.minRate, nullptr);
    snd_pcm_hw_params_get_rate_max(hw.p, &info.maxRate, nullptr);
    for (unsigned r : kCommonRates)
        if (snd_pcm_hw_params_test_rate(pcm, hw.p, r, 0) == 0)
            info.rates.push_back(r);
    for (CaptureFormat f : kCaptureFormatsByPreference)
        if (snd_pcm_hw_params_test_format(pcm, hw.p, alsaFormat(f)) == 0)
            info.formats.push_back(f);
    snd_pcm_close(pcm);
}

} // namespace

std::vector<CaptureDeviceInfo> listCaptureDevices(const std::vector<std::string>& extra) {
    silenceLibrary();
    std::vector<CaptureDeviceInfo> devices;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) == 0 && hints) {
        for (void** h = hints; *h; ++h) {
            const std::string io = hintText(*h, "IOID");
            // ALSA gives no IOID for a device that works in both directions, so an empty text
            // counts as capture too.
            if (!io.empty() && io != "Input")
                continue;
            CaptureDeviceInfo info;
            info.name = hintText(*h, "NAME");
            info.description = hintText(*h, "DESC");
            std::replace(info.description.begin(), info.description.end(), '\n', ' ');
            if (!info.name.empty() && info.name != "null")
                devices.push_back(std::move(info));
        }
        snd_device_name_free_hint(hints);
    }
    for (const std::string& name : extra) {
        // The check covers names added earlier in this loop, so a name repeated in extra is listed
        // once.
        if (std::none_of(devices.begin(), devices.end(), [&](const auto& d) { return d.name == name; })) {
            CaptureDeviceInfo info;
            info.name = name;
            info.description = "the station's capture device (settings.ini [frontend] device)";
            devices.push_back(std::move(info));
        }
    }
    for (CaptureDeviceInfo& d : devices)
        probe(d);
    return devices;
}

} // namespace varnek
