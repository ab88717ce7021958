// Runs the built varnek-station executable the way an operator or a service manager would.

#include "model/Numbering.h"
#include "storage/HeaderFile.h"
#include "storage/HistoryFifo.h"
#include "storage/Project.h"
#include "support/EventLoop.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnek {
namespace {

// The build passes in the path of varnek-cli, and the station is expected beside it. If the two
// were built into different directories, SetUp would stop every test here.
std::filesystem::path stationPath() {
    return std::filesystem::path(VARNEK_CLI_PATH).parent_path() / "varnek-station";
}

// The initial values describe a program that never ran. run returns them unchanged when the start
// fails, and -1 matches none of the statuses these tests expect.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

// Runs the station as a child process and judges it by its exit status, its two output streams and
// the files it leaves. Each test has its own station folder, handed over with --home, so projects,
// settings and remembered switches do not carry over between tests.
class StationCliTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite creates a QProcess.
    static void SetUpTestSuite() { test::ensureApplication(); }

    // A failed assertion here also keeps the test body from running, so a station that was not
    // built is reported once and clearly.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(stationPath()))
            << "build varnek-station first: " << stationPath();
    }

    // The arguments reach the program one by one and without a shell, so paths need no quoting
    // here.
    static QStringList arguments(const std::vector<std::string>& args) {
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        return list;
    }

    // Reading empties the process's buffers, so output can be collected once. exitCode means
    // something only if the process ended normally, which crashed tells.
    static RunResult collect(QProcess& process, bool finished) {
        RunResult r;
        r.finished = finished;
        r.exitCode = process.exitCode();
        r.crashed = process.exitStatus() == QProcess::CrashExit;
        r.out = process.readAllStandardOutput().toStdString();
        r.err = process.readAllStandardError().toStdString();
        return r;
    }

    // Starts the station, waits for it to end and returns what it said. Starting may take 10 s and
    // the run timeoutMs. homeEnv sets HOME for the child alone, which matters only to tests that
    // capture through the sound system.
    static RunResult run(const QStringList& args, int timeoutMs = 120000,
                         const std::optional<std::filesystem::path>& homeEnv = std::nullopt) {
        QProcess process;
        if (homeEnv) {
            // The sound system reads the test's .asoundrc from HOME.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", QString::fromStdString(homeEnv->string()));
            process.setProcessEnvironment(env);
        }
        process.start(QString::fromStdString(stationPath().string()), args);
        // The empty result has finished = false, so the callers' first assertion catches it.
        if (!process.waitForStarted(10000))
            return {};
        const bool finished = process.waitForFinished(timeoutMs);
        // A station that hangs must not outlive its test; finished stays false in the result.
        if (!finished)
            process.kill();
        return collect(process, finished);
    }

    /// The header of the template project in the test's station folder.
    ProjectHeader storedHeader() const {
        // Reads the header from disk and not through a Project, so it shows what the ended station
        // really left there. The path is the base name without an extension.
        HeaderFile file;
        file.open(home.path() / "VARNEK");
        return file.read();
    }

    static void writeText(const std::filesystem::path& file, const std::string& text) {
        test::writeAll(file, std::vector<unsigned char>(text.begin(), text.end()));
    }

    test::TempDir home;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(StationCliTest, FastRunOfHundredBlocksOnTheTemplateProject) {
    // No project is named, so the station works on the template project, which appears in the
    // empty folder during this run.
    const RunResult r =
        run(arguments({"--home", home.path().string(), "--acquire", "--blocks", "100", "--fast"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

    const std::filesystem::path templateBase = home.path() / "VARNEK";
    EXPECT_TRUE(std::filesystem::exists(templateBase.string() + ".vnk1"));
    EXPECT_TRUE(contains(r.out, "Project " + templateBase.string() + "\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Initializing the Analyzer\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Setting the Analysis Frequency: ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Setting the Blocksize: ")) << r.out;
    // The line end in front demands a line that begins with the word; "blocks" in the closing
    // message would otherwise come close to matching.
    EXPECT_TRUE(contains(r.out, "\nblock ")) << r.out;
    EXPECT_TRUE(contains(r.out, " RPM")) << r.out;
    EXPECT_TRUE(contains(r.out, "  ch ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Acquisition off after 100 blocks.\n")) << r.out;
}

TEST_F(StationCliTest, ProjectThatCannotBeOpenedExitsWithStatusTwo) {
    const std::string missing = (home.path() / "NoSuchProject").string();
    const RunResult r = run(arguments({"--home", home.path().string(), "--project", missing, "--acquire"}));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(contains(r.err, "Could not open specified file.\n" + missing + ".vnk1")) << r.err;
    EXPECT_TRUE(contains(r.err, "cannot open project " + missing)) << r.err;
    // A failed attempt to open must not leave behind a new project of that name.
    EXPECT_FALSE(std::filesystem::exists(missing + ".vnk1"));
}

TEST_F(StationCliTest, BadArgumentsExitWithStatusTwoAndSayWhy) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--blocks", "0"}, "--blocks needs a whole number of at least 1"},
        {{"--blocks", "ten"}, "--blocks needs a whole number of at least 1"},
        {{"--project"}, "--project needs a value."},
        {{"--fast=yes"}, "--fast takes no value."},
        {{"--snapshot-every", "0"}, "--snapshot-every needs a whole number of at least 1"},
        {{"--snapshot-every"}, "--snapshot-every needs a value."},
        {{"--limit-check=1"}, "--limit-check takes no value."},
        {{"--continuous=on"}, "--continuous takes no value."},
        {{"--frobnicate"}, "Unknown argument \"--frobnicate\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A refusal involves no acquisition, so 10 s replaces the usual two minutes.
        const RunResult r = run(arguments(c.args), 10000);
        // This ends the whole test and not just the round; the trace above names the case that was
        // running.
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    const RunResult help = run(arguments({"--help"}), 10000);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "Usage: varnek-station")) << help.out;
    // The storage options must be listed in the help too.
    for (const char* option : {"--limit-check", "--continuous", "--snapshot-every N"})
        EXPECT_TRUE(contains(help.out, option)) << option;
}

TEST_F(StationCliTest, StorageOptionsNeedAcquisition) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--continuous"}, {"--snapshot-every", "5"}}) {
        // Only the folder is added and --acquire is left out, which is the one thing missing from
        // these command lines.
        std::vector<std::string> all{"--home", home.path().string()};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = run(arguments(all), 30000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 2);
        // front() is the option without its value, as the message names it.
        EXPECT_TRUE(contains(r.err, args.front() + " needs acquisition switched on (add --acquire)."))
            << r.err;
    }
}

TEST_F(StationCliTest, ContinuousStorageStoresOnePeriodOfBlocks) {
    // The template project: 10 s at 2000 Hz and 2048 samples is a period of 25 blocks, so 26 are stored;
    // the steady machine raises no other trigger once they are stored.
    const RunResult r = run(
        arguments({"--home", home.path().string(), "--acquire", "--fast", "--blocks", "40", "--continuous"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Continuous storage on.\n")) << r.out;
    // A block lasts 2048 / 5120 = 0.4 s, so 10 s take 25 blocks. With 40 blocks the run goes well
    // past the 26 stored, and a storage that did not stop would show in the count.
    EXPECT_TRUE(contains(r.out, "Acquisition off after 40 blocks.\nStored 26 records, logged 0 alarms.\n"))
        << r.out;
    // The count printed at the end must agree with the header on disk.
    EXPECT_EQ(storedHeader().FifoPointer, 26);
}

TEST_F(StationCliTest, SnapshotsStoreEveryNthBlock) {
    // Block 1 is stored for its change of speed against nothing stored yet; then blocks 10, 20 and 30.
    const RunResult r = run(arguments(
        {"--home", home.path().string(), "--acquire", "--fast", "--blocks", "35", "--snapshot-every", "10"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Stored 4 records, logged 0 alarms.\n")) << r.out;
    // Counts the same four records in the file: block 1 and the three multiples of 10 up to 35.
    EXPECT_EQ(storedHeader().FifoPointer, 4);
}

TEST_F(StationCliTest, LimitCheckLogsAnAlarmWhenARunUpCrossesHi) {
    {
        // A HI limit on channel 1's overall, which grows with the square of the speed.
        Station st;
        test::RecordingMessages messages;
        // Prepares the project from inside the test. The block around it ends, and the project is
        // closed, before the station opens the same files.
        Project project(st, StationFolder(home.path()), messages);
        ASSERT_TRUE(project.StartStation());
        st.limits.table.limit(1, 1, Hi, 1) = 0.2f;
        // The limit is changed in memory first; without this call the station would not find it in
        // the project.
        project.SaveLimits();
        project.close();
    }
    // The run-up takes 8 s, or 20 blocks of 0.4 s, so the 30 blocks below cover it completely up
    // to 3600 RPM.
    writeText(home.path() / "simulator.ini",
              "[machine]\nprofile = runup\nmin_rpm = 300\nmax_rpm = 3600\nrunup_seconds = 8\n"
              "speed_rpm = 3600\n");
    const RunResult r = run(arguments(
        {"--home", home.path().string(), "--acquire", "--fast", "--blocks", "30", "--limit-check"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Limit checking on.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "\nalarm HI  ")) << r.out;
    EXPECT_TRUE(contains(r.out, "  ch 1 Acceleration 1  Overall  tach 1  ")) << r.out;
    // Exactly one alarm for the run, although the limit is checked on every block.
    EXPECT_TRUE(contains(r.out, ", logged 1 alarm.\n")) << r.out;
    // The run-up's velocity climbs through the severity zones to D; each change is said.
    EXPECT_TRUE(contains(r.out, "\nSeverity: ch 1 zone ")) << r.out;
    EXPECT_TRUE(contains(r.out, " -> D (")) << r.out;
    const ProjectHeader header = storedHeader();
    EXPECT_EQ(header.AlarmCount, 1);
    EXPECT_GE(header.FifoPointer, 2) << "the alarm's block and the speed changes are stored";

    // The switch is remembered: the next run checks limits without being told.
    const RunResult again =
        run(arguments({"--home", home.path().string(), "--acquire", "--fast", "--blocks", "2"}));
    // The second run was not given --limit-check, so the message can only come from the stored
    // switch.
    EXPECT_TRUE(contains(again.out, "Limit checking on.\n")) << again.out;
}

// --- sound-file replay -----------------------------------------------------------------------------

TEST_F(StationCliTest, AReplayFileThatIsNoSoundFileIsNamedWithTheReasonAndExitsWithStatusTwo) {
    writeText(home.path() / "take.csv", "time,ch1\n0,0.1\n0.0002,0.2\n");
    // The file is named without a folder and is looked up in the station folder, as the full path
    // in the warning below shows.
    writeText(home.path() / "simulator.ini", "[replay]\nfile = take.csv\n");
    const RunResult r =
        run(arguments({"--home", home.path().string(), "--acquire", "--fast", "--blocks", "5"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    const std::string file = (home.path() / "take.csv").string();
    EXPECT_TRUE(contains(r.err, "warning: Cannot open the replay file \"" + file + "\": ")) << r.err;
    EXPECT_TRUE(contains(r.err, "Format not recognised")) << "the sound-file library's reason: " << r.err;
    // The specific reason must stand alone, without a general message about initialization after
    // it.
    EXPECT_FALSE(contains(r.err, "Unable to Initialize")) << r.err;
}

/// A tone of 0.9 of full scale at 80 Hz, at the template's 5120 samples a second.
float replayTone(int, int i) {
    // Both the channel and the scaling are left out, so every channel carries the same tone and
    // the volts come from the ini file. One period is 5120 / 80 = 64 samples, which puts 32 whole
    // periods into a block.
    return static_cast<float>(0.9 * std::sin(2.0 * 3.14159265358979 * 80.0 * i / 5120.0));
}

TEST_F(StationCliTest, AMisScaledReplayNamesItsClippingAndImplausibleChannelsOnceAndExitsWithStatusOne) {
    // 90 V peaks on inputs of 20 V full scale: the accelerometers read 141 g on a range of 2 g.
    test::writeWavFile(home.path() / "take.wav", 3, 5120, 8 * 2048, replayTone);
    // Full scale is taken as 100 V, so the 0.9 of the tone becomes 90 V, and 90 / 20 is the factor
    // of 4.5 in the warning.
    writeText(home.path() / "simulator.ini", "[replay]\nfile = take.wav\nvolts_full_scale = 100\n");
    const RunResult r =
        run(arguments({"--home", home.path().string(), "--acquire", "--fast", "--blocks", "6"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    // Status 1 differs from the 2 of a refused start: the run went through, but it has nothing to
    // show for it.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // Counts in the error output, because finding a warning once would not prove that it was not
    // repeated for each of the six blocks.
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (auto at = r.err.find(part); at != std::string::npos; at = r.err.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("warning: Input 1 clips: the replay file \"" + (home.path() / "take.wav").string() +
                    "\" reaches 90 V there, 4.5 times its full scale of 20 V"),
              1u)
        << r.err;
    EXPECT_EQ(count("warning: Implausible values, more than 10 times the range: channel 1 ("), 1u) << r.err;
    EXPECT_TRUE(contains(r.err,
                         "varnek-station: nothing was stored: every block to be stored held implausible "
                         "values.\n"))
        << r.err;
    EXPECT_TRUE(contains(r.out, "Stored 0 records")) << r.out;
}

TEST_F(StationCliTest, AReplayPlayedOnceEndsTheRunAndExitsWithStatusZero) {
    // Five full blocks and 7 samples. The rest does not make a sixth block, so the run must report
    // 5.
    test::writeWavFile(home.path() / "take.wav", 1, 5120, 5 * 2048 + 7, replayTone);
    // Without loop = no nothing would end this run, as the command line sets no number of blocks.
    // At 1 V full scale the tone stays at 0.9 V and raises no clipping warning.
    writeText(home.path() / "simulator.ini", "[replay]\nfile = take.wav\nloop = no\nvolts_full_scale = 1\n");
    const RunResult r = run(arguments({"--home", home.path().string(), "--acquire", "--fast"}));
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, "has been played once (5 blocks); acquisition is switched off.")) << r.err;
    EXPECT_TRUE(contains(r.out, "\nblock 1 ")) << "a fast run starts at block 1: " << r.out;
    EXPECT_TRUE(contains(r.out, "Acquisition off after 5 blocks.\n")) << r.out;
}

TEST_F(StationCliTest, SigtermDuringAPacedRunStopsCleanly) {
    // run() returns only when the program has ended, so this test drives a process of its own to
    // send the signal in the middle of the run.
    QProcess process;
    process.start(QString::fromStdString(stationPath().string()),
                  arguments({"--home", home.path().string(), "--acquire"}));
    ASSERT_TRUE(process.waitForStarted(10000));
    std::string out;
    // Wait for the first processed block, so the signal arrives while blocks are being paced.
    for (int waited = 0; waited < 60000 && !contains(out, "\nblock "); waited += 100) {
        // Returns early when output arrives. The loop therefore counts up to 600 rounds, and 60 s
        // is the longest it can wait and not a fixed time.
        process.waitForReadyRead(100);
        // Reading empties the buffer, and the searched text may be split over two reads, so the
        // pieces are joined.
        out += process.readAllStandardOutput().toStdString();
        // A station that ended by itself would otherwise use up the remaining rounds and hide its
        // error output.
        ASSERT_NE(process.state(), QProcess::NotRunning)
            << out << process.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(contains(out, "\nblock ")) << out;

    process.terminate(); // SIGTERM
    const bool finished = process.waitForFinished(30000);
    if (!finished)
        process.kill();
    RunResult r = collect(process, finished);
    // collect sees only what came after the loop; the earlier output is put back in front so that
    // the checks see the whole run.
    r.out = out + r.out;
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // SIGTERM is signal 15, and terminate() sends it on this platform.
    EXPECT_TRUE(contains(r.out, "Stop requested (signal 15).\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Acquisition off after ")) << r.out;
}

// --- live capture from the sound system's file plugin ------------------------------------------------------

/// A station whose front end is the capture device "vibin": a raw stream of 8 channels of S32_LE played by
/// the sound system's file plugin, defined in the .asoundrc of HOME (the station folder here).
class LiveStationCliTest : public StationCliTest {
protected:
    static constexpr int kBlock = 2048; // the template project: 2048 samples at 5120 per second
    // Must equal voltsFullScale in the settings that useDevice writes, or the expected values
    // would be scaled differently from the stored ones.
    static constexpr double kVoltsFullScale = 10.0;

    /// Channels 1..7: distinct steps well inside full scale; channel 8: one -5 V tach pulse per
    /// revolution at 1500 RPM (the template's tach triggers at -1 V falling).
    static int32_t streamValue(int c, int64_t i) {
        // c counts from 0, so 7 is channel 8. A revolution is 5120 * 60 / 1500 = 204.8 samples;
        // fmod keeps the fraction, so the pulses do not drift from 1500 RPM. Each lasts about 5
        // samples at half of the 2^31 full scale, which is -5 V of 10 V.
        if (c == 7)
            return std::fmod(static_cast<double>(i), 5120.0 * 60.0 / 1500.0) < 5.0 ? -(1 << 30) : 0;
        // The steps run from -1000 to 999, and times 2^19 they reach about a quarter of full
        // scale, 2.44 V, without overflowing 32 bits. Neighbouring samples differ and the pattern
        // repeats after 2000 samples, not after a block of 2048, so a lost or repeated sample or
        // block shows up.
        return static_cast<int32_t>(((i * 7 + c * 13) % 2000) - 1000) * (1 << 19);
    }
    static float streamVolts(int c, int64_t i) {
        // The test compares with ==, so the rounding matters: the sample is scaled in double,
        // narrowed to float and only then multiplied by the full scale in float. Another order
        // could change the last bit.
        return static_cast<float>(streamValue(c, i) * (1.0 / 2147483648.0)) *
               static_cast<float>(kVoltsFullScale);
    }

    void SetUp() override {
        StationCliTest::SetUp();
        {
            // The inner block closes the file, so the complete stream is on disk before any
            // station reads it.
            std::ofstream out(home.path() / "stream.raw", std::ios::binary);
            // Six blocks are written, more than the four the capture test reads. The samples are
            // interleaved, all eight channels of one frame before the next, and go out in the
            // machine's byte order, which must be little-endian to match the stream.
            for (int64_t i = 0; i < 6 * kBlock; ++i)
                for (int c = 0; c < 8; ++c) {
                    const int32_t v = streamValue(c, i);
                    out.write(reinterpret_cast<const char*>(&v), sizeof v);
                }
        }
        // The plugin's slave is the null device and its infile supplies the captured samples. The
        // station finds this definition only if the test passes the folder as HOME too.
        std::ofstream rc(home.path() / ".asoundrc");
        rc << "pcm.vibin { type file slave.pcm \"null\" file \"/dev/null\" infile \""
           << (home.path() / "stream.raw").string() << "\" format \"raw\" }\n";
    }

    // The station reads these settings when it starts, so call this before run.
    void useDevice(const std::string& device) {
        writeText(home.path() / "settings.ini",
                  "[frontend]\ndriver = alsa\ndevice = " + device + "\nvoltsFullScale = 10\n");
    }

    /// Every project file of the template project, byte for byte.
    std::map<std::string, std::string> projectBytes() const {
        // The map is sorted by file name, so two snapshots compare equal whatever order the
        // directory is listed in. Only files starting with "VARNEK.vnk" count; settings.ini
        // changes between the snapshots and must stay out.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().filename().string().rfind("VARNEK.vnk", 0) == 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().filename().string()] =
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return files;
    }
};

TEST_F(LiveStationCliTest, StoredRecordsAreTheStreamInOrderAndTheTachReadsItsSpeed) {
    useDevice("vibin");
    // A snapshot of every block makes records 1 to 4 the first four blocks without a gap. Besides
    // --home, the folder is passed as HOME for the sound system's definition.
    const RunResult r = run(
        arguments({"--home", home.path().string(), "--acquire", "--blocks", "4", "--snapshot-every", "1"}),
        120000, home.path());
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Stored 4 records")) << r.out;

    Station st;
    test::RecordingMessages messages;
    // Opened only after the station has ended, so the records are read from the files it left.
    Project project(st, StationFolder(home.path()), messages);
    ASSERT_TRUE(project.StartStation());
    // Fatal because the loop below reads four records.
    ASSERT_EQ(st.header.FifoPointer, 4);
    // Stored samples are in engineering units, so the stream's volts need channel 1's factor
    // before they can be compared.
    const float euPerVolt = static_cast<float>(st.gConfig.chan.EuPerVolt[1]);
    for (int32_t record = 1; record <= 4; ++record) {
        const HistoryIndex index = project.history().ReadIndex(record);
        EXPECT_EQ(index.BlockNumber, record) << "the first block processed is block 1, none is skipped";
        if (record > 1) { // the tach counts from the pulses of the block before
            // The pulse spacing of 204.8 samples amounts to 1500 RPM. Speed[0] belongs to the tach
            // on channel 8.
            EXPECT_NEAR(index.Speed[0], 1500.0, 1.0) << "record " << record;
        }
        const std::vector<float> time = project.history().ReadTimeData(index);
        // 2048 samples of 8 channels are 16384 values. Channel 1 fills the first 2048 of them,
        // which is why the loop below indexes with i alone.
        ASSERT_EQ(time.size(), static_cast<std::size_t>(kBlock) * 8);
        for (int i = 0; i < kBlock; ++i) {
            // Counts through the whole stream: sample 0 of record 2 is frame 2048. A gap between
            // two blocks would shift all later samples and fail.
            const int64_t frame = static_cast<int64_t>(record - 1) * kBlock + i;
            // Fatal so that a shifted stream reports its first wrong sample and not thousands of
            // them.
            ASSERT_EQ(time[i], streamVolts(0, frame) * euPerVolt) << "record " << record << " sample " << i;
        }
    }
}

TEST_F(LiveStationCliTest, MissingDeviceExitsWithStatusTwoNamingItAndChangesNoProjectByte) {
    {
        // Opening the station here creates the template project, so there are files that the
        // failing run could change. It is closed again before the snapshot is taken.
        Station st;
        test::RecordingMessages messages;
        Project project(st, StationFolder(home.path()), messages);
        ASSERT_TRUE(project.StartStation());
        project.close();
    }
    const auto before = projectBytes();
    // Two empty snapshots would be equal and prove nothing.
    ASSERT_FALSE(before.empty());
    useDevice("nosuch");
    const RunResult r =
        run(arguments({"--home", home.path().string(), "--acquire", "--blocks", "4"}), 120000, home.path());
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    // The sound system's own reason follows the device name, so the operator sees which name is
    // wrong.
    EXPECT_TRUE(contains(r.err, "ALSA device 'nosuch' cannot be opened: No such file or directory")) << r.err;
    EXPECT_FALSE(contains(r.err + r.out, "Unable to Initialize")) << r.err;
    // Compares names and contents, so a file that was added, removed or altered by the failed
    // start would be noticed.
    EXPECT_EQ(projectBytes(), before);
}

} // namespace
} // namespace varnek
