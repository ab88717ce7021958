#pragma once
// One open capture device of the sound system (ALSA), set up for what the station needs: the sample
// rate, enough channels for the input map, a sample format the station converts (CaptureFormat), frames
// interleaved or not. Reads never wait; every failure names the device and the sound system's reason.

#include "acquisition/CaptureFormat.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {

/// A device that cannot be opened or set up, or failed while running; what() is the message shown.
class CaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CaptureRequest {
    std::string device;
    double neededRate = 0.0; // the project's sample rate
    unsigned rate = 0;       // 0: neededRate when offered, else the nearest offered rate above it
    int channels = 0;        // at least this many; 0: as many as the device has, up to 8
    std::optional<CaptureFormat> format;
    double bufferSeconds = 2.0; // how long the device may go unread before it overruns
};

/// What the device was set to.
struct CaptureStream {
    unsigned rate = 0;
    int channels = 0;
    CaptureFormat format = CaptureFormat::S32;
    bool interleaved = true;
};

enum class ReadOutcome { Frames, NoFrames, Overrun, Lost };

struct CaptureRead {
    ReadOutcome outcome = ReadOutcome::NoFrames;
    std::string reason; // Lost: why (the sound system's words)
};

class AlsaPcm {
public:
    /// Opens and sets up the device; throws CaptureError ("ALSA device 'hw:2' cannot be opened: No such
    /// device").
    explicit AlsaPcm(const CaptureRequest& request);
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    const std::string& device() const { return device_; }
    const CaptureStream& stream() const { return stream_; }

    /// Appends the frames the device holds (up to maxFrames) to `frames` as interleaved unit samples,
    /// stream().channels per frame. An overrun is recovered before it is reported; the device is then
    /// capturing again.
    CaptureRead read(std::vector<float>& frames, std::size_t maxFrames);
    /// Frames captured but not yet read (0 when the device cannot say).
    int64_t delayFrames() const;

    /// Test seam: the read after `frames` more frames reports an overrun, which is recovered like one.
    void injectOverrunAfter(int64_t frames) {
        injectAt_ = framesRead_ + frames;
        injectError_ = kInjectedOverrun;
    }
    /// Test seam: the read after `frames` more frames finds the device gone (unplugged).
    void injectLossAfter(int64_t frames) {
        injectAt_ = framesRead_ + frames;
        injectError_ = kInjectedLoss;
    }
    int64_t framesRead() const { return framesRead_; }

private:
    void configure(const CaptureRequest& request);
    CaptureRead recover(int error);
    std::string failure(const std::string& what, int error) const;

    std::string device_;
    void* pcm_ = nullptr; // snd_pcm_t
    CaptureStream stream_;
    std::vector<std::byte> raw_;
    std::vector<float> unit_;
    int64_t framesRead_ = 0;
    static constexpr int kInjectedOverrun = 1;
    static constexpr int kInjectedLoss = 2;
    std::optional<int64_t> injectAt_;
    int injectError_ = 0;
};

/// A capture device the sound system knows, with what it offers where it could be opened.
struct CaptureDeviceInfo {
    std::string name;
    std::string description;
    bool opened = false;
    std::string problem; // why it could not be opened
    unsigned minChannels = 0;
    unsigned maxChannels = 0;
    std::vector<unsigned> rates; // the common rates it offers
    unsigned minRate = 0;
    unsigned maxRate = 0;
    std::vector<CaptureFormat> formats;
};

/// Every capture device the sound system names (its device hints), plus `extra` names (the station's
/// own device when it is not among them).
std::vector<CaptureDeviceInfo> listCaptureDevices(const std::vector<std::string>& extra = {});

} // namespace varnek
