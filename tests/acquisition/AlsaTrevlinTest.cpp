// The live front end on the sound system's file plugin: a raw file of 8 channels of S32_LE plays as a
// capture device (as fast as it is read, then zeros), defined in a .asoundrc of the test's HOME.

#include "acquisition/AlsaTrevlin.h"

#include "model/Clock.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>

namespace varnek {
namespace {

constexpr int kStreamChannels = 8;

/// Stream sample of channel c (0-based) at frame i: distinct, and far from full scale.
int32_t streamValue(int c, int64_t i) {
    // Worked out in 64 bits, then narrowed. Frame 0 of channel 0 gives -500000000, the next
    // channel 1000 more and the next frame 8000 more. These steps survive the rounding to float,
    // so a sample identifies its channel and frame.
    return static_cast<int32_t>((i * 8 + c) * 1000 - 500000000);
}

/// The input's volts from a stream value, as the front end computes them.
float volts(int32_t value, double voltsFullScale) {
    // The scaled value is rounded to float before the float multiplication. The tests compare for
    // exact equality, and another order of rounding could differ in the last bit. At 2.5 V full
    // scale, -500000000 gives about -0.582 V.
    return static_cast<float>(value * (1.0 / 2147483648.0)) * static_cast<float>(voltsFullScale);
}

class AlsaTrevlinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new test::TempDir();
        if (const char* old = std::getenv("HOME"))
            oldHome_ = old;
        // HOME has to point here before the sound library first reads its configuration. The old
        // value is copied first, since the pointer from getenv need not survive setenv.
        setenv("HOME", home_->path().c_str(), 1);
        std::ofstream rc(home_->path() / ".asoundrc");
        // The file plugin needs a slave, here the null device, and takes the captured data from
        // infile instead. The path is fixed once for the suite; each test rewrites the file behind
        // it.
        rc << "pcm.vibin { type file slave.pcm \"null\" file \"/dev/null\" infile \""
           << (home_->path() / "stream.raw").string() << "\" format \"raw\" }\n";
    }
    static void TearDownTestSuite() {
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
        delete home_;
        home_ = nullptr;
    }

    /// Writes the stream the device plays: frames of 8 channels from sample(c, i).
    template <typename Sample> static void writeStream(int64_t frames, Sample sample) {
        // Opening truncates what an earlier test left, and returning closes the file, so the data
        // is complete before a device plays it.
        std::ofstream out(home_->path() / "stream.raw", std::ios::binary);
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < kStreamChannels; ++c) {
                // Samples are interleaved: the 8 channels of frame i come before frame i + 1, 32
                // bytes a frame.
                const int32_t v = sample(c, i);
                out.write(reinterpret_cast<const char*>(&v), sizeof v);
            }
    }

    AlsaTrevlin make(CaptureSettings capture) {
        // The lambda reads config through this when it is called, so a test can still change
        // config before begin(). The front end must not outlive the fixture.
        return AlsaTrevlin(
            std::move(capture), [this] { return config; }, clock);
    }

    /// The engine's start sequence.
    int32_t begin(AlsaTrevlin& d) {
        // A nonzero code ends the sequence here, and the caller finds the reason in
        // failureReason().
        const int32_t init = d.Init32_8ch();
        if (init != 0)
            return init;
        // 2000 Hz x 2.56 = 5120 samples per second, the project's rate in these tests.
        d.SetFrange_VB(config.acq.AnalysisFreq, 2.56);
        d.SetBSize_VB(config.acq.BlockSize);
        for (int c = 1; c <= 8; ++c)
            d.SetChannel_VB(c, 10.0, 1.0, config.acq.BlockSize);
        d.SetTrig_VB(config.acq.BlockSize);
        int32_t word = 0;
        std::vector<uint8_t> bytes(16);
        return d.StartThist_VB(word, bytes);
    }

    /// Polls until a block newer than `last` waits and fetches it.
    std::optional<std::vector<float>> nextBlock(AlsaTrevlin& d, int32_t last, int32_t& number) {
        // The bound turns a device that delivers nothing into nullopt instead of a hung test.
        for (int poll = 0; poll < 10000; ++poll) {
            if (d.ThistStatus_VB(0, words) > last) {
                // The block is laid out input by input, BlockSize samples each, hence the index
                // (input - 1) * n + i in the tests.
                std::vector<float> raw(static_cast<std::size_t>(config.acq.BlockSize) * 8);
                // The number can be more than last + 1 when a block was dropped. As last is passed
                // by value, a caller may give the same variable for both arguments.
                number = d.ThistData_VB(raw);
                return raw;
            }
        }
        return std::nullopt;
    }

    /// The stream frame a block's first sample of input 1 came from (channel c0 feeds input 1).
    int64_t firstFrameOf(const std::vector<float>& raw, int c0, double vfs) {
        // The bound also keeps streamValue() within 32 bits: frame 199999 gives about 1.1e9, while
        // frames beyond about 330000 would no longer fit.
        for (int64_t i = 0; i < 200000; ++i)
            if (volts(streamValue(c0, i), vfs) == raw[0])
                return i;
        return -1;
    }

    inline static test::TempDir* home_ = nullptr;
    inline static std::optional<std::string> oldHome_;
    ConfigSet config = [] {
        ConfigSet c;
        c.acq.AnalysisFreq = 2000.0; // 5120 samples per second
        c.acq.BlockSize = 256;
        return c;
    }();
    ManualClock clock;
    std::array<int16_t, TrevlinDriver::kStatusWords> words{};
};

CaptureSettings vibin() {
    // The rate is not set here; the first test shows that the device then runs at the project's
    // own 5120 Hz.
    CaptureSettings s;
    s.device = "vibin";
    s.voltsFullScale.fill(2.5);
    return s;
}

TEST_F(AlsaTrevlinTest, BlocksAreContiguousRunsOfTheStreamInVolts) {
    writeStream(4096, streamValue);
    CaptureSettings s = vibin();
    s.inputsGiven = true;
    // Element 0 is a placeholder, since inputs count from 1.
    s.inputs = {0, 8, 7, 6, 5, 4, 3, 2, 1}; // reversed: input 1 takes device channel 8
    AlsaTrevlin d = make(s);
    ASSERT_EQ(begin(d), 0) << d.failureReason();
    ASSERT_TRUE(d.stream());
    EXPECT_EQ(d.stream()->rate, 5120u);
    EXPECT_EQ(d.stream()->channels, 8);
    EXPECT_EQ(d.stream()->format, CaptureFormat::S32);
    EXPECT_TRUE(d.takeNotices().empty()) << "no resampling at the project's own rate";

    // The start-up wait sees no block.
    EXPECT_LT(d.ThistStatus_VB(0, words), 0);
    // The second status call after the start already answers 0, so the order of these two checks
    // matters.
    EXPECT_EQ(d.ThistStatus_VB(0, words), 0);

    const int n = config.acq.BlockSize;
    int32_t number = 0;
    for (int32_t expected = 1; expected <= 4; ++expected) {
        const auto raw = nextBlock(d, expected - 1, number);
        ASSERT_TRUE(raw);
        ASSERT_EQ(number, expected);
        for (int input = 1; input <= 8; ++input)
            for (int i = 0; i < n; ++i) {
                const int64_t frame = (expected - 1) * n + i;
                // Input 1 reads 0-based channel 8 - 1 = 7. Block 2 starts at frame 256, right
                // after the last frame of block 1, so a dropped or repeated frame shows at once.
                ASSERT_EQ((*raw)[(input - 1) * n + i], volts(streamValue(8 - input, frame), 2.5))
                    << "block " << expected << " input " << input << " sample " << i;
            }
    }
    EXPECT_EQ(d.overruns(), 0);
}

TEST_F(AlsaTrevlinTest, AnOverrunIsCountedAndItsBlockNeverHandedOut) {
    writeStream(8192, streamValue);
    AlsaTrevlin d = make(vibin());
    ASSERT_EQ(begin(d), 0) << d.failureReason();
    const int n = config.acq.BlockSize;
    ASSERT_TRUE(d.pcm());
    // This has to follow begin(), which opens the device. After 256 + 100 frames, block 1 is
    // complete and block 2 holds 100 samples.
    d.pcm()->injectOverrunAfter(n + 100); // in the middle of block 2

    std::vector<int32_t> numbers;
    int32_t number = 0;
    for (int k = 0; k < 4; ++k) {
        const auto raw = nextBlock(d, number, number);
        ASSERT_TRUE(raw);
        numbers.push_back(number);
        // Every block handed out is one run of the stream, whatever was lost before it.
        const int64_t first = firstFrameOf(*raw, 0, 2.5);
        ASSERT_GE(first, 0);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ((*raw)[i], volts(streamValue(0, first + i), 2.5)) << "block " << number;
    }
    // The broken block uses up number 2, so the gap in the numbers shows the loss. The 100 samples
    // it had gathered are the ones counted as lost.
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 3, 4, 5}));
    EXPECT_EQ(d.overruns(), 1);
    EXPECT_EQ(d.samplesLost(), 100);
    const auto notices = d.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front(), "Front end overrun: 100 samples lost");
}

TEST_F(AlsaTrevlinTest, ALostDeviceIsOpenedAgainEveryFewSecondsAndTheRunGoesOn) {
    writeStream(8192, streamValue);
    AlsaTrevlin d = make(vibin());
    ASSERT_EQ(begin(d), 0) << d.failureReason();
    const int n = config.acq.BlockSize;
    d.pcm()->injectLossAfter(n + 10);

    int32_t number = 0;
    ASSERT_TRUE(nextBlock(d, 0, number));
    EXPECT_EQ(number, 1);
    // The device is gone: no block, and the status says so.
    for (int poll = 0; poll < 20; ++poll)
        EXPECT_EQ(d.ThistStatus_VB(0, words), 1);
    EXPECT_FALSE(d.pcm());
    // Taking the notices empties the list, so the check after the reopening sees just the later
    // message.
    EXPECT_EQ(d.takeNotices(),
              (std::vector<std::string>{"ALSA device 'vibin' was lost (No such device); it is "
                                        "opened again every 3 s."}));
    // With a manual clock the retry is tested at its exact edge without waiting: 1 ms short leaves
    // the device closed, and the next millisecond lets it open.
    clock.advanceMs(AlsaTrevlin::kRetryMs - 1);
    EXPECT_EQ(d.ThistStatus_VB(0, words), 1);
    EXPECT_FALSE(d.pcm()) << "not retried before its time";

    clock.advanceMs(1);
    const auto raw = nextBlock(d, 1, number);
    ASSERT_TRUE(raw);
    EXPECT_EQ(number, 3) << "the block the loss broke is skipped";
    EXPECT_TRUE(d.pcm());
    EXPECT_EQ(d.takeNotices(),
              (std::vector<std::string>{"ALSA device 'vibin' is back; acquisition goes on."}));
    EXPECT_EQ(d.samplesLost(), 10);
    EXPECT_GE(firstFrameOf(*raw, 0, 2.5), 0) << "a whole run of the stream";
}

TEST_F(AlsaTrevlinTest, A48kHzDeviceIsResampledAndKeepsAToneAmplitude) {
    config.acq.BlockSize = 2048;
    const double amplitude = 0.25; // of full scale
    // Channel c carries 250 x (c + 1) Hz, at most 2000 Hz and so below half of 5120 Hz. Two
    // seconds of stream cover the three blocks read, 3 x 2048 / 5120 = 1.2 s.
    writeStream(48000 * 2, [&](int c, int64_t i) {
        return static_cast<int32_t>(
            std::lround(amplitude * 2147483647.0 *
                        std::sin(2.0 * std::numbers::pi * 1000.0 * (c + 1) / 4.0 * i / 48000.0)));
    });
    CaptureSettings s = vibin();
    s.rate = 48000;
    AlsaTrevlin d = make(s);
    ASSERT_EQ(begin(d), 0) << d.failureReason();
    EXPECT_EQ(d.stream()->rate, 48000u);
    EXPECT_EQ(d.takeNotices(),
              (std::vector<std::string>{
                  "ALSA device 'vibin' runs at 48000 Hz and is resampled to the project's 5120 Hz."}));

    int32_t number = 0;
    std::optional<std::vector<float>> raw;
    for (int k = 0; k < 3; ++k)
        raw = nextBlock(d, number, number);
    ASSERT_TRUE(raw);
    EXPECT_EQ(number, 3);
    // Input 1: 250 Hz; 2048 samples at 5120 Hz hold 100 whole cycles.
    double c = 0.0, sn = 0.0;
    const double w = 2.0 * std::numbers::pi * 250.0 / 5120.0;
    for (int i = 0; i < 2048; ++i) {
        // Correlating with both cosine and sine finds the amplitude at any phase, so the
        // converter's delay does not disturb it.
        c += (*raw)[i] * std::cos(w * i);
        sn += (*raw)[i] * std::sin(w * i);
    }
    const double found = std::hypot(c, sn) * 2.0 / 2048.0;
    // The expected level is 0.25 x 2.5 = 0.625 V, and 0.1 dB allows about 1.2 % either way.
    EXPECT_NEAR(20.0 * std::log10(found / (amplitude * 2.5)), 0.0, 0.1);
    // The manual clock stands still in this test, so the age cannot come from waiting.
    EXPECT_GT(d.lastBlockAgeMs(), 0.0) << "the converter's delay is part of the block's age";
}

TEST_F(AlsaTrevlinTest, DevicesThatCannotServeTheProjectFailTheInitialisationSayingWhy) {
    writeStream(1024, streamValue);
    struct Case {
        CaptureSettings settings;
        std::string failure;
    };
    CaptureSettings missing = vibin();
    missing.device = "nosuch";
    CaptureSettings slow = vibin();
    slow.rate = 4000;
    const Case cases[] = {
        {missing, "ALSA device 'nosuch' cannot be opened: No such file or directory"},
        {slow, "ALSA device 'vibin' cannot sample at 4000 Hz for this project: it needs at least 5120 Hz"},
    };
    for (const Case& c : cases) {
        AlsaTrevlin d = make(c.settings);
        // Only the initialisation is called, as the refusal has to come from there and not from a
        // later step of begin().
        EXPECT_NE(d.Init32_8ch(), 0);
        EXPECT_EQ(d.failureReason(), c.failure);
        EXPECT_FALSE(d.pcm());
    }
}

TEST_F(AlsaTrevlinTest, DeviceListNamesTheDeviceWithWhatItOffers) {
    writeStream(16, streamValue);
    const auto devices = listCaptureDevices({"vibin"});
    const auto it =
        std::find_if(devices.begin(), devices.end(), [](const auto& d) { return d.name == "vibin"; });
    ASSERT_NE(it, devices.end());
    EXPECT_TRUE(it->opened) << it->problem;
    // Lower bounds and single entries are checked, not whole lists, because the plugin may offer
    // more than the tests use.
    EXPECT_GE(it->maxChannels, 8u);
    EXPECT_NE(std::find(it->rates.begin(), it->rates.end(), 48000u), it->rates.end());
    EXPECT_FALSE(it->formats.empty());
}

} // namespace
} // namespace varnek
