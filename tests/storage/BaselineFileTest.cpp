/*
 * Checks that a stored baseline comes back from disk unchanged and that bad input is refused on
 * both sides. dataSetOf builds a data set and timeDataOf the matching samples, save writes both
 * into one file, and load returns them together or throws DecodeError. Some tests compare the raw
 * bytes, so they fix the file layout as well as the round trip. The damage tests first save
 * through the normal path, then make load meet values or lengths it must reject.
 */
#include "storage/BaselineFile.h"

#include "model/ConfigDerivation.h"
#include "storage/HistoryTestProject.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace varnek::test {
namespace {

namespace fs = std::filesystem;

// Gives the same set for the same arguments, so tests can call it again for the expected value. A
// block size of 0 or below is passed on unchecked, because the refusal tests need such sets.
DataSet dataSetOf(int32_t blockSize, int32_t block) {
    DataSet set;
    set.config = templateConfigSet();
    set.config.acq.BlockSize = blockSize;
    set.config.acq.AnalysisFreq = 1000.0;
    set.config.acq.FifoRecords = 100;
    for (int c = 1; c <= kChannels; ++c) {
        set.config.chan.ChannelType[c] = "A";
        set.config.chan.ChannelName[c] = "Channel " + std::to_string(c);
        set.config.chan.Units[c] = "mm/s";
    }
    set.gauges = gaugeSetsOf(block)[0];
    set.gauges.peakTimeAt(2, 3) = 45000.25;
    set.index.TimeStamp = timeStampOf(block);
    set.index.BlockNumber = block;
    set.index.SerialNumber = "SN-0042             ";
    // 32 bytes per sample time: 8 channels of 4-byte floats, so 512 samples give 16384 bytes.
    set.index.TimeBytes = blockSize * 32;
    return set;
}

// Measures by encoding, so the size limit tests follow the real record length and not a second
// calculation.
std::size_t storedSizeOf(const DataSet& set) {
    ByteWriter w;
    encode(w, set);
    return w.size();
}

class BaselineFileTest : public ::testing::Test {
protected:
    // Must stay declared before file, whose initialiser uses it.
    TempDir dir;
    BaselineFile file{dir / "P"};
};

TEST_F(BaselineFileTest, NothingStoredLoadsAsNothing) {
    EXPECT_EQ(file.path(), dir / "P.vnk9");
    EXPECT_EQ(file.load(), std::nullopt);
    // A file of zero bytes counts as no baseline, not as a damaged one.
    writeAll(file.path(), {});
    EXPECT_EQ(file.load(), std::nullopt);
}

TEST_F(BaselineFileTest, SavesTheDataSetThenTheTimeArrayAt4096) {
    const DataSet set = dataSetOf(512, 9);
    const auto samples = timeDataOf(9, 512);
    file.save(set, samples);

    const auto bytes = readAll(file.path());
    // The data set has a fixed area of 4096 bytes, then 18 bytes describe the array (2 + 4 * 4),
    // then come 16384 bytes of samples: 20498 in all.
    ASSERT_EQ(bytes.size(), 4096 + 18 + 512 * 32u);
    ByteWriter expectedSet;
    encode(expectedSet, set);
    EXPECT_TRUE(std::equal(expectedSet.data().begin(), expectedSet.data().end(), bytes.begin()));

    ByteReader r(std::span<const unsigned char>(bytes).subspan(4096));
    EXPECT_EQ(r.i16(), 2);   // dimensions
    EXPECT_EQ(r.i32(), 512); // samples
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.i32(), 8); // channels
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.f32(), samples[0]);
    // One float of channel 1 is already read, so skipping the other 511 lands on index 512.
    r.skip(4 * 511);
    EXPECT_EQ(r.f32(), samples[512]); // channel 2 follows all samples of channel 1

    const auto loaded = file.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->set, set);
    EXPECT_EQ(loaded->timeData, samples);
}

TEST_F(BaselineFileTest, SavingTwiceKeepsOnlyTheSecond) {
    // The first file is far longer than the second (8192 * 32 sample bytes against 512 * 32), so a
    // save that left the old tail behind would fail the size check.
    file.save(dataSetOf(8192, 1), timeDataOf(1, 8192));
    file.save(dataSetOf(512, 2), timeDataOf(2, 512));
    EXPECT_EQ(fs::file_size(file.path()), 4096 + 18 + 512 * 32u);
    const auto loaded = file.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->set, dataSetOf(512, 2));
    EXPECT_EQ(loaded->timeData, timeDataOf(2, 512));
    EXPECT_FALSE(fs::exists(file.path().string() + ".new"));
}

TEST_F(BaselineFileTest, RefusedSaveKeepsThePreviousBaseline) {
    file.save(dataSetOf(512, 1), timeDataOf(1, 512));
    const auto before = readAll(file.path());

    DataSet tooLarge = dataSetOf(512, 2);
    for (int c = 0; c <= kChannels; ++c)
        tooLarge.config.chan.ChannelName[c] = std::string(300, 'n');
    // Guards the test itself: if the record ever shrank below the limit, the refusal below would
    // prove nothing.
    ASSERT_GE(storedSizeOf(tooLarge), 4096u);
    EXPECT_THROW(file.save(tooLarge, timeDataOf(2, 512)), std::length_error);

    // Exactly as large as still fits.
    DataSet largest = dataSetOf(512, 2);
    // The padding adds exactly its own length only while name 0 starts out empty, which the next
    // check confirms.
    largest.config.chan.ChannelName[0] = std::string(4095 - storedSizeOf(largest), 'n');
    ASSERT_EQ(storedSizeOf(largest), 4095u);
    EXPECT_NO_THROW(file.save(largest, timeDataOf(2, 512)));
    EXPECT_EQ(file.load()->set, largest);
    // The largest set was really stored, so the first baseline is put back before the refusals
    // below are compared with its bytes.
    file.save(dataSetOf(512, 1), timeDataOf(1, 512));

    EXPECT_THROW(file.save(dataSetOf(512, 2), timeDataOf(2, 1024)), std::invalid_argument);
    // Zero samples do match a block size of 0, so the block size itself has to be refused.
    EXPECT_THROW(file.save(dataSetOf(0, 2), {}), std::invalid_argument);
    EXPECT_THROW(file.save(dataSetOf(-512, 2), timeDataOf(2, 512)), std::invalid_argument);
    EXPECT_EQ(readAll(file.path()), before);
}

TEST_F(BaselineFileTest, DamagedFileIsAnErrorNotACrash) {
    file.save(dataSetOf(512, 1), timeDataOf(1, 512));
    const auto good = readAll(file.path());
    // Writes little-endian. The cast to unsigned comes before the shift, so -512 becomes 00 FE FF
    // FF.
    auto putI32 = [](std::vector<unsigned char>& b, std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    // Offset 2 holds the block size of the data set. In the array header at 4096, the dimension
    // count comes first and the channel count 10 bytes in (2 + 4 + 4). Bytes 106 and 107 are a
    // signed 16-bit text length: FF 7F is 32767, 00 80 is -32768.
    const Case cases[] = {
        {"cut inside the data set", [](auto& b) { b.resize(200); }},
        {"cut before the time data", [](auto& b) { b.resize(4096); }},
        {"cut inside the time data", [](auto& b) { b.resize(b.size() - 1); }},
        {"block size 0", [&](auto& b) { putI32(b, 2, 0); }},
        {"negative block size", [&](auto& b) { putI32(b, 2, -512); }},
        {"absurd block size", [&](auto& b) { putI32(b, 2, 1 << 30); }},
        {"block size not matching the array", [&](auto& b) { putI32(b, 2, 1024); }},
        {"three dimensions", [](auto& b) { b[4096] = 3; }},
        {"array of seven channels", [&](auto& b) { putI32(b, 4096 + 10, 7); }},
        {"text length beyond the record", [](auto& b) { b[106] = 0xFF, b[107] = 0x7F; }},
        {"negative text length", [](auto& b) { b[106] = 0x00, b[107] = 0x80; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.damage(bytes);
        writeAll(file.path(), bytes);
        EXPECT_THROW(file.load(), DecodeError);
    }
}

TEST_F(BaselineFileTest, AConfigurationOrSamplesNoProjectCouldHoldAreDamage) {
    struct Case {
        const char* what;
        std::function<void(DataSet&, std::vector<float>&)> damage;
        const char* named;
    };
    // Sample positions in the messages count from 1: index 700 is 512 + 188, so sample 189 of
    // channel 2. 3e38 still fits a float, yet it is refused like infinity.
    const Case cases[] = {
        {"LowCutNone 1e10", [](DataSet& d, auto&) { d.config.acq.LowCutNone = 1e10f; }, "LowCutNone"},
        {"AnalysisFreq 1e-30", [](DataSet& d, auto&) { d.config.acq.AnalysisFreq = 1e-30; },
         "AnalysisFreq is 1e-30"},
        {"AnalysisFreq NaN", [](DataSet& d, auto&) { d.config.acq.AnalysisFreq = std::nan(""); },
         "analysis frequency"},
        {"AnalysisFreq 0", [](DataSet& d, auto&) { d.config.acq.AnalysisFreq = 0.0; }, "analysis frequency"},
        {"AnalysisFreq -1000", [](DataSet& d, auto&) { d.config.acq.AnalysisFreq = -1000.0; },
         "analysis frequency"},
        {"FftWindow 99", [](DataSet& d, auto&) { d.config.acq.FftWindow = 99; }, "FFT window 99"},
        {"Averages 0", [](DataSet& d, auto&) { d.config.acq.Averages = 0; }, "Averages"},
        {"block size 1000", [](DataSet& d, auto&) { d.config.acq.BlockSize = 1000; }, "block size 1000"},
        {"NaN sample", [](DataSet&, auto& t) { t[700] = std::nanf(""); }, "sample 189 of channel 2"},
        {"infinite sample", [](DataSet&, auto& t) { t[3] = -INFINITY; }, "sample 4 of channel 1"},
        {"3e38 sample", [](DataSet&, auto& t) { t.back() = 3e38f; }, "sample 512 of channel 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet set = dataSetOf(512, 1);
        auto samples = timeDataOf(1, 512);
        c.damage(set, samples);
        // save compares the sample count with the block size, so 1000 needs 8000 samples to get as
        // far as load.
        if (set.config.acq.BlockSize != 512)
            samples.resize(static_cast<std::size_t>(set.config.acq.BlockSize) * kChannels);
        // save must accept these values; the refusal under test belongs to load.
        file.save(set, samples);
        try {
            file.load();
            ADD_FAILURE() << "loaded";
        } catch (const DecodeError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("The baseline " + file.path().string() + " is damaged"), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace varnek::test
