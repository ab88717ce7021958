// Damaged project files must never crash or hang a load, must be reported with the file's name, and
// must not be written over. Core files (.vnk1 to .vnk4) stop the open and leave the open project as it
// was; display preferences and plot sets fall back to defaults in memory only.

#include "ProjectTestSupport.h"
#include "model/ConfigDerivation.h"
#include "storage/BinaryFile.h"
#include "storage/ConfigSlots.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/LimitsFile.h"
#include "storage/PlotSetFile.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace varnek {
namespace {

using test::readAll;
using test::writeAll;
using Bytes = std::vector<unsigned char>;
using Files = std::vector<std::pair<std::string, Bytes>>;

// Overwrites bytes in place and leaves the rest of the file alone. A position past the end would
// lengthen the file, with zeros in the gap.
void patch(const std::filesystem::path& file, uint64_t at, std::vector<uint8_t> bytes) {
    BinaryFile f(file);
    f.write(at, bytes);
}

// The size must be below the present length, because resize_file would otherwise extend the file
// with zeros.
void cut(const std::filesystem::path& file, uint64_t size) {
    std::filesystem::resize_file(file, size);
}

// Goes through the normal slot reader and writer, so the file still decodes and only the changed
// value can be the reason for a refusal. The open sees the change only while the header names slot
// 1.
void changeAcq(const std::filesystem::path& base, const std::function<void(AcqConfig&)>& change) {
    ConfigSet set = readConfigSlot(base, 1);
    change(set.acq);
    writeConfigSlot(base, 1, set);
}

// Does for the channel half of slot 1 what changeAcq does for the acquisition half.
void changeChannels(const std::filesystem::path& base, const std::function<void(ChannelConfig&)>& change) {
    ConfigSet set = readConfigSlot(base, 1);
    change(set.chan);
    writeConfigSlot(base, 1, set);
}

// Rewrites the whole limits record through its own writer, so a bad value sits in a well-formed
// file.
void changeLimits(const std::filesystem::path& base, const std::function<void(LimitsRecord&)>& change) {
    LimitsRecord limits = readLimits(projectFile(base, 4)).limits;
    change(limits);
    writeLimits(projectFile(base, 4), limits);
}

// Removes the numbered files first, so that one created by an earlier case or a successful open
// cannot survive into the next. The names in files are relative to the folder of base.
void restore(const std::filesystem::path& base, const Files& files) {
    for (int k = 1; k <= 60; ++k)
        std::filesystem::remove(projectFile(base, k));
    for (const auto& [name, bytes] : files)
        writeAll(base.parent_path() / name, bytes);
}

// Keeps two projects: good is open throughout as the state that must survive, and pump is closed,
// so its files can be damaged. Tests damage pump and then either call expectRefused or check the
// outcome themselves.
class DamagedProject : public test::ProjectFixture {
protected:
    void SetUp() override {
        good = create("good");
        pump = create("pump");
        ASSERT_TRUE(project->OpenProject(good, false));
        // Taken after the open, so it is the configuration as loaded, which a later refusal must
        // leave in place.
        goodConfig = st.gConfig;
        // expectRefused compares the complete message list, so anything reported during the set-up
        // has to go.
        messages.entries.clear();
    }

    /// Opens the damaged project and checks that it was refused without a trace.
    void expectRefused(const std::string& what, const std::string& file, const std::string& reason) {
        // Taken after the damage was done: the comparison below must find the damaged bytes, not
        // the intact ones.
        const Files before = projectBytes(pump);
        const OpenResult result = project->OpenProject(pump, false);
        EXPECT_FALSE(result) << what;
        // The message has to give the full path, not just the file name.
        EXPECT_NE(result.problem.find(projectFile(pump, 1).parent_path() / file), std::string::npos)
            << what << ": " << result.problem;
        EXPECT_NE(result.problem.find(reason), std::string::npos) << what << ": " << result.problem;
        EXPECT_TRUE(result.problem.ends_with("\r\nThe project was not opened."))
            << what << ": " << result.problem;
        // The operator sees one message, with the same text as the returned problem.
        EXPECT_EQ(messages.texts(), std::vector<std::string>{result.problem}) << what;
        EXPECT_EQ(projectBytes(pump), before) << what << ": a damaged project must not be written";
        // The project that was open stays open.
        EXPECT_TRUE(project->isOpen()) << what;
        // The base path and the configuration are compared separately, since a load that stopped
        // half way could have replaced just one of them.
        EXPECT_EQ(st.gProjectBase, good) << what;
        EXPECT_EQ(st.gConfig, goodConfig) << what;
        // Leaves an empty list, so the helper can be called once per case in a loop.
        messages.entries.clear();
    }

    // Encodes the header again, so text lengths stay consistent. Use patch instead where the
    // encoding itself should be broken.
    static void changeHeader(const std::filesystem::path& base,
                             const std::function<void(ProjectHeader&)>& change) {
        ProjectHeader h = readHeader(base);
        change(h);
        writeHeader(base, h);
    }

    std::filesystem::path good;
    std::filesystem::path pump;
    ConfigSet goodConfig;
};

// One way to damage a project and what the refusal must say. damage receives the base path without
// extension; file is the name the message must contain, and reason is a part of its text.
struct DamageCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    const char* file;
    const char* reason;
};

// The header written for a new project holds three empty passwords: fixed offsets.
constexpr uint64_t kCurrentConfigAt = 0, kFifoPointerAt = 4, kPassword1At = 8, kPassword2At = 10,
                   kAlarmCountAt = 18;

// Gives the low byte first, as the header stores its integers. Negative values wrap through
// uint32_t: -5 becomes FB FF FF FF.
std::vector<uint8_t> le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Covers files that cannot be decoded and values that make the project's files impossible to lay
// out. Each case starts from intact files, so exactly one thing is wrong when the open is tried.
TEST_F(DamagedProject, CoreFilesRefuseTheOpenAndStayUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The expected file is the one the message blames, which need not be the one that was changed:
    // a header naming slot 7 is readable, but the slot is absent from pump.vnk2, so that file is
    // named.
    const DamageCase cases[] = {
        {"header cut short", [](auto& b) { cut(projectFile(b, 1), 5); }, "pump.vnk1", "ends at byte 5"},
        {"negative password length",
         [](auto& b) {
             // FE FF is -2 as a signed 16-bit length.
             patch(projectFile(b, 1), kPassword1At, {0xFE, 0xFF});
         },
         "pump.vnk1", "negative text length"},
        {"password past the end",
         [](auto& b) {
             // FF 7F is 32767, the largest length the field can hold and far more than the header
             // has left.
             patch(projectFile(b, 1), kPassword2At, {0xFF, 0x7F});
         },
         "pump.vnk1", "runs past the end"},
        {"header all 0xFF", [](auto& b) { writeAll(projectFile(b, 1), Bytes(400, 0xFF)); }, "pump.vnk1",
         "negative text length"},
        {"slot beyond any file",
         [](auto& b) { patch(projectFile(b, 1), kCurrentConfigAt, le32(0x7FFFFFFF)); }, "pump.vnk1",
         "configuration slot 2147483647"},
        {"negative slot", [](auto& b) { patch(projectFile(b, 1), kCurrentConfigAt, le32(-5)); }, "pump.vnk1",
         "configuration slot -5"},
        {"negative history pointer", [](auto& b) { patch(projectFile(b, 1), kFifoPointerAt, le32(-1)); },
         "pump.vnk1", "history pointer -1"},
        {"absurd alarm pointer", [](auto& b) { patch(projectFile(b, 1), kAlarmCountAt, le32(1000000000)); },
         "pump.vnk1", "alarm log pointer 1000000000"},
        {"malformed digest",
         [](auto& b) {
             // The digest is stored with a correct length, so the header decodes and only the
             // check of its content can refuse it.
             ProjectHeader h = test::ProjectFixture::readHeader(b);
             h.Password3 = "$pbkdf2-sha256$12$abc$def";
             test::ProjectFixture::writeHeader(b, h);
         },
         "pump.vnk1", "Password3 digest"},
        {"slot never written", [](auto& b) { patch(projectFile(b, 1), kCurrentConfigAt, le32(7)); },
         "pump.vnk2", "slot 7 is damaged (the slot was never written)"},
        {"header lost beside stored configurations", [](auto& b) { cut(projectFile(b, 1), 0); }, "pump.vnk1",
         "names no configuration slot"},
        {"no history records", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.FifoRecords = 0; }); },
         "pump.vnk2", "history of 0 records"},
        {"negative history records", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.FifoRecords = -3; }); },
         "pump.vnk2", "history of -3 records"},
        {"time file past 2.1e9 bytes",
         [](auto& b) {
             // A record takes 8192 * 32 = 262144 bytes of time data, so 10000 of them need
             // 2621440000 bytes, more than a signed 32-bit position can reach (2147483647). Each
             // value alone would not show this; the check has to multiply.
             changeAcq(b, [](AcqConfig& a) {
                 a.BlockSize = 8192;
                 a.FifoRecords = 10000;
             });
         },
         "pump.vnk2", "history of 10000 records of block size 8192"},
        {"block size not offered", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.BlockSize = 3000; }); },
         "pump.vnk2", "block size 3000"},
        {"block size 0", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.BlockSize = 0; }); }, "pump.vnk2",
         "block size 0"},
        {"analysis frequency 0", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AnalysisFreq = 0.0; }); },
         "pump.vnk2", "analysis frequency"},
        {"negative analysis frequency",
         [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AnalysisFreq = -2000.0; }); }, "pump.vnk2",
         "analysis frequency"},
        {"analysis frequency NaN",
         [nan](auto& b) { changeAcq(b, [nan](AcqConfig& a) { a.AnalysisFreq = nan; }); }, "pump.vnk2",
         "analysis frequency"},
        {"analysis frequency infinite",
         [inf](auto& b) { changeAcq(b, [inf](AcqConfig& a) { a.AnalysisFreq = inf; }); }, "pump.vnk2",
         "analysis frequency"},
        {"empty alarm log", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AlarmLogRecords = 0; }); },
         "pump.vnk2", "alarm log of 0 records"},
        {"huge alarm log", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AlarmLogRecords = 5000000; }); },
         "pump.vnk2", "alarm log of 5000000 records"},
        {"FFT window 9", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.FftWindow = 9; }); }, "pump.vnk2",
         "FFT window 9"},
        {"acquisition slot cut short", [](auto& b) { cut(projectFile(b, 2), 50); }, "pump.vnk2",
         "the file ends inside the slot"},
        {"acquisition file empty", [](auto& b) { cut(projectFile(b, 2), 0); }, "pump.vnk2", "never written"},
        {"channel text past the slot",
         [](auto& b) {
             // B8 0B is a text length of 3000, a plausible positive number that still does not fit
             // into the slot.
             patch(projectFile(b, 3), 0, {0xB8, 0x0B});
         },
         "pump.vnk3", "runs past the end"},
        {"negative channel text",
         [](auto& b) {
             // 00 80 is -32768. Byte 2 is the next text length only as long as the text before it
             // is empty.
             patch(projectFile(b, 3), 2, {0x00, 0x80});
         },
         "pump.vnk3", "negative text length"},
        {"channel slot cut short", [](auto& b) { cut(projectFile(b, 3), 500); }, "pump.vnk3",
         "the file ends inside the slot"},
        {"channel file empty", [](auto& b) { cut(projectFile(b, 3), 0); }, "pump.vnk3", "never written"},
        {"negative band name",
         [](auto& b) {
             // The limits file begins with a text length too; here it is -2.
             patch(projectFile(b, 4), 0, {0xFE, 0xFF});
         },
         "pump.vnk4", "negative text length"},
        {"band name past the end",
         [](auto& b) {
             // The same field with 32767: positive, but longer than the file.
             patch(projectFile(b, 4), 0, {0xFF, 0x7F});
         },
         "pump.vnk4", "runs past the end"},
        {"limits cut short", [](auto& b) { cut(projectFile(b, 4), 1000); }, "pump.vnk4",
         "inside the limit table"},
    };
    // Read before the first case, while pump is still as created.
    const Files intact = projectBytes(pump);
    for (const auto& c : cases) {
        // Has to come before the damage, or the faults of earlier cases would add up and the wrong
        // one could be reported.
        restore(pump, intact);
        c.damage(pump);
        expectRefused(c.what, c.file, c.reason);
    }
}

// Values no configuration dialog accepts are damage too: the station would acquire nothing, store NaN
// or store every block.
TEST_F(DamagedProject, ImpossibleConfigurationValuesRefuseTheOpenNamingFileAndField) {
    // The limit table holds floats, so the NaN is made in that type.
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    // These files all decode, so the refusal comes from checking the values. Bad channel values
    // are expected under pump.vnk2 like the acquisition values, whereas channel text that cannot
    // be decoded names pump.vnk3. The pointer cases use 101 because the new project has 100
    // records: one past the end must already be refused.
    const DamageCase cases[] = {
        {"analysis frequency 1e300",
         [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AnalysisFreq = 1e300; }); }, "pump.vnk2",
         "AnalysisFreq is 1e+300, outside 10 .. 20000"},
        {"analysis frequency 1e20",
         [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AnalysisFreq = 1e20; }); }, "pump.vnk2",
         "AnalysisFreq is 1e+20"},
        {"analysis frequency 0.001",
         [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.AnalysisFreq = 0.001; }); }, "pump.vnk2",
         "AnalysisFreq is 0.001"},
        {"averages 32767", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.Averages = 32767; }); },
         "pump.vnk2", "Averages is 32767"},
        {"time change of 0 seconds", [](auto& b) { changeAcq(b, [](AcqConfig& a) { a.DeltaTime = 0; }); },
         "pump.vnk2", "DeltaTime is 0"},
        {"sensitivity NaN",
         [](auto& b) { changeChannels(b, [](ChannelConfig& c) { c.EuPerVolt[3] = NAN; }); }, "pump.vnk2",
         "EuPerVolt of channel 3 is nan"},
        {"channel type Q",
         [](auto& b) { changeChannels(b, [](ChannelConfig& c) { c.ChannelType[5] = "Q"; }); }, "pump.vnk2",
         "ChannelType of channel 5"},
        {"range turned over",
         [](auto& b) { changeChannels(b, [](ChannelConfig& c) { c.RangeMax[2] = -1; }); }, "pump.vnk2",
         "channel 2: Max -1 is not above Min 0"},
        {"channel count -3", [](auto& b) { changeHeader(b, [](ProjectHeader& h) { h.ChannelCount = -3; }); },
         "pump.vnk1", "ChannelCount -3"},
        {"channel count 1000",
         [](auto& b) { changeHeader(b, [](ProjectHeader& h) { h.ChannelCount = 1000; }); }, "pump.vnk1",
         "ChannelCount 1000"},
        {"history pointer 101 of 100",
         [](auto& b) { changeHeader(b, [](ProjectHeader& h) { h.FifoPointer = 101; }); }, "pump.vnk1",
         "history pointer 101 beyond the 100 records"},
        {"alarm pointer 101 of 100",
         [](auto& b) { changeHeader(b, [](ProjectHeader& h) { h.AlarmCount = 101; }); }, "pump.vnk1",
         "alarm log pointer 101 beyond the 100 records"},
        {"limit NaN",
         [nanF](auto& b) { changeLimits(b, [nanF](LimitsRecord& l) { l.table.limit(2, 1, Hi, 1) = nanF; }); },
         "pump.vnk4", "HI limit of channel 2, band 1, tach 1 is nan"},
        {"band edge NaN",
         [nanF](auto& b) {
             // cell turns channel 1, band 6, tach 1 into the index of the flat array; the message
             // must lead back to the same three numbers.
             changeLimits(b, [nanF](LimitsRecord& l) { l.table.BandHigh[LimitTable::cell(1, 6, 1)] = nanF; });
         },
         "pump.vnk4", "BandHigh of channel 1, band 6, tach 1"},
        {"band measure 99",
         [](auto& b) {
             // Uses the same cell as the band edge case, but an integer code outside the known
             // measures.
             changeLimits(b, [](LimitsRecord& l) { l.table.BandMeasure[LimitTable::cell(1, 6, 1)] = 99; });
         },
         "pump.vnk4", "BandMeasure of channel 1, band 6, tach 1 is 99"},
        {"relay model 99", [](auto& b) { changeLimits(b, [](LimitsRecord& l) { l.dio.RelayModel = 99; }); },
         "pump.vnk4", "RelayModel is 99"},
    };
    const Files intact = projectBytes(pump);
    for (const auto& c : cases) {
        restore(pump, intact);
        c.damage(pump);
        expectRefused(c.what, c.file, c.reason);
    }
}

// Here the header and the index file are each readable, and only comparing them shows the damage.
// The patched bytes are the little-endian double 45000.0 at the start of each slot.
TEST_F(DamagedProject, AHistoryPointerTheSlotsContradictRefusesTheOpen) {
    // Three records in slots 1 to 3 of the index: a time stamp marks a slot written.
    for (uint64_t slot = 0; slot < 3; ++slot)
        patch(projectFile(pump, 6), slot * HistoryIndex::kSlotSize, {0, 0, 0, 0, 0, 0xF9, 0xE5, 0x40});
    // Both directions are covered: a pointer that denies existing records, and one that names a
    // slot without a record.
    const DamageCase cases[] = {
        {"pointer 0 over records", [](auto& b) { patch(projectFile(b, 1), kFifoPointerAt, le32(0)); },
         "pump.vnk1", "FifoPointer 0 says the history is empty, but slot 1 of pump.vnk6 holds a record"},
        {"pointer at an empty slot", [](auto& b) { patch(projectFile(b, 1), kFifoPointerAt, le32(5)); },
         "pump.vnk1", "FifoPointer 5 names slot 5 of pump.vnk6, which holds no record"},
    };
    for (const auto& c : cases) {
        // No restore is needed between these cases, as both overwrite the same four bytes of the
        // header and the index must keep its records.
        c.damage(pump);
        expectRefused(c.what, c.file, c.reason);
    }
    // Pointing at slot 3, the last one written, makes the same files acceptable, which shows that
    // the pointer alone caused the refusals.
    patch(projectFile(pump, 1), kFifoPointerAt, le32(3));
    EXPECT_TRUE(project->OpenProject(pump, false)) << ::testing::PrintToString(messages.texts());
}

TEST_F(DamagedProject, APointerBeyondASizeReducedLaterStillOpens) {
    // The history had 120 records when record 101 was written; then the operator chose 100.
    writeAll(projectFile(pump, 6), Bytes(101 * HistoryIndex::kSlotSize, 0));
    // Slots count from 1, so offset 100 * kSlotSize is slot 101. The 100 slots before it are zero
    // and count as never written.
    patch(projectFile(pump, 6), 100 * HistoryIndex::kSlotSize,
          {0, 0, 0, 0, 0, 0xF9, 0xE5, 0x40}); // 45000.0, a record
    // The same pointer is refused when slot 101 holds no record; here the record proves that the
    // history once was longer.
    changeHeader(pump, [](ProjectHeader& h) { h.FifoPointer = 101; });
    EXPECT_TRUE(project->OpenProject(pump, false)) << ::testing::PrintToString(messages.texts());
    // An older project's alarm log is as long as its history.
    changeAcq(pump, [](AcqConfig& a) {
        // An alarm log of 30518 records has to be accepted, while 5000000 is refused as huge, so
        // the upper limit must lie between them.
        a.FifoRecords = 30518;
        a.AlarmLogRecords = 30518;
    });
    EXPECT_TRUE(project->OpenProject(pump, false)) << ::testing::PrintToString(messages.texts());
}

// A disk that refuses one of a new project's files part way: nothing of the project may stay, so a
// retry creates it rather than refusing it as existing.
TEST_F(DamagedProject, ANewProjectIsCreatedWholeOrNotAtAll) {
    // The numbers let the creation fail at different stages, so the clean-up has to cope with few
    // and with many files already written.
    for (int blocked : {4, 6, 11, 19}) {
        SCOPED_TRACE(blocked);
        const auto fresh = base("fresh" + std::to_string(blocked));
        // A directory in the file's place makes the open fail without needing a full disk or
        // changed permissions.
        std::filesystem::create_directory(projectFile(fresh, blocked)); // cannot be opened as a file
        const OpenResult result = project->OpenProject(fresh, true);
        EXPECT_FALSE(result);
        // Looks for regular files only, because the blocking directory carries one of these names
        // and is meant to stay.
        for (int k = 1; k <= 60; ++k)
            EXPECT_FALSE(std::filesystem::is_regular_file(projectFile(fresh, k))) << k << " left behind";
        // The clean-up may remove only what the attempt itself created.
        EXPECT_TRUE(std::filesystem::is_directory(projectFile(fresh, blocked))) << "what was there stays";
        std::filesystem::remove(projectFile(fresh, blocked));
        // With the obstacle gone, the same name must work. A leftover file would make this second
        // attempt fail as an existing project.
        EXPECT_TRUE(project->OpenProject(fresh, true));
        messages.entries.clear();
    }
}

// A shortened file may be refused or may still open, since some cuts lose nothing that is needed.
// Only the consequences are fixed: a refusal leaves pump's bytes and the open project alone.
TEST_F(DamagedProject, TruncationAtAnyPointNeverCrashesAndARefusalWritesNothing) {
    const Files intact = projectBytes(pump);
    for (int number : {1, 2, 3, 4}) {
        const auto file = projectFile(pump, number);
        // The header is cut at 1, 2, 3 and so on up to 40, then at 77, 114 and further in steps of
        // 37. The other files use steps of 37 from the start: 1, 38, 75.
        const auto size = std::filesystem::file_size(file);
        // Every length through the header's pointers and passwords, then a sample of the rest.
        for (uint64_t length = 1; length < size; length += number == 1 && length < 40 ? 1 : 37) {
            // Needed in each round, because a cut that was accepted opens pump, and an open
            // project may write to its files.
            restore(pump, intact);
            cut(file, length);
            // Includes the cut file, so a refusal that repaired or padded it would be noticed.
            const Files before = projectBytes(pump);
            if (!project->OpenProject(pump, false)) {
                EXPECT_EQ(projectBytes(pump), before) << file << " cut to " << length;
                EXPECT_EQ(st.gProjectBase, good);
            } else {
                // pump was accepted and is now the open project, so good is opened again before
                // the next refusal is checked against it.
                ASSERT_TRUE(project->OpenProject(good, false));
            }
        }
    }
}

// Like the truncation test it accepts either outcome, but the files keep their length and lose all
// meaning. Files 17 and 18 are included although damage there normally leads to defaults and not
// to a refusal.
TEST_F(DamagedProject, RandomBytesNeverCrashAndARefusalWritesNothing) {
    const Files intact = projectBytes(pump);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated from its file
    // and round number.
    std::mt19937 random(20240611);
    for (int number : {1, 2, 3, 4, 17, 18}) {
        const auto file = projectFile(pump, number);
        for (int round = 0; round < 8; ++round) {
            restore(pump, intact);
            // Keeps the original length, so the loader gets past checks of the size and has to
            // judge the content.
            Bytes bytes(std::filesystem::file_size(file));
            for (auto& b : bytes)
                b = static_cast<unsigned char>(random());
            writeAll(file, bytes);
            const Files before = projectBytes(pump);
            if (!project->OpenProject(pump, false))
                EXPECT_EQ(projectBytes(pump), before) << file << " round " << round;
            else
                ASSERT_TRUE(project->OpenProject(good, false));
        }
    }
}

TEST_F(DamagedProject, DamagedDisplayPreferencesGiveDefaultsInMemoryOnly) {
    // The version is a signed 16-bit number at the start of the file: 99 is unknown, and FF FF is
    // -1. The third case keeps the version but loses the end of the record.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"version 99",
         [](auto& f) {
             patch(f, 0, {99, 0});
         }},
        {"negative version",
         [](auto& f) {
             patch(f, 0, {0xFF, 0xFF});
         }},
        {"cut short", [](auto& f) { cut(f, 100); }},
    };
    const auto file = projectFile(pump, 18);
    const Bytes intact = readAll(file);
    for (const auto& [what, damage] : cases) {
        // Undoes the previous damage. Only this file needs it, as the other project files stay
        // valid.
        writeAll(file, intact);
        damage(file);
        // Read back before the open, to prove afterwards that the defaults were not stored over
        // the damaged file.
        const Bytes damaged = readAll(file);
        ASSERT_TRUE(project->OpenProject(pump, false)) << what;
        // The open succeeds, so this single message is the only sign to the operator that the
        // preferences were lost.
        ASSERT_EQ(messages.texts().size(), 1u) << what << ": " << ::testing::PrintToString(messages.texts());
        EXPECT_NE(messages.texts()[0].find(file.string()), std::string::npos) << what;
        EXPECT_EQ(st.displayPrefs, defaultDisplayPrefs()) << what;
        EXPECT_EQ(readAll(file), damaged) << what;
        messages.entries.clear();
    }
}

// Damages four slots of one file in four different ways. A bad slot must not spoil its neighbours,
// and all the faults are reported together in one message.
TEST_F(DamagedProject, DamagedPlotSetsGiveDefaultsInMemoryOnly) {
    const auto file = projectFile(pump, 17);
    PlotSet tooMany = defaultPlotSet(2);
    tooMany.WindowCount = 300;
    writePlotSet(file, 2, tooMany);
    PlotSet noNumber = defaultPlotSet(2);
    // NaN fails every ordinary comparison, so a version check written only as less than or greater
    // than would let it through.
    noNumber.Version = std::numeric_limits<float>::quiet_NaN();
    writePlotSet(file, 3, noNumber);
    PlotSet badKind = defaultPlotSet(2);
    badKind.PlotKind[4] = 99;
    writePlotSet(file, 4, badKind);
    // Slots are 1024 bytes long and slot k starts at (k - 1) * 1024. The cut at 4196 leaves slots
    // 1 to 4 whole and 100 bytes of slot 5. It comes after the writes, which could lengthen the
    // file again.
    cut(file, 4 * 1024 + 100); // slot 5 ends inside its record
    const Bytes damaged = readAll(file);

    ASSERT_TRUE(project->OpenProject(pump, false));
    ASSERT_EQ(messages.texts().size(), 1u) << ::testing::PrintToString(messages.texts());
    const std::string text = messages.texts()[0];
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    for (const char* slot : {"PSet 2: window count 300", "PSet 3: version", "PSet 4: plot kind 99", "PSet 5"})
        EXPECT_NE(text.find(slot), std::string::npos) << slot << " in " << text;
    // Slot 1 is intact and must not be blamed.
    EXPECT_EQ(text.find("PSet 1"), std::string::npos);
    // Slot k is element k - 1 of the list. Each damaged slot falls back to the default of set 1,
    // whatever its own number.
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(project->plotSets()[static_cast<std::size_t>(k - 1)], defaultPlotSet(1)) << k;
    EXPECT_EQ(readAll(file), damaged);
}

// At start-up there is no earlier project to keep, so a refusal must lead to the template instead
// of leaving the station without a project.
TEST_F(DamagedProject, DamagedBootProjectFallsBackToTheTemplate) {
    // good is the newest recent project.
    patch(projectFile(good, 1), kCurrentConfigAt, le32(-5));
    // Taken before the first project is closed, so neither closing it nor the failed start may
    // write to the damaged files.
    const Files before = projectBytes(good);
    // Ends the first project before a second one starts on the same folder, as a restart would.
    project.reset();
    messages.entries.clear();

    // A new Station, so nothing loaded by the first project can hide a failed load.
    Station again;
    Project second(again, folder, messages, view);
    // The damage costs the project but not the start: the call still succeeds, and the message
    // below names the file.
    ASSERT_TRUE(second.StartStation());
    EXPECT_EQ(again.gProjectBase, folder.templateBase());
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("good.vnk1"), std::string::npos);
    EXPECT_EQ(projectBytes(good), before);
}

// A new project takes its contents from the template, so damage there has to be found before the
// first file of the new project is created.
TEST_F(DamagedProject, DamagedTemplateStopsANewProjectBeforeAnythingIsWritten) {
    const auto templ = folder.templateBase();
    folder.ensureExists();
    // Builds a complete template out of pump's files by keeping only the extension: pump.vnk3
    // becomes VARNEK.vnk3.
    for (const auto& [name, bytes] : projectBytes(pump))
        writeAll(folder.path() / ("VARNEK" + name.substr(name.find('.'))), bytes);
    // Claims 3000 characters for the first channel text, the same damage that refuses an ordinary
    // project.
    patch(projectFile(templ, 3), 0, {0xB8, 0x0B});
    const Files templateBefore = projectBytes(templ);

    const OpenResult result = project->OpenProject(base("fresh"), true);
    EXPECT_FALSE(result);
    EXPECT_NE(result.problem.find("VARNEK.vnk3"), std::string::npos) << result.problem;
    // Not even an empty file may stay, or a later attempt would find the name taken.
    EXPECT_TRUE(projectBytes(base("fresh")).empty());
    EXPECT_EQ(projectBytes(templ), templateBefore);
    // The project that was open before the attempt is still the current one.
    EXPECT_EQ(st.gProjectBase, good);
}

// The station file differs from project files: it is renamed or copied aside, and the start goes
// on without it.
TEST_F(DamagedProject, DamagedStationFileIsKeptAsideAndTheStationStarts) {
    folder.ensureExists();
    const Bytes garbage = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x70, 'x'};
    writeAll(folder.stationIniFile(), garbage);
    project.reset();
    messages.entries.clear();

    Station again;
    Project second(again, folder, messages, view);
    ASSERT_TRUE(second.StartStation());
    // With the station file unreadable, the start ends at the template, although good is intact.
    EXPECT_EQ(again.gProjectBase, folder.templateBase());
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string text = messages.texts()[0];
    EXPECT_NE(text.find(folder.stationIniFile().string() + " is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find("varnek.ini.damaged"), std::string::npos) << text;
    // The copy must hold the damaged bytes exactly, so that nothing in it is lost to a later
    // rescue.
    EXPECT_EQ(readAll(folder.path() / "varnek.ini.damaged"), garbage);
}

} // namespace
} // namespace varnek
