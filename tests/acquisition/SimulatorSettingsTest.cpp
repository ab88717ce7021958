/*
 * Pins down how simulator.ini text becomes settings and how those settings pick a front end. The
 * first tests feed strings to parseSimulatorSettings and compare values, errors and warnings, down
 * to the exact wording; loadSimulatorSettings adds the file name and folder to that. The factory
 * tests then write ini files into a temporary folder and check which driver comes back and whether
 * it initialises. One rule runs through both halves: a single error discards the whole text in
 * favour of the defaults, while a warning leaves the rest in force.
 */
#include "acquisition/SimulatorSettings.h"

#include "acquisition/FrontEndFactory.h"
#include "model/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varnek {
namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    test::writeAll(file, std::vector<unsigned char>(text.begin(), text.end()));
}

// These defaults are what a refused or absent file falls back to, so other tests here rely on the
// 3000 RPM as well.
TEST(SimulatorSettingsTest, EmptyTextGivesAMildMachineAt3000Rpm) {
    const SettingsLoad load = parseSimulatorSettings("");
    EXPECT_TRUE(load.ok());
    EXPECT_TRUE(load.warnings.empty());
    const MachineSettings& m = load.settings.machine;
    EXPECT_EQ(m.speedRpm, 3000.0);
    EXPECT_EQ(m.profile, SpeedProfileKind::Steady);
    // The imbalance is only bounded, so its default can be tuned between 0 and 0.5 without
    // touching this test.
    EXPECT_GT(m.imbalance, 0.0);
    EXPECT_LT(m.imbalance, 0.5);
    EXPECT_TRUE(load.settings.replay.file.empty());
    EXPECT_TRUE(load.settings.replay.loop);
    EXPECT_FALSE(load.settings.faults.initFailure);
}

TEST(SimulatorSettingsTest, ReadsEverySection) {
    // The text also varies the syntax on purpose: both comment signs, a key without spaces around
    // '=', capitals in "Cycle" and "[Channel 3]", a quoted file name, and yes, no and on as
    // switches. Tidying it up would lose that coverage.
    const SettingsLoad load = parseSimulatorSettings(R"(# a run-up test rig
[machine]
speed_rpm = 1800
profile = Cycle
min_rpm = 100
max_rpm=3600
runup_seconds = 20
coastdown_seconds = 40.5
hold_seconds = 0
imbalance = 0.4
phase_deg = -20
critical_rpm = 2400
damping = 0.05
harmonics = 2:0.5:10, 0.5:0.1
bearing_order = 0
bearing_defect_hz = 162.5
bearing_level = 0.1
bearing_sidebands = 3
sideband_ratio = 0.25
noise = 0
orbit_ratio = 0.6
static_position = 0.25
static_drift = 0.1
static_period_seconds = 60
sound_db = 92
seed = 12345678901

; channel 3 is a loose probe
[Channel 3]
level = 0.9
phase_deg = 15
gap_volts = -11.5

[channel 5]
static_value = 250

[replay]
file = "recordings/run 1.wav"
volts_full_scale = 2.5
loop = no

[faults]
init_failure = yes
stall_after_blocks = 7
repeat_block_every = 4
implausible = on
implausible_after_blocks = 3
implausible_channels = 1, 4
)");
    ASSERT_TRUE(load.ok()) << load.errors.front();
    EXPECT_TRUE(load.warnings.empty());
    const SimulatorSettings& s = load.settings;
    EXPECT_EQ(s.machine.speedRpm, 1800.0);
    EXPECT_EQ(s.machine.profile, SpeedProfileKind::Cycle);
    EXPECT_EQ(s.machine.minRpm, 100.0);
    EXPECT_EQ(s.machine.maxRpm, 3600.0);
    EXPECT_EQ(s.machine.runupSeconds, 20.0);
    EXPECT_EQ(s.machine.coastdownSeconds, 40.5);
    EXPECT_EQ(s.machine.holdSeconds, 0.0);
    EXPECT_EQ(s.machine.imbalance, 0.4);
    EXPECT_EQ(s.machine.phaseDeg, -20.0);
    EXPECT_EQ(s.machine.criticalRpm, 2400.0);
    EXPECT_EQ(s.machine.damping, 0.05);
    // The second entry, 0.5:0.1, has no phase part, which reads as 0 degrees. Spaces after the
    // comma are skipped.
    EXPECT_EQ(s.machine.harmonics, (std::vector<Harmonic>{{2.0, 0.5, 10.0}, {0.5, 0.1, 0.0}}));
    EXPECT_EQ(s.machine.bearingOrder, 0.0);
    EXPECT_EQ(s.machine.bearingDefectHz, 162.5);
    EXPECT_EQ(s.machine.bearingLevel, 0.1);
    EXPECT_EQ(s.machine.bearingSidebands, 3);
    EXPECT_EQ(s.machine.sidebandRatio, 0.25);
    EXPECT_EQ(s.machine.noise, 0.0);
    EXPECT_EQ(s.machine.orbitRatio, 0.6);
    EXPECT_EQ(s.machine.staticPosition, 0.25);
    EXPECT_EQ(s.machine.staticDrift, 0.1);
    EXPECT_EQ(s.machine.staticPeriodSeconds, 60.0);
    EXPECT_EQ(s.machine.soundDb, 92.0);
    // This seed is larger than 4294967295, so it would not survive being stored or parsed in 32
    // bits.
    EXPECT_EQ(s.machine.seed, 12345678901u);

    // Only channels with a section of their own get an entry. The count of 2 also shows that
    // "[Channel 3]" and "[channel 5]" are both recognised despite the different capitals.
    ASSERT_EQ(s.channels.size(), 2u);
    const ChannelOverride& probe = s.channels.at(3);
    EXPECT_EQ(probe.level, 0.9);
    EXPECT_EQ(probe.phaseDeg, 15.0);
    EXPECT_EQ(probe.gapVolts, -11.5);
    // A key left out of a channel section stays empty instead of becoming 0, so a missing override
    // can be told from one that sets zero.
    EXPECT_FALSE(probe.noise.has_value());
    EXPECT_EQ(s.channels.at(5).staticValue, 250.0);

    // The quotes are removed and the space inside the name is kept. The path stays relative
    // because text alone has no folder; loadSimulatorSettings is where it is joined to one.
    EXPECT_EQ(s.replay.file, std::filesystem::path("recordings/run 1.wav"));
    EXPECT_EQ(s.replay.voltsFullScale, 2.5);
    EXPECT_FALSE(s.replay.loop);

    EXPECT_TRUE(s.faults.initFailure);
    EXPECT_EQ(s.faults.stallAfterBlocks, 7);
    EXPECT_EQ(s.faults.repeatBlockEvery, 4);
    EXPECT_TRUE(s.faults.implausible);
    EXPECT_EQ(s.faults.implausibleAfterBlocks, 3);
    EXPECT_EQ(s.faults.implausibleChannels, (std::vector<int>{1, 4}));
}

TEST(SimulatorSettingsTest, BadLinesAreErrorsNamingTheLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"[machine]\nspeed_rpm = fast\n", "simulator.ini line 2: speed_rpm: 'fast' is not a number"},
        {"[machine]\n\nspeed_rpm 3000\n",
         "simulator.ini line 3: expected \"key = value\", a [section] or a comment"},
        {"speed_rpm = 3000\n", "simulator.ini line 1: \"speed_rpm\" is outside any section"},
        {"[machine]\nnoise = -0.1\n", "simulator.ini line 2: noise: must not be negative"},
        {"[machine]\nrunup_seconds = 0\n", "simulator.ini line 2: runup_seconds: must be greater than 0"},
        {"[machine]\nprofile = sideways\n",
         "simulator.ini line 2: profile: 'sideways' is not one of steady, runup, coastdown, cycle"},
        {"[machine]\nharmonics = 2:0.3, 3\n",
         "simulator.ini line 2: harmonics: '3' is not order:ratio or order:ratio:phase"},
        {"[machine]\nbearing_sidebands = 2.5\n",
         "simulator.ini line 2: bearing_sidebands: '2.5' is not a whole number"},
        {"[machine]\nspeed_rpm = 3000 rpm\n", "simulator.ini line 2: speed_rpm: '3000 rpm' is not a number"},
        {"[channel 9]\nlevel = 1\n", "simulator.ini line 1: [channel 9]: channel must be 1 to 8"},
        {"[machine\n", "simulator.ini line 1: a section line must end with ']'"},
        {"[faults]\nrepeat_block_every = 1\n",
         "simulator.ini line 2: repeat_block_every: must be 0 (off) or at least 2"},
        {"[faults]\ninit_failure = maybe\n", "simulator.ini line 2: init_failure: 'maybe' is not yes or no"},
        {"[faults]\nimplausible_channels = 1, 12\n",
         "simulator.ini line 2: implausible_channels: channel must be 1 to 8"},
        {"[replay]\nfile =\n", "simulator.ini line 2: file: no file name given"},
        {"[replay]\nloop = once\n", "simulator.ini line 2: loop: 'once' is not yes or no"},
        {"[machine]\nprofile = runup\nmin_rpm = 4000\n",
         "simulator.ini: min_rpm (4000) must be below max_rpm (3600) for the runup profile"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const SettingsLoad load = parseSimulatorSettings(k.text);
        // Stops the test before front() could be called on an empty list. It also catches
        // follow-on errors, such as a second message for the level key under the refused [channel
        // 9].
        ASSERT_EQ(load.errors.size(), 1u);
        EXPECT_EQ(load.errors.front(), k.error);
    }
}

TEST(SimulatorSettingsTest, TextWithAnErrorIsNotUsedAtAll) {
    const SettingsLoad load = parseSimulatorSettings("[machine]\nspeed_rpm = 1200\nimbalance = lots\n");
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.settings.machine.speedRpm, 3000.0);
}

// "ratio = nonsense" gives no message of its own, because keys of an unknown section are not
// examined. The second [machine] continues the first, so speed_rpm counts as repeated across the
// two and 1600 replaces 1500. Warnings come in line order.
TEST(SimulatorSettingsTest, UnknownKeysAndSectionsAreReportedNotFatal) {
    const SettingsLoad load = parseSimulatorSettings("[machine]\nsped_rpm = 1200\nspeed_rpm = 1500\n"
                                                     "[gearbox]\nteeth = 31\nratio = nonsense\n"
                                                     "[machine]\nspeed_rpm = 1600\n");
    EXPECT_TRUE(load.ok());
    EXPECT_EQ(load.settings.machine.speedRpm, 1600.0);
    EXPECT_EQ(load.warnings,
              (std::vector<std::string>{
                  "simulator.ini line 2: unknown key \"sped_rpm\" in [machine] (ignored)",
                  "simulator.ini line 4: unknown section [gearbox] (its keys are ignored)",
                  "simulator.ini line 8: speed_rpm given again in [machine]; the later value is used",
              }));
}

TEST(SimulatorSettingsTest, LoadingAFile) {
    test::TempDir dir;
    // No file: the default machine, without a word.
    const SettingsLoad missing = loadSimulatorSettings(dir / "simulator.ini");
    EXPECT_TRUE(missing.ok());
    EXPECT_TRUE(missing.warnings.empty());

    writeText(dir / "rig.ini", "[replay]\nfile = take1.wav\n[machine]\nnoise = x\n");
    const SettingsLoad bad = loadSimulatorSettings(dir / "rig.ini");
    ASSERT_EQ(bad.errors.size(), 1u);
    // The message takes its prefix from the name of the file loaded, where text parsed without a
    // file is reported as simulator.ini.
    EXPECT_EQ(bad.errors.front(), "rig.ini line 4: noise: 'x' is not a number");

    writeText(dir / "rig.ini", "[replay]\nfile = take1.wav\n");
    // A relative recording is looked up beside the ini file, not in the working directory. The
    // path starting with a slash below is kept as written.
    EXPECT_EQ(loadSimulatorSettings(dir / "rig.ini").settings.replay.file, dir / "take1.wav");
    writeText(dir / "rig.ini", "[replay]\nfile = /data/take1.wav\n");
    EXPECT_EQ(loadSimulatorSettings(dir / "rig.ini").settings.replay.file,
              std::filesystem::path("/data/take1.wav"));
}

// --- choosing the front end ----------------------------------------------------------------------------

ConfigSet smallConfig() {
    // The factories receive this function itself, not its result, so the driver can ask for the
    // configuration when it needs it. Everything not set here keeps its default.
    ConfigSet set;
    set.acq.BlockSize = 256;
    set.acq.AnalysisFreq = 1000.0;
    return set;
}

TEST(FrontEndFactoryTest, WithoutSettingsTheSimulatorRuns) {
    test::TempDir dir;
    ManualClock clock;
    const FrontEnd front = createFrontEnd(dir / kSimulatorSettingsFile, clock, smallConfig, true);
    ASSERT_TRUE(front.driver);
    // The simulator pointer refers to the same object that driver holds. The typed pointers tell
    // which kind was chosen, and the one for replay stays null here.
    EXPECT_EQ(front.driver.get(), front.simulator);
    EXPECT_EQ(front.replay, nullptr);
    EXPECT_TRUE(front.errors.empty());
    EXPECT_EQ(front.driver->Init32_8ch(), 0);
}

TEST(FrontEndFactoryTest, ReplaySectionChoosesTheFileReplay) {
    test::TempDir dir;
    ManualClock clock;
    // The recording does not exist, and the unknown [odd] section adds one warning. Neither
    // prevents the replay from being created; the absent file only shows up when Init32_8ch fails.
    writeText(dir / kSimulatorSettingsFile, "[replay]\nfile = missing.flac\nvolts_full_scale = 5\n[odd]\n");
    const FrontEnd front = createFrontEnd(dir / kSimulatorSettingsFile, clock, smallConfig, false);
    ASSERT_NE(front.replay, nullptr);
    EXPECT_EQ(front.driver.get(), front.replay);
    EXPECT_EQ(front.replay->file(), dir / "missing.flac");
    EXPECT_EQ(front.warnings.size(), 1u);
    EXPECT_NE(front.driver->Init32_8ch(), 0);
    EXPECT_NE(front.errorText().find("missing.flac"), std::string::npos);
}

TEST(FrontEndFactoryTest, FaultsFromTheFileReachTheDriver) {
    test::TempDir dir;
    ManualClock clock;
    writeText(dir / kSimulatorSettingsFile, "[faults]\ninit_failure = yes\n");
    const FrontEnd front = createFrontEnd(dir / kSimulatorSettingsFile, clock, smallConfig, true);
    EXPECT_NE(front.driver->Init32_8ch(), 0);
    EXPECT_FALSE(front.errorText().empty());
}

TEST(FrontEndFactoryTest, RefusedSettingsRunTheDefaultMachineAndSayWhy) {
    test::TempDir dir;
    ManualClock clock;
    writeText(dir / kSimulatorSettingsFile, "[faults]\ninit_failure = yes\n[machine]\nprofile = ?\n");
    const FrontEnd front = createFrontEnd(dir / kSimulatorSettingsFile, clock, smallConfig, true);
    ASSERT_EQ(front.errors.size(), 1u);
    EXPECT_NE(front.errors.front().find("line 4"), std::string::npos);
    ASSERT_NE(front.simulator, nullptr);
    EXPECT_EQ(front.driver->Init32_8ch(), 0);
}

TEST(FrontEndFactoryTest, StationSettingsChooseTheFrontEnd) {
    test::TempDir dir;
    ManualClock clock;
    // Each row is a pair of ini files, where an empty string means that file is absent. The second
    // row shows that "driver = simulator" still ends in a replay when simulator.ini names a
    // recording. The last two show that a request which cannot be met is refused instead of
    // quietly running the simulator.
    const struct {
        std::string settings;  // settings.ini
        std::string simulator; // simulator.ini
        std::string chosen;    // simulator, replay, live or refused
        std::string failure;   // the refused front end's initialisation failure
    } cases[] = {
        {"", "", "simulator", ""},
        {"[frontend]\ndriver = simulator\n", "[replay]\nfile = take.wav\n", "replay", ""},
        {"[frontend]\ndriver = replay\n", "[replay]\nfile = take.wav\n", "replay", ""},
        {"[frontend]\ndriver = alsa\ndevice = hw:9\n", "", "live", ""},
        {"[frontend]\ndriver = replay\n", "", "refused",
         "The replay cannot start: settings.ini [frontend] driver = replay, but " +
             (dir / kSimulatorSettingsFile).string() + " names no [replay] file"},
        {"[frontend]\ndriver = alsa\nrate = fast\n", "", "refused",
         "The front end settings were refused: settings.ini [frontend] rate: 'fast' is not a sample rate in "
         "Hz "
         "(or 0 for auto)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings + " / " + c.simulator);
        // All rows share one folder, so files from the previous row must go first; otherwise an
        // empty string would pick up old settings.
        std::filesystem::remove(dir / "settings.ini");
        std::filesystem::remove(dir / kSimulatorSettingsFile);
        if (!c.settings.empty())
            writeText(dir / "settings.ini", c.settings);
        if (!c.simulator.empty())
            writeText(dir / kSimulatorSettingsFile, c.simulator);
        FrontEnd front = createStationFrontEnd(dir.path(), clock, smallConfig, true);
        // A refused front end still has a driver, so callers can initialise it and learn the
        // reason in the usual way.
        ASSERT_TRUE(front.driver);
        // Refused is recognised by all three typed pointers being null.
        const std::string chosen = front.simulator ? "simulator"
                                   : front.replay  ? "replay"
                                   : front.live    ? "live"
                                                   : "refused";
        EXPECT_EQ(chosen, c.chosen);
        if (chosen == "refused") {
            EXPECT_NE(front.driver->Init32_8ch(), 0);
            // Compared in full, so rewording either message, or the path inside the replay one,
            // means changing the table too.
            EXPECT_EQ(front.errorText(), c.failure);
            EXPECT_FALSE(front.errors.empty());
        }
        // Only the device name handed over is checked. The test does not initialise the live
        // driver, so no such sound device has to exist.
        if (front.live) {
            EXPECT_EQ(front.live->settings().device, "hw:9");
        }
    }
}

} // namespace
} // namespace varnek
