// The plot list file's layout, and the stored record a plot reads: its own configuration slot, its
// waveforms, and clear errors for records that cannot be shown.

#include "display/PointListFile.h"

#include "analysis/AnalysisError.h"
#include "analysis/HistoryFileReader.h"
#include "display/SlotLoader.h"
#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/Version.h"
#include "storage/Project.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Checks the text list of a plot against hand-built data, then reads stored records back through
// `SlotLoader`. For the list, `smallRecord` supplies the configuration, time stamp, speed and
// gauges, `smallSpectrum` the columns, and `pointListText` joins them into lines. For the records,
// the `StoredRecords` fixture writes a small project, and the loader uses a record's index to find
// both its waveforms and the configuration slot it was taken with. Time data lies channel after
// channel, so sample s of channel c is at (c - 1) x block size + s.
ShownRecord smallRecord() {
    ShownRecord shown;
    shown.view.config = templateConfigSet(); // 1..7 accelerometers, 8 a tach
    shown.view.index.TimeStamp = toDateTime({2026, 12, 15, 10, 0, 5, 0});
    shown.view.index.Milliseconds = 42;
    shown.view.index.Speed = {1800.0f, 0.0f, 0.0f};
    shown.view.gauges.value.at(1, 1) = 1.5f;
    shown.view.gauges.value.at(3, 1) = 0.25f;
    return shown;
}

// Two traces on channels 1 and 3, so that a column's place in the list differs from its channel
// number. The middle sample is 0.5 x channel, 0.5 and 1.5, which tells the two columns apart.
PlotData smallSpectrum() {
    PlotData d;
    d.kind = PlotKind::Spectrum;
    d.xUnitWord = "kCPM";
    d.x = {0.0, 0.15, 0.3};
    for (int c : {1, 3}) {
        PlotTrace t;
        t.channel = c;
        t.name = c == 1 ? "Motor NDE" : "Pump DE";
        t.units = "g";
        t.rangeMin = 0.0;
        t.rangeMax = 5.0;
        t.y = {0.0, 0.5 * c, 2.0};
        d.traces.push_back(t);
    }
    return d;
}

BinNames names() {
    BinNames n = gaugeBinNames(1, 2000.0);
    return n;
}

TEST(PointListFile, SpectrumListLayout) {
    const std::string text = pointListText(smallSpectrum(), smallRecord(), names(), "/data/plant");
    // Built from the version constants, so a new version number does not break the expected text.
    const std::string version = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                                std::to_string(kVersionRevision);
    // The gauge rows have one column for each trace of the plot, here channels 1 and 3, and not
    // one for each channel of the station. Numbers carry four significant digits, so 1.5 prints as
    // 1.500 and 0.25 as 0.2500. The milliseconds come from their own index field and are padded to
    // three digits, 42 becoming .042.
    const std::string expectedHead = "---Varnek v." + version + "\r\n" +
                                     "---Project Path: /data/plant\r\n"
                                     "---List Data from Plot 15-Dec-2026 10:00:05 .042\r\n"
                                     "\r\n"
                                     "Gauge Values:  \r\n"
                                     " 1. Overall             1.500  0.2500  \r\n"
                                     " 2. DC Gap V            0.0000  0.0000  \r\n";
    ASSERT_EQ(text.substr(0, expectedHead.size()), expectedHead);
    EXPECT_NE(text.find("\r\n 10. 6th Order           0.0000  0.0000  \r\n"), std::string::npos);
    // The speed keeps its decimal point without decimals, "1800.", by the same four-digit rule.
    // The x values form column 1, so the traces are numbered from 2.
    const std::string expectedTail = "\r\n"
                                     "Speed:  1800. RPM\r\n"
                                     "\r\n"
                                     "Spectrum Values (EU)\r\n"
                                     "\r\n"
                                     "Col  Instrument (EU Range)\r\n"
                                     "1.   Frequency (kCPM)\r\n"
                                     "2.   Motor NDE  (0.0000  -  5.000  g)\r\n"
                                     "3.   Pump DE  (0.0000  -  5.000  g)\r\n"
                                     "\r\n"
                                     "0.0000  0.0000  0.0000  \r\n"
                                     "0.1500  0.5000  1.500  \r\n"
                                     "0.3000  2.000  2.000  \r\n"
                                     "\r\n"
                                     " \r\n";
    // A text shorter than the tail would make the unsigned subtraction below wrap round and
    // `substr` throw, so the test stops here instead.
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
    // A blank line reads CR LF CR LF, so two line feeds side by side would mean that a carriage
    // return is absent.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends in CR LF";
}

TEST(PointListFile, TimeListCountsSecondsAndNamesNoSpeedWithoutATach) {
    ShownRecord shown = smallRecord();
    // Channel 8 was the only tach. With it turned into an accelerometer the speed line goes,
    // although the index still holds 1800 RPM.
    applyChannelTypeDefaults(shown.view.config.chan, 8, 'A');
    PlotData d;
    // The x values are in degrees, but the list counts time from the row number: row 0 is 0 s and
    // row 1 is 1 x 0.5 = 0.5 s. The 90 degrees appear nowhere in the text.
    d.kind = PlotKind::Time;
    d.xUnitWord = "Degrees";
    d.revolutionFilter = true;
    d.sampleSeconds = 0.5;
    d.x = {0.0, 90.0};
    PlotTrace t;
    t.channel = 1;
    t.name = "Motor";
    t.units = "g";
    t.rangeMax = 10.0;
    t.y = {1.0, -1.0};
    d.traces.push_back(t);
    const std::string text = pointListText(d, shown, names(), "p");
    EXPECT_EQ(text.find("Speed:"), std::string::npos);
    EXPECT_NE(text.find("\r\nTime Values (EU)\r\n\r\nCol  Instrument (EU Range)\r\n1.   Time (Sec)\r\n"
                        "2.   Motor  (0.0000  -  10.00  g)\r\n\r\n0.0000  1.000  \r\n0.5000  -1.000  \r\n"),
              std::string::npos)
        << text;
}

TEST(PointListFile, BandNamesOfTheFirstTraceReplaceTheOrderNames) {
    LimitTable table;
    // Only bin 6 of channel 2 gets a band name, so bins 5 and 1 must keep the names they had.
    table.bandName(2, 6, 1) = "Vane Pass";
    const BinNames n = listBinNames(names(), table, 2, 1);
    EXPECT_EQ(n[6], "Vane Pass");
    EXPECT_EQ(n[5], "1/2 Order");
    EXPECT_EQ(n[1], "Overall");
}

TEST(PointListFile, WritingReplacesOnlyWhenComplete) {
    test::TempDir dir;
    const auto file = dir / "plant.lst";
    writePointList(file, "a\r\nb\r\n");
    const auto bytes = test::readAll(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\n");
    // The folder is not created on the way: a path through a missing one throws.
    EXPECT_THROW(writePointList(dir / "missing" / "x.lst", "a"), std::runtime_error);
    // The suggested list file lies beside the project folder and carries its name with .lst added.
    EXPECT_EQ(proposedListFile("/data/plant").string(), "/data/plant.lst");
    EXPECT_EQ(pointListErrorText(53),
              "Error:   53\r\nUnable to open the text file.  OR \r\nUnable to access Notepad.");
}

/// A project with two records of 2048 samples (a ramp on every channel), then a configuration of 1024.
struct StoredRecords : ::testing::Test {
    // Members are destroyed in reverse order, so the project goes before the station, the messages
    // and the folder it was built with.
    test::TempDir dir;
    test::RecordingMessages messages;
    Station st;
    std::unique_ptr<Project> project;

    void SetUp() override {
        project = std::make_unique<Project>(st, StationFolder(dir / "station"), messages);
        ASSERT_TRUE(project->OpenProject(dir / "plant", true));
        for (int r = 1; r <= 2; ++r) {
            st.CurrentIndex.TimeStamp = toDateTime({1985, 1, 2, 3, 4, r, 0}); // before 1989: kept as stored
            // The slot number ties the record to the configuration in force now; the loader later
            // follows it back.
            st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
            std::vector<GaugeSet> sets(1);
            sets[0].value.at(1, 1) = static_cast<float>(r);
            // Eight channels of 2048 samples. Sample s is s in record 1 and 2s in record 2, the
            // same on all channels, so a value shows which record it came from.
            std::vector<float> time(2048 * 8);
            for (std::size_t i = 0; i < time.size(); ++i)
                time[i] = static_cast<float>(i % 2048) * static_cast<float>(r);
            ASSERT_TRUE(project->history().AppendRecord(sets, time));
        }
        // The new block size is stored only after both records, so they still point to the slot
        // with 2048 samples while the station itself is at 1024.
        st.gConfig.acq.BlockSize = 1024;
        project->StoreConfigSet();
    }
};

TEST_F(StoredRecords, ARecordIsReadWithTheConfigurationItWasTakenWith) {
    SlotLoader loader(st.gProjectBase);
    ShownRecord shown;
    // Loads record 2 with tach reference 1. The last sample of channel 1 is 2047 x 2 = 4094, and
    // the block size comes from slot 1, not from the station's current 1024.
    loader.loadRecord(2, 1, shown);
    EXPECT_EQ(shown.blockSize(), 2048);
    ASSERT_EQ(shown.time.size(), 2048u * 8);
    EXPECT_EQ(shown.time[2047], 2047.0f * 2);
    EXPECT_EQ(shown.view.gauges.value.at(1, 1), 2.0f);
    EXPECT_DOUBLE_EQ(shown.view.index.TimeStamp, toDateTime({1985, 1, 2, 3, 4, 2, 0}));
    EXPECT_EQ(loader.configSlot(), 1);
}

TEST_F(StoredRecords, MissingRecordsAndUnreadableConfigurationsAreReported) {
    SlotLoader loader(st.gProjectBase);
    ShownRecord shown;
    // The fixture stores only two records, so number 3 does not exist.
    EXPECT_THROW(loader.loadRecord(3, 1, shown), AnalysisError);
    HistoryIndex index = project->history().ReadIndex(1);
    index.ConfigSlot = 77;
    // A catch block is used here because the message has to name the slot, which a check on the
    // type alone would not show.
    try {
        loader.loadSlot(index, {}, 1, shown);
        FAIL() << "slot 77 was never written";
    } catch (const AnalysisError& e) {
        EXPECT_NE(std::string(e.what()).find("configuration slot 77"), std::string::npos) << e.what();
    }
    index = project->history().ReadIndex(1);
    // A sample on eight channels of four-byte floats takes 32 bytes, so this index claims 1024
    // samples while its slot says 2048.
    index.TimeBytes = 1024 * 32;
    EXPECT_THROW(loader.loadSlot(index, {}, 1, shown), AnalysisError) << "block size disagrees with the slot";
}

TEST_F(StoredRecords, OneChannelIsReadIntoTheRoomTheRecordAlreadyHas) {
    // Record 3 at the second configuration (1024 samples): channel c holds 1000 c + sample.
    st.CurrentIndex.TimeStamp = toDateTime({1985, 1, 2, 3, 4, 3, 0});
    st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
    std::vector<GaugeSet> sets(1);
    sets[0].value.at(6, 2) = 6.5f;
    std::vector<float> time(1024 * 8);
    for (std::size_t i = 0; i < time.size(); ++i)
        time[i] = static_cast<float>(1000 * (i / 1024 + 1) + i % 1024);
    ASSERT_TRUE(project->history().AppendRecord(sets, time));

    SlotLoader loader(st.gProjectBase);
    ShownRecord one;
    struct Case {
        int32_t record;
        int channel;
    };
    // `one` is reused for all four cases while the block size goes from 1024 to 2048 and back, so
    // its buffer has to follow the record. `whole` is new each time and serves as the reference.
    for (const Case& k : {Case{3, 1}, Case{3, 8}, Case{2, 3}, Case{3, 6}}) {
        ShownRecord whole;
        loader.loadRecord(k.record, 1, whole);
        loader.loadRecordChannel(k.record, 1, k.channel, one);
        ASSERT_EQ(one.time.size(), whole.time.size()) << k.record;
        // Only the requested channel is compared; the contents of the other seven are not checked.
        const std::span<const float> got = one.channelSamples(k.channel);
        const std::span<const float> want = whole.channelSamples(k.channel);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()))
            << "record " << k.record << " channel " << k.channel;
        EXPECT_EQ(one.blockSize(), whole.blockSize());
        EXPECT_DOUBLE_EQ(one.view.index.TimeStamp, whole.view.index.TimeStamp);
        EXPECT_EQ(one.view.gauges.value.at(6, 2), whole.view.gauges.value.at(6, 2));
    }
    // The last case loaded channel 6 of record 3: its samples start at 5 x 1024, and number 7 is 6
    // x 1000 + 7 = 6007.
    EXPECT_EQ(one.time[5 * 1024 + 7], 6007.0f);
    EXPECT_EQ(one.view.gauges.value.at(6, 2), 6.5f);

    // A run of slots of one block size reads into the same room; a failed read changes nothing.
    const float* room = one.time.data();
    loader.loadSlotChannel(project->history().ReadIndex(3), {}, 1, 2, one);
    EXPECT_EQ(one.time.data(), room);
    EXPECT_EQ(one.time[1024 + 7], 2007.0f);
    const std::vector<float> loaded = one.time;
    // Two damaged copies of a good index: one with the byte count of 2048 samples against a slot
    // of 1024, and one with 5 bytes, which is not a multiple of 32.
    HistoryIndex otherSize = project->history().ReadIndex(3);
    otherSize.TimeBytes = 2048 * 32;
    HistoryIndex damaged = project->history().ReadIndex(3);
    damaged.TimeBytes = 5;
    struct Bad {
        HistoryIndex index;
        int channel;
        const char* words;
    };
    for (const Bad& b :
         {Bad{project->history().ReadIndex(3), 0, "Channel 0"},
          Bad{project->history().ReadIndex(3), 9, "Channel 9"}, Bad{otherSize, 1, "configuration says 1024"},
          Bad{damaged, 1, "Damaged history record"}}) {
        try {
            loader.loadSlotChannel(b.index, {}, 1, b.channel, one);
            ADD_FAILURE() << b.words;
        } catch (const AnalysisError& e) {
            EXPECT_NE(std::string(e.what()).find(b.words), std::string::npos) << e.what();
        }
        // Compared after each refusal, so a read that fails halfway and leaves mixed samples would
        // be noticed.
        EXPECT_EQ(one.time, loaded) << b.words;
    }

    // The history reader refuses a part beyond the record's time data.
    HistoryFileReader reader(st.gProjectBase);
    std::vector<uint8_t> part(8);
    // Eight bytes starting four before the end of the data would run four bytes past it.
    EXPECT_THROW(reader.readTimeData(project->history().ReadIndex(3), 3, 1024 * 32 - 4, part), AnalysisError);
    // Byte 1024 x 4 is where channel 2 begins, so the eight bytes are its first two samples, 2000
    // and 2001.
    reader.readTimeData(project->history().ReadIndex(3), 3, 1024 * 4, part);
    EXPECT_EQ(part, (std::vector<uint8_t>{0, 0, 0xfa, 0x44, 0, 0x20, 0xfa, 0x44}));
}

TEST_F(StoredRecords, AnOverlapStepJoinsTheWaveformsOfItsTwoRecords) {
    const HistoryIndex first = project->history().ReadIndex(1);
    const HistoryIndex second = project->history().ReadIndex(2);
    OverlapStep step;
    step.TimePosFirst = first.TimePosition;
    step.TimePosSecond = second.TimePosition;
    // Step 1 of 4 starts a quarter of the way into the first record: 2048 x 1 / 4 = 512.
    step.StepCount = 4;
    step.StepIndex = 1;
    step.StepConfigSlot = first.ConfigSlot;
    step.StepData.at(2, 1) = 7.0f;
    SlotLoader loader(st.gProjectBase);
    ShownRecord shown;
    loader.loadOverlapStep(step, 1, shown);
    ASSERT_EQ(shown.time.size(), 2048u * 8);
    // The block starts at sample 512 of the first record and goes on into the second.
    EXPECT_EQ(shown.time[0], 512.0f);
    // The first record supplies 2048 - 512 = 1536 samples, the last at index 1535. Index 1536 is
    // sample 0 of the second record, and index 2047 is its sample 511, doubled by that record's
    // ramp to 1022.
    EXPECT_EQ(shown.time[1535], 2047.0f);
    EXPECT_EQ(shown.time[1536], 0.0f);
    EXPECT_EQ(shown.time[2047], 511.0f * 2);
    EXPECT_EQ(shown.time[2048 + 1536], 0.0f) << "channel 2 joined the same way";
    // The gauges come from the step's own values, not from either of the stored records.
    EXPECT_EQ(shown.view.gauges.value.at(2, 1), 7.0f);

    // With both positions equal the record is shown whole and unshifted, although `StepIndex` is
    // still 1: the last sample is 2047, where a join at 512 would give 511.
    step.TimePosSecond = step.TimePosFirst; // a copy of record 1
    loader.loadOverlapStep(step, 1, shown);
    EXPECT_EQ(shown.time[2047], 2047.0f);
}

} // namespace
} // namespace varnek
