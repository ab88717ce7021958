/*
 * Exercises a driver that replays a sound file through the call interface of an analyser. A run
 * goes through initialisation, range, block size, channels, trigger and start, then two polls for
 * arming; after that a status poll reports the newest block number and a data call fetches the
 * block. The fixture wraps these steps as begin, arm, status and fetch. Test signals come from
 * formulas, so expected volts follow from a block's place in the file. Fast pacing moves on with
 * the polls, real-time pacing with the manual clock.
 */
#include "acquisition/FileTrevlin.h"

#include "model/Clock.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <vector>

namespace varnek {
namespace {

constexpr int kBlock = 8;
// 20 frames are two blocks of 8 and a remainder of 4, which the looping and play-once tests depend
// on.
constexpr int kFrames = 20;
constexpr double kVoltsFullScale = 10.0;

/// Frame i of file channel k (both from 0): distinct everywhere, within +-1.
float sampleValue(int k, int i) {
    // The sign alternates with the frame, so a block holds both polarities: channel 0 starts 0.10,
    // -0.11, 0.12.
    return static_cast<float>((k + 1) * 0.1 + i * 0.01) * (i % 2 ? -1.0f : 1.0f);
}

void writeSound(const std::filesystem::path& file, int channels, int rate, int format, int frames = kFrames) {
    test::writeSoundFile(file, channels, rate, format, frames, sampleValue);
}

class FileTrevlinTest : public ::testing::Test {
protected:
    /// The engine's start sequence at 5120 samples per second, blocks of 8, full scale 20 V.
    int32_t begin(FileTrevlin& d) {
        // A failed initialisation is returned at once; otherwise the result is that of the start
        // call, so 0 means the run has started.
        const int32_t init = d.Init32_8ch();
        if (init != 0)
            return init;
        // 2000 Hz times 2.56 gives the 5120 samples per second of the project.
        d.SetFrange_VB(2000.0, 2.56);
        d.SetBSize_VB(kBlock);
        // The 20 V full scale lies above the 10 V given to the driver for the file, so the test
        // signal does not clip unless a test lowers it afterwards.
        for (int c = 1; c <= 8; ++c)
            d.SetChannel_VB(c, 20.0, 1.0, kBlock);
        d.SetTrig_VB(kBlock);
        int32_t word = 0;
        std::vector<uint8_t> bytes(16);
        return d.StartThist_VB(word, bytes);
    }
    int32_t status(FileTrevlin& d) { return d.ThistStatus_VB(0, words); }
    /// The two polls of the start-up wait: arming, then armed without a block.
    void arm(FileTrevlin& d) {
        // Without these polls a test would get -1 where it expects block 1.
        EXPECT_EQ(status(d), -1);
        EXPECT_EQ(status(d), 0);
    }
    std::vector<float> fetch(FileTrevlin& d, int32_t* number = nullptr) {
        // The block holds kBlock samples of input 1, then those of input 2 and so on, so sample i
        // of input c lies at (c - 1) * kBlock + i.
        std::vector<float> block(kBlock * 8);
        const int32_t n = d.ThistData_VB(block);
        if (number)
            *number = n;
        return block;
    }
    /// Volts input c (1..8) should read at position i of a block starting at file frame `first`.
    static float expected(int c, int first, int i, int fileChannels) {
        if (c > fileChannels)
            return 0.0f;
        return static_cast<float>(sampleValue(c - 1, (first + i) % kFrames) * kVoltsFullScale);
    }

    test::TempDir dir;
    // Moved by hand, and only in the real-time test; the fast runs advance without it.
    ManualClock clock;
    std::array<int16_t, TrevlinDriver::kStatusWords> words{};
};

TEST_F(FileTrevlinTest, ReplaysFileChannelsAsInputsInWholeBlocksAndStartsEveryPassAtTheFileStart) {
    const auto file = dir / "take.wav";
    writeSound(file, 3, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    ASSERT_EQ(begin(d), 0);
    EXPECT_TRUE(d.warnings().empty());
    arm(d);
    // 20 frames in blocks of 8: two whole blocks a pass. Frames 16..19 are left out, so no block joins
    // the file's end to its start: blocks 3 and 5 hold frames 0..7 again, like block 1.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(status(d), k);
        int32_t number = 0;
        const auto block = fetch(d, &number);
        EXPECT_EQ(number, k);
        // Odd blocks start at frame 0 and even ones at frame 8: block 4 gives 3 % 2 * 8 = 8.
        const int first = (k - 1) % 2 * kBlock;
        for (int c = 1; c <= 8; ++c)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_FLOAT_EQ(block[(c - 1) * kBlock + i], expected(c, first, i, 3))
                    << "input " << c << " at " << i;
    }
}

TEST_F(FileTrevlinTest, IntegerSamplesScaleFromFullScaleAndClipAtTheChannelFullScale) {
    const auto file = dir / "take.flac";
    writeSound(file, 2, 5120, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    ASSERT_EQ(begin(d), 0);
    // Lowered after the start, this applies to the running replay. File channel 2 begins at 2.0,
    // -2.1, 2.2 V, so from frame 1 on it is held at 2 V in either direction.
    d.SetChannel_VB(2, 2.0, 1.0, kBlock);
    arm(d);
    EXPECT_EQ(status(d), 1);
    const auto block = fetch(d);
    for (int i = 0; i < kBlock; ++i) {
        // One step of 16-bit audio is 10 V / 32768, about 0.3 mV; that plus one percent is the
        // error allowed.
        EXPECT_NEAR(block[i], expected(1, 0, i, 2), kVoltsFullScale / 32768.0 * 1.01);
        EXPECT_NEAR(block[kBlock + i], std::clamp(expected(2, 0, i, 2), -2.0f, 2.0f),
                    kVoltsFullScale / 32768.0 * 1.01);
    }
}

TEST_F(FileTrevlinTest, RealTimeReplayKeepsItsPlaceOverSkippedBlocks) {
    const auto file = dir / "take.wav";
    writeSound(file, 1, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::RealTime);
    ASSERT_EQ(begin(d), 0);
    EXPECT_EQ(status(d), -1);
    // A block of 8 samples at 5120 per second lasts 1.5625 ms.
    clock.advanceMs(50 + 7);
    // With 50 ms taken by arming, 7 ms remain; 7 / 1.5625 = 4.48, so four blocks are complete and
    // the newest is reported although 1 to 3 were never fetched.
    EXPECT_EQ(status(d), 4);
    const auto block = fetch(d);
    for (int i = 0; i < kBlock; ++i)
        EXPECT_FLOAT_EQ(block[i], expected(1, kBlock, i, 1)) << "block 4 is the second of its pass";
}

TEST_F(FileTrevlinTest, FileThatCannotBeOpenedFailsTheInitialisation) {
    FileTrevlin d(dir / "nothing here.wav", kVoltsFullScale, clock, Pacing::Fast);
    EXPECT_NE(begin(d), 0);
    EXPECT_NE(d.errorText().find("nothing here.wav"), std::string::npos);
    // Starting in spite of the failure must fail as well, and a poll must report an error instead
    // of a block number.
    int32_t word = 0;
    std::vector<uint8_t> bytes(16);
    EXPECT_NE(d.StartThist_VB(word, bytes), 0);
    EXPECT_LT(status(d), 0);

    // Not a sound file at all: the file is named with the sound-file library's reason, which the engine
    // shows instead of the analyser's message.
    test::writeAll(dir / "notes.csv", {'t', ',', 'v', '\n', '0', ',', '1', '\n'});
    FileTrevlin text(dir / "notes.csv", kVoltsFullScale, clock, Pacing::Fast);
    EXPECT_NE(text.Init32_8ch(), 0);
    // Opening the same file directly yields the library's own wording, so the expected text need
    // not be spelled out here; with a null handle sf_strerror reports on the last failed open.
    SF_INFO info{};
    EXPECT_EQ(sf_open((dir / "notes.csv").c_str(), SFM_READ, &info), nullptr);
    const std::string libraryReason = sf_strerror(nullptr);
    EXPECT_EQ(text.errorText(),
              "Cannot open the replay file \"" + (dir / "notes.csv").string() + "\": " + libraryReason);
    EXPECT_EQ(text.failureReason(), text.errorText());
}

TEST_F(FileTrevlinTest, WarnsAboutAnotherSampleRateAndSurplusChannels) {
    const auto file = dir / "wide.wav";
    writeSound(file, 10, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    std::vector<std::string> notified;
    // Set before the start because the warnings arise during it, the channel count first and then
    // the rate.
    d.setNoticeHandler([&](const AcquisitionNotice& n) { notified.push_back(n.text); });
    ASSERT_EQ(begin(d), 0);
    EXPECT_EQ(notified, d.warnings()) << "every warning goes to the notice handler as it arises";
    ASSERT_EQ(d.warnings().size(), 2u);
    EXPECT_NE(d.warnings()[0].find("10 channels"), std::string::npos);
    EXPECT_NE(d.warnings()[1].find("48000 Hz"), std::string::npos);
    EXPECT_NE(d.warnings()[1].find("5120 Hz"), std::string::npos);
    // The samples replay one for one all the same.
    arm(d);
    EXPECT_EQ(status(d), 1);
    const auto block = fetch(d);
    // Input 8 takes file channel 8 at frame 1: -(0.8 + 0.01) x 10 V = -8.1 V. Channels 9 and 10
    // have no input to go to.
    EXPECT_FLOAT_EQ(block[7 * kBlock + 1], expected(8, 0, 1, 10));
}

TEST_F(FileTrevlinTest, PlayedOnceTheReplayDeliversItsWholeBlocksAndThenEnds) {
    const auto file = dir / "take.wav";
    writeSound(file, 1, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast, /*loop=*/false);
    ASSERT_EQ(begin(d), 0);
    EXPECT_EQ(d.blocksPerPass(), 2);
    arm(d);
    for (int32_t k = 1; k <= 2; ++k) {
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(status(d), k);
        fetch(d);
    }
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(status(d), 2) << "no block after the last whole one";

    // Played to its end, it starts from the beginning again. Freed after block 1, a run would go on with
    // block 2 (as a restart after implausible values does) unless rewound (as a new run is).
    const struct {
        const char* name;
        bool rewind;
        int firstFrame;
        int blocks;
    } starts[] = {{"after the end", false, 0, 2},
                  {"rewound after block 1", true, 0, 2},
                  {"after block 1", false, kBlock, 1}};
    // The order of the cases matters, since each starts where the one before left off: the first
    // leaves block 1 played, the second rewinds from there, and the third goes on at frame 8 with
    // one block left.
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        d.ThistFree_VB();
        if (s.rewind)
            d.rewind();
        ASSERT_EQ(begin(d), 0);
        EXPECT_FALSE(d.ended());
        arm(d);
        // Numbering restarts at 1 with each run, even when the replay goes on at frame 8.
        EXPECT_EQ(status(d), 1);
        const auto block = fetch(d);
        EXPECT_FLOAT_EQ(block[3], expected(1, s.firstFrame, 3, 1));
        EXPECT_EQ(d.ended(), s.blocks == 1);
    }
}

TEST_F(FileTrevlinTest, AFileShorterThanABlockFillsOneBlockFollowedBySilenceAndSaysSo) {
    const auto file = dir / "short.wav";
    // Without convertTo a short file is padded with silence; when a conversion is asked for, a
    // file too short for one block is refused instead.
    writeSound(file, 1, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 5);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast, /*loop=*/false);
    ASSERT_EQ(begin(d), 0);
    ASSERT_EQ(d.warnings().size(), 1u);
    EXPECT_EQ(d.warnings()[0], "The replay file \"" + file.string() +
                                   "\" holds 5 samples per channel, fewer than one block of 8: every block "
                                   "holds the whole file followed by silence.");
    arm(d);
    EXPECT_EQ(status(d), 1);
    const auto block = fetch(d);
    for (int i = 0; i < kBlock; ++i)
        EXPECT_FLOAT_EQ(block[i], i < 5 ? expected(1, 0, i, 1) : 0.0f) << i;
    EXPECT_TRUE(d.ended());
}

TEST_F(FileTrevlinTest, AnInputThatClipsIsNamedOnceWithItsPeak) {
    const auto file = dir / "take.wav";
    writeSound(file, 2, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    std::vector<AcquisitionNotice> notices;
    d.setNoticeHandler([&](const AcquisitionNotice& n) { notices.push_back(n); });
    ASSERT_EQ(begin(d), 0);
    d.SetChannel_VB(2, 0.5, 1.0, kBlock);
    arm(d);
    for (int k = 1; k <= 3; ++k) {
        status(d);
        const auto block = fetch(d);
        EXPECT_FLOAT_EQ(*std::max_element(block.begin() + kBlock, block.begin() + 2 * kBlock), 0.5f);
    }
    // File channel 2 reaches 0.27 x 10 V at frame 7 of the first block.
    const std::string text = "Input 2 clips: the replay file \"" + file.string() +
                             "\" reaches 2.7 V there, 5.4 times its full scale of 0.5 V; the samples beyond "
                             "it are cut off.";
    // The second block reaches 3.5 V, but the text keeps the 2.7 V of the block in which clipping
    // was first met.
    ASSERT_EQ(notices.size(), 1u) << "once, not once a block";
    EXPECT_EQ(notices[0].subject, "clipping 2");
    EXPECT_EQ(notices[0].text, text);
    EXPECT_EQ(d.warnings(), std::vector<std::string>{text});
}

TEST_F(FileTrevlinTest, InjectedFaults) {
    const auto file = dir / "take.wav";
    writeSound(file, 1, 5120, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    FaultSettings faults;
    faults.initFailure = true;
    d.setFaults(faults);
    EXPECT_NE(d.Init32_8ch(), 0);
    EXPECT_FALSE(d.errorText().empty());
    EXPECT_TRUE(d.failureReason().empty()) << "the injected failure imitates the analyser's";

    faults = {};
    faults.stallAfterBlocks = 2;
    d.setFaults(faults);
    ASSERT_EQ(begin(d), 0);
    arm(d);
    // After the second block the number stands still while polls go on succeeding: a stall shows
    // as a repeated number, not as an error.
    for (int32_t expected : {1, 2, 2}) {
        EXPECT_EQ(status(d), expected);
        fetch(d);
    }
}

TEST_F(FileTrevlinTest, FileAtAnotherRateIsResampledToTheProjectRateAndSaysSoOnce) {
    // A 12 kHz recording of a 100 Hz tone: replayed one for one at 5120 Hz it would read 42.7 Hz.
    const auto file = dir / "bearing.wav";
    constexpr int kRate = 12000;
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    std::vector<float> frames;
    // One second of the same tone on both channels: 12000 frames, which become 5120 after
    // conversion.
    for (int i = 0; i < kRate; ++i)
        for (int k = 0; k < 2; ++k)
            frames.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * i / kRate)));
    sf_writef_float(out, frames.data(), kRate);
    sf_close(out);

    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    ConfigSet config;
    config.acq.AnalysisFreq = 2000.0;
    config.acq.BlockSize = 512;
    // Has to come before Init32_8ch, which does the conversion and takes the target rate from
    // these settings: 2000 x 2.56 = 5120 Hz.
    d.convertTo([config] { return config; });
    const int32_t init = d.Init32_8ch();
    ASSERT_EQ(init, 0) << d.errorText();
    EXPECT_EQ(d.fileSampleRate(), 5120.0);
    EXPECT_EQ(d.fileFrames(), 5120);
    const std::vector<std::string> resampled{"The replay file \"" + file.string() +
                                             "\" was recorded at 12000 Hz; it is resampled to the "
                                             "project's 5120 Hz."};
    EXPECT_EQ(d.warnings(), resampled);
    d.SetFrange_VB(2000.0, 2.56);
    d.SetBSize_VB(512);
    for (int c = 1; c <= 8; ++c)
        d.SetChannel_VB(c, 20.0, 1.0, 512);
    EXPECT_EQ(d.warnings(), resampled) << "a converted file replays at the project's rate";
    int32_t word = 0;
    std::vector<uint8_t> bytes(16);
    ASSERT_EQ(d.StartThist_VB(word, bytes), 0);
    // The first two polls pass through arming; the later ones bring blocks.
    status(d);
    for (int k = 0; k < 3; ++k)
        status(d);
    std::vector<float> block(512 * 8);
    d.ThistData_VB(block);
    // 512 samples at 5120 Hz hold ten cycles of 100 Hz.
    double c = 0.0, s = 0.0;
    // Correlating with a cosine and a sine gives the strength of the 100 Hz tone whatever its
    // phase; over ten whole cycles, hypot times 2 / 512 is the amplitude itself, here 5 V within
    // 0.1 V.
    for (int i = 0; i < 512; ++i) {
        c += block[i] * std::cos(2.0 * std::numbers::pi * 100.0 * i / 5120.0);
        s += block[i] * std::sin(2.0 * std::numbers::pi * 100.0 * i / 5120.0);
    }
    EXPECT_NEAR(std::hypot(c, s) * 2.0 / 512.0, 0.5 * kVoltsFullScale, 0.01 * kVoltsFullScale);

    // Initialised again (a restart) it replays the same conversion without saying so again.
    ASSERT_EQ(d.Init32_8ch(), 0);
    EXPECT_TRUE(d.takeNotices().empty());
}

TEST_F(FileTrevlinTest, FileTooShortForOneBlockAtTheProjectRateIsRefusedNamingBothRates) {
    const auto file = dir / "short.wav";
    writeSound(file, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 40); // 40 samples: 4 at 5120 Hz
    FileTrevlin d(file, kVoltsFullScale, clock, Pacing::Fast);
    ConfigSet config;
    config.acq.AnalysisFreq = 2000.0;
    config.acq.BlockSize = kBlock;
    d.convertTo([config] { return config; });
    // 40 x 5120 / 48000 = 4.27, so the converted file would hold four samples, half a block. The
    // message gives the count and rate of the file as recorded.
    EXPECT_NE(d.Init32_8ch(), 0);
    EXPECT_EQ(d.errorText(), "The replay file \"" + file.string() +
                                 "\" holds 40 samples at 48000 Hz, fewer than one block of 8 samples at the "
                                 "project's 5120 Hz: it cannot be converted.");
}

} // namespace
} // namespace varnek
