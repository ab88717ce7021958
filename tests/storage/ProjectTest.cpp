/*
 * Exercises project handling from station start to the exit rules, against real files on disk.
 * Most tests drive one Project that fills the station st and reports through messages and view,
 * then read the files back separately, so that memory and disk are both checked. A typical test
 * creates a project, alters one of its files directly, opens it again and checks what was repaired
 * and whether the repair was written back. Files are addressed by number below a project base
 * path. The last tests call free functions that need no project.
 */
#include "storage/Project.h"

#include "ProjectTestSupport.h"
#include "model/ConfigDerivation.h"
#include "model/Version.h"
#include "storage/BinaryFile.h"
#include "storage/ConfigSlots.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/LimitsFile.h"
#include "storage/PasswordDigest.h"
#include "storage/PlotSetFile.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::ProjectFixture;
using test::readAll;
using test::writeAll;

class StationStart : public ProjectFixture {};

TEST_F(StationStart, FirstStartInAnEmptyFolderCreatesTheTemplateProject) {
    ASSERT_TRUE(project->StartStation());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().front();
    // The default key file binds F1 and F2 the way the README says.
    const FunctionKeyTable& keys = project->functionKeys();
    EXPECT_EQ(keys[1].action, FunctionKeyAction::Help);
    EXPECT_EQ(keys[2].action, FunctionKeyAction::Acquisition);
    EXPECT_EQ(keys[3].action, FunctionKeyAction::LimitCheck);
    EXPECT_EQ(keys[4].action, FunctionKeyAction::Snapshot);

    const auto templ = folder.templateBase();
    EXPECT_EQ(st.gProjectBase, templ);
    ASSERT_TRUE(std::filesystem::exists(dir / "station" / "VARNEK.vnk1"));
    const ProjectHeader header = readHeader(templ);
    EXPECT_EQ(header.CurrentConfig, 1);
    EXPECT_EQ(header.ChannelCount, 8);
    EXPECT_EQ(header.FifoPointer, 0);
    EXPECT_EQ(header.AlarmCount, 0);
    // The template configuration must be both in slot 1 on disk and in memory; either one alone
    // would hide a missing write or a missing load.
    EXPECT_EQ(readConfigSlot(templ, 1), templateConfigSet());
    EXPECT_EQ(st.gConfig, templateConfigSet());

    // Empty history and alarm log.
    EXPECT_EQ(st.gNewestRec, 0);
    EXPECT_FALSE(st.gFifoWrapped);
    EXPECT_FALSE(st.gAlarmLogWrapped);
    // The other project files are written with their defaults.
    for (int k : {4, 17, 18})
        EXPECT_GT(std::filesystem::file_size(projectFile(templ, k)), 0u) << k;
    // No manager password yet: the dialog is shown.
    EXPECT_EQ(view.passwordDialogs, 1);
    EXPECT_EQ(view.caption, captionText(templ));
    EXPECT_EQ(captionText(), "Varnek v.4.5.0      ");

    // The template is the newest recent project, in memory, on the menu and in varnek.ini.
    EXPECT_EQ(view.recent, std::vector<std::string>{templ.string()});
    EXPECT_EQ(loadStationIni(folder.stationIniFile()).ini.RecentProjects[0], templ.string());
}

TEST_F(StationStart, SecondStartOpensTheTemplateAgainWithoutRewritingItsConfiguration) {
    ASSERT_TRUE(project->StartStation());
    st.gConfig.acq.BlockSize = 4096;
    // Storing moves on to slot 2 and leaves slot 1 with the original template values.
    project->StoreConfigSet();
    // With the first Project gone and a fresh Station below, the changed block size can only come
    // from disk.
    project.reset();

    Station again;
    Project second(again, folder, messages, view);
    ASSERT_TRUE(second.StartStation());
    // A start that created the template anew would show slot 1 here.
    EXPECT_EQ(again.header.CurrentConfig, 2);
    EXPECT_EQ(again.gConfig.acq.BlockSize, 4096);
}

TEST_F(StationStart, OpensTheNewestRecentProject) {
    const auto pump = create("pump");
    // Created last, so it heads the recent list and is the project the next start opens. The
    // template is not in the list because StartStation has not run yet.
    const auto fan = create("fan");
    project.reset();

    Station again;
    Project second(again, folder, messages, view);
    ASSERT_TRUE(second.StartStation());
    EXPECT_EQ(again.gProjectBase, fan);
    EXPECT_EQ(view.recent, (std::vector<std::string>{fan.string(), pump.string()}));
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(StationStart, MissingBootProjectFallsBackToTheTemplate) {
    folder.ensureExists();
    StationIni ini;
    // Not even the folder of this path exists, so the start has to cope with a missing directory
    // as well as a missing file.
    ini.RecentProjects[0] = (dir / "gone" / "pump").string();
    saveStationIni(folder.stationIniFile(), ini);

    ASSERT_TRUE(project->StartStation());
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0],
              "Boot Project " + (dir / "gone" / "pump").string() + " Not Found.\r\nUsing template.");
    EXPECT_EQ(st.gProjectBase, folder.templateBase());
    // The project that was not found is kept and only moves to second place behind the template,
    // so it can still be chosen once it is reachable again.
    EXPECT_EQ(st.stationIni.RecentProjects[1], (dir / "gone" / "pump").string());
}

TEST_F(StationStart, RestoresSwitchesAndReadsFunctionKeys) {
    folder.ensureExists();
    StationIni ini;
    ini.AcqWasOn = true;
    ini.LimitCheckWasOn = true;
    saveStationIni(folder.stationIniFile(), ini);
    // The F13 line stands between two valid ones and must not end the reading: F02 after it still
    // has to take effect. The project is named with its extension here, but the table holds the
    // base path without it.
    const std::string keys = "F10 ACQ\r\nF13 ACQ\r\nF02 " + (dir / "pump").string() + ".vnk1\r\n";
    writeAll(folder.functionKeyFile(), std::vector<unsigned char>(keys.begin(), keys.end()));

    ASSERT_TRUE(project->StartStation());
    // The two switches come back differently: limit checking is on at once, while acquisition only
    // gets its timer started.
    EXPECT_TRUE(view.acquisitionTimer);
    EXPECT_TRUE(st.gLimitCheckOn);
    EXPECT_FALSE(st.gRelaysOn);
    EXPECT_FALSE(st.gAcqOn); // the start timer switches it on later
    EXPECT_EQ(project->functionKeys()[10].action, FunctionKeyAction::Acquisition);
    EXPECT_EQ(project->functionKeys()[2].action, FunctionKeyAction::OpenProject);
    EXPECT_EQ(project->functionKeys()[2].projectBase, (dir / "pump").string());
}

TEST_F(StationStart, UnreadableFunctionKeyFileIsReported) {
    folder.ensureExists();
    // A directory under the file's name exists but cannot be read as a file. This gives EISDIR
    // even when the tests run as root, where removed permissions would not cause an error.
    std::filesystem::create_directory(folder.functionKeyFile());
    // The unreadable key file costs one message; the start itself still succeeds.
    ASSERT_TRUE(project->StartStation());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Error Reading Varnekfkeys.ini   " + std::to_string(EISDIR)});
}

class ProjectFiles : public ProjectFixture {};

TEST_F(ProjectFiles, NewProjectTakesTheTemplateConfigurationAndEmptyPointers) {
    ASSERT_TRUE(project->StartStation());
    st.gConfig.acq.BlockSize = 4096;
    st.gConfig.chan.ChannelName[3] = "Gearbox";
    project->StoreConfigSet();
    st.header.SerialNumber = "SN-77";
    // A pointer into the template's own history, which must not reach the new project: it has no
    // records yet.
    st.header.FifoPointer = 12;
    project->SaveHeader();

    const auto pump = create("pump");
    EXPECT_EQ(st.gProjectBase, pump);
    EXPECT_EQ(st.gConfig.acq.BlockSize, 4096);
    EXPECT_EQ(st.gConfig.chan.ChannelName[3], "Gearbox");
    const ProjectHeader header = readHeader(pump);
    // Storing moved the template to slot 2, and the new project must point at that same slot to
    // find the 4096 block size and the channel name.
    EXPECT_EQ(header.CurrentConfig, 2);
    EXPECT_EQ(header.FifoPointer, 0);
    EXPECT_EQ(header.AlarmCount, 0);
    EXPECT_EQ(view.serialNumber, "SN-77");
    EXPECT_EQ(st.CurrentIndex.SerialNumber, "SN-77");
    EXPECT_EQ(readAll(projectFile(pump, 3)), readAll(projectFile(folder.templateBase(), 3)));
}

TEST_F(ProjectFiles, ProjectFromBelowVersion3_8IsUpgradedAndWrittenBack) {
    const auto old = create("old");
    ConfigSet set = templateConfigSet();
    set.acq.VersionMajor = 3;
    set.acq.VersionMinorRev = 5000;
    // 120 together with the minutes unit has to come out as 2, the same span counted in minutes
    // instead of seconds.
    set.acq.DeltaTime = 120.0f;
    set.acq.DeltaTimeUnits = 1; // Min
    set.acq.RpmRangeApplies = 0;
    set.chan.ChannelType[7] = "U";
    // Channels 7 and 1 start with the opposite of the expected flags, so the test shows that the
    // upgrade clears one and sets the other rather than leaving both alone.
    set.chan.OverallChangeOn[7] = true;
    set.chan.OverallChangeOn[1] = false;
    set.chan.OffsetEU[8] = 2.5f;
    // The pulse count moves from the legacy field to PulsesPerRev, 0 becoming 4, and the legacy
    // field is then cleared so that the value has one home.
    set.chan.LegacyPulses[8] = 4;
    set.chan.PulsesPerRev[8] = 0.0f;
    writeConfigSlot(old, 1, set);

    ASSERT_TRUE(project->OpenProject(old, false));
    const AcqConfig& acq = st.gConfig.acq;
    EXPECT_FLOAT_EQ(acq.DeltaTime, 2.0f);
    EXPECT_EQ(acq.RpmRangeApplies, 3);
    EXPECT_EQ(acq.VersionMajor, kVersionMajor);
    EXPECT_EQ(acq.VersionMinorRev, kVersionMinorRev);
    EXPECT_FALSE(st.gConfig.chan.OverallChangeOn[7]);
    EXPECT_TRUE(st.gConfig.chan.OverallChangeOn[1]);
    EXPECT_FLOAT_EQ(st.gConfig.chan.OffsetEU[8], 0.0f);
    EXPECT_FLOAT_EQ(st.gConfig.chan.PulsesPerRev[8], 4.0f);
    EXPECT_EQ(st.gConfig.chan.LegacyPulses[8], 0);
    // The upgraded set replaces the old one in slot 1, where it was read from, so the next load
    // finds the current version there.
    EXPECT_EQ(readConfigSlot(old, 1), st.gConfig);
}

TEST_F(ProjectFiles, CurrentConfigurationIsNotRewrittenWhenNothingChanged) {
    const auto pump = create("pump");
    // The time stamp catches a rewrite with identical content, which the byte comparison alone
    // would miss.
    const auto before = std::filesystem::last_write_time(projectFile(pump, 2));
    const auto bytes = readAll(projectFile(pump, 2));
    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(readAll(projectFile(pump, 2)), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(projectFile(pump, 2)), before);
}

TEST_F(ProjectFiles, StoredConfigurationsGoToTheNextSlotAndWrapAfterTheLast) {
    const auto pump = create("pump");
    ASSERT_EQ(st.header.CurrentConfig, 1);
    st.gConfig.acq.ConfigSlots = 100;
    project->StoreConfigSet();
    EXPECT_EQ(st.header.CurrentConfig, 2);
    // The current index follows the header, so that the next record names the configuration it was
    // measured with.
    EXPECT_EQ(st.CurrentIndex.ConfigSlot, 2);

    // 100 is the last slot, so the next store must go to 1 and not to 101. The old content of slot
    // 1 is overwritten.
    st.header.CurrentConfig = 100;
    st.gConfig.acq.AnalysisFreq = 5000.0;
    project->StoreConfigSet();
    EXPECT_EQ(st.header.CurrentConfig, 1);
    EXPECT_EQ(readHeader(pump).CurrentConfig, 1);
    EXPECT_EQ(readConfigSlot(pump, 1).acq.AnalysisFreq, 5000.0);

    // No slot count yet: the history length is the slot count.
    st.gConfig.acq.ConfigSlots = 0;
    // With the slot count at 0 the store takes 3 from the history length. The pointer already
    // stands at 3, the last slot, and so wraps to 1.
    st.gConfig.acq.FifoRecords = 3;
    st.header.CurrentConfig = 3;
    project->StoreConfigSet();
    EXPECT_EQ(st.gConfig.acq.ConfigSlots, 3);
    EXPECT_EQ(st.header.CurrentConfig, 1);
}

TEST_F(ProjectFiles, ConfigurationTooLongForItsSlotLeavesThePointer) {
    const auto pump = create("pump");
    // One channel name of 1200 characters is enough to make the stored set longer than a slot.
    st.gConfig.chan.ChannelName[1] = std::string(1200, 'n');
    // The length has to be checked before the pointer moves; otherwise the header would name a
    // slot that was never written.
    EXPECT_THROW(project->StoreConfigSet(), std::length_error);
    EXPECT_EQ(st.header.CurrentConfig, 1);
    EXPECT_EQ(readHeader(pump).CurrentConfig, 1);
}

// One row of the repair table: damage alters valid default preferences before they are written,
// and check looks at the preferences after the project is opened again.
struct PrefsCase {
    const char* name;
    std::function<void(DisplayPrefs&)> damage;
    std::function<void(const DisplayPrefs&)> check;
};

// PlotSettings holds 32-bit words of mixed meaning: entries 6 and 7 are floats stored by bit
// pattern, entry 8 is a plain integer. The bit cast keeps the exact bits, where a numeric
// conversion would change them.
float single(const DisplayPrefs& p, int i) {
    return std::bit_cast<float>(p.PlotSettings[static_cast<std::size_t>(i)]);
}
void setSingle(DisplayPrefs& p, int i, float v) {
    p.PlotSettings[static_cast<std::size_t>(i)] = std::bit_cast<uint32_t>(v);
}

TEST_F(ProjectFiles, DisplayPreferenceRepairs) {
    // The rows pair limits with values just outside them: 200 stays but 201 becomes 60, and 75
    // stays but 76 becomes 45. NaN has its own row because it compares false with both bounds, so
    // a test for too small or too large would let it through.
    const PrefsCase cases[] = {
        {"option 3", [](DisplayPrefs& p) { p.DisplayOption = 3; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.DisplayOption, 0); }},
        {"option -1", [](DisplayPrefs& p) { p.DisplayOption = -1; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.DisplayOption, 0); }},
        {"option 2", [](DisplayPrefs& p) { p.DisplayOption = 2; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.DisplayOption, 2); }},
        {"rate 0", [](DisplayPrefs& p) { p.PlotSettings[8] = 0; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.PlotSettings[8], 60u); }},
        {"rate 201", [](DisplayPrefs& p) { p.PlotSettings[8] = 201; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.PlotSettings[8], 60u); }},
        {"rate 200", [](DisplayPrefs& p) { p.PlotSettings[8] = 200; },
         [](const DisplayPrefs& p) { EXPECT_EQ(p.PlotSettings[8], 200u); }},
        {"angle x 76", [](DisplayPrefs& p) { setSingle(p, 6, 76.0f); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 6), 45.0f); }},
        {"angle x NaN", [](DisplayPrefs& p) { setSingle(p, 6, std::nanf("")); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 6), 45.0f); }},
        {"angle x 75", [](DisplayPrefs& p) { setSingle(p, 6, 75.0f); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 6), 75.0f); }},
        {"angle y 61", [](DisplayPrefs& p) { setSingle(p, 7, 61.0f); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 7), 45.0f); }},
        {"angle y -1", [](DisplayPrefs& p) { setSingle(p, 7, -1.0f); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 7), 45.0f); }},
        {"angle y 0", [](DisplayPrefs& p) { setSingle(p, 7, 0.0f); },
         [](const DisplayPrefs& p) { EXPECT_EQ(single(p, 7), 0.0f); }},
    };
    const auto pump = create("pump");
    const auto file = projectFile(pump, 18);
    for (const auto& c : cases) {
        // Each case starts from fresh defaults, so that one row's damage does not carry over to
        // the next.
        DisplayPrefs prefs = defaultDisplayPrefs();
        prefs.MachineName = "Kept";
        c.damage(prefs);
        writeDisplayPrefs(file, prefs);
        // Taken after the damaged record is written, so the later comparison shows that opening
        // did not store the repaired value.
        const auto bytes = readAll(file);
        ASSERT_TRUE(project->OpenProject(pump, false)) << c.name;
        c.check(st.displayPrefs);
        // Other fields survive a repair. The file pads the name with spaces to 20 characters, 4
        // letters and 16 spaces here, and the padding is kept on reading.
        EXPECT_EQ(st.displayPrefs.MachineName, "Kept                ") << c.name;
        EXPECT_EQ(readAll(file), bytes) << c.name << ": repairs stay in memory";
    }
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProjectFiles, DisplayPreferencesOfAnOlderVersionAreRebuiltAndWritten) {
    const auto pump = create("pump");
    DisplayPrefs prefs = defaultDisplayPrefs();
    prefs.MachineName = "Lost";
    writeDisplayPrefs(projectFile(pump, 18), prefs);
    auto bytes = readAll(projectFile(pump, 18));
    // Patched in the file itself. The record is otherwise valid, so only the version can cause the
    // rebuild.
    bytes[0] = 3; // VersionMajor 3
    writeAll(projectFile(pump, 18), bytes);

    ASSERT_TRUE(project->OpenProject(pump, false));
    // Unlike a single bad value, an old version discards the whole record, including the machine
    // name set above.
    EXPECT_EQ(st.displayPrefs, defaultDisplayPrefs());
    DisplayPrefs written = readDisplayPrefs(projectFile(pump, 18)).prefs;
    EXPECT_EQ(written.MachineName, "Machine Name        ");
    // The padding from the file is taken off so that the remaining fields can be compared with the
    // unpadded defaults in one step.
    written.MachineName = "Machine Name";
    EXPECT_EQ(written, defaultDisplayPrefs());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProjectFiles, NewDisplayPreferencesTakeTheLegacyValues) {
    const auto pump = create("pump");
    // Legacy values are used only when the preferences file has to be created, so the one made by
    // create must go first.
    std::filesystem::remove(projectFile(pump, 18));
    ProjectHeader header = readHeader(pump);
    // The legacy values come from two places: the trend minutes from the project header, the alarm
    // record counts and the machine name from the configuration.
    header.LegacyTrendMinutes = 30;
    writeHeader(pump, header);
    ConfigSet set = readConfigSlot(pump, 1);
    set.acq.LegacyPreAlarm = 7;
    set.acq.LegacyPostAlarm = 3;
    const std::string name = "Boiler Feed Pump";
    // The legacy field is a fixed array, so only the 16 letters are copied in and the rest keeps
    // its earlier content. The name must come out without that remainder.
    std::copy(name.begin(), name.end(), set.acq.LegacyMachineName.begin());
    writeConfigSlot(pump, 1, set);

    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(st.displayPrefs.TrendMinutes, 30);
    EXPECT_EQ(st.displayPrefs.PreAlarmRecords, 7);
    EXPECT_EQ(st.displayPrefs.PostAlarmRecords, 3);
    EXPECT_EQ(st.displayPrefs.MachineName, name);
    // Values that were taken over are zeroed in the header and the configuration, which leaves the
    // preferences file as their only source.
    EXPECT_EQ(readHeader(pump).LegacyTrendMinutes, 0);
    EXPECT_EQ(st.gConfig.acq.LegacyPreAlarm, 0);
    // 16 letters and 4 spaces fill the 20 characters of the stored name.
    EXPECT_EQ(readDisplayPrefs(projectFile(pump, 18)).prefs.MachineName, name + "    ");

    // Without legacy values: the defaults.
    const DisplayPrefs plain = defaultDisplayPrefs(LegacyDisplayValues{1000, 0, 0, {}});
    // None of the given 1000, 0 and 0 is taken over; the results are the defaults 2, 9 and 5.
    EXPECT_EQ(plain.TrendMinutes, 2);
    EXPECT_EQ(plain.MachineName, "Machine Name");
    EXPECT_EQ(plain.PreAlarmRecords, 9);
    EXPECT_EQ(plain.PostAlarmRecords, 5);
    EXPECT_EQ(plain.AlarmColor[0], static_cast<int32_t>(0x80000018u));
    EXPECT_EQ(plain.TraceColor[0], 0x00C000);
    EXPECT_EQ(single(plain, 6), 45.0f);
    EXPECT_EQ(plain.PlotSettings[8], 60u);
}

TEST_F(ProjectFiles, RelaySettingsWithoutAStampAreResetAndOutOfRangeValuesCleared) {
    const auto pump = create("pump");
    // A new limits file gets the reset relay settings too.
    EXPECT_EQ(st.limits.dio.ComPort, 1);
    EXPECT_EQ(st.limits.dio.VersionStamp, kDioVersionStamp);

    // Starting from the loaded record keeps its valid version stamp, so the changes below count as
    // settings of a current program.
    LimitsRecord limits = st.limits;
    limits.dio.ComPort = 7;
    limits.dio.PulseSeconds[2] = 9.0f;
    limits.dio.DioEnabled[0] = true;
    limits.dio.AlarmMap[1] = "12341234";
    limits.dio.IsInput = {2, 1, -1, 0};
    limits.dio.InputAction = {6, 5, -1, 3};
    writeLimits(projectFile(pump, 4), limits); // stamped: kept, but the ranges are checked
    ASSERT_TRUE(project->OpenProject(pump, false));
    // With a valid stamp the settings are not reset: the port keeps its 7 although two arrays are
    // corrected.
    EXPECT_EQ(st.limits.dio.ComPort, 7);
    EXPECT_EQ(st.limits.dio.IsInput, (std::array<int16_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(st.limits.dio.InputAction, (std::array<int16_t, 4>{0, 5, 0, 3}));
    // Corrected limits are written back, unlike repaired display preferences, which stay in
    // memory.
    EXPECT_EQ(readLimits(projectFile(pump, 4)).limits, st.limits);

    // Written by a program without relay settings: the stamp reads below 4.
    auto bytes = readAll(projectFile(pump, 4));
    // Cutting the file after the limit table removes the relay part along with its stamp and
    // leaves the table complete.
    bytes.resize(st.limits.table.storedSize());
    writeAll(projectFile(pump, 4), bytes);
    ASSERT_TRUE(project->OpenProject(pump, false));
    const DioConfig& dio = st.limits.dio;
    EXPECT_EQ(dio.VersionStamp, kDioVersionStamp);
    EXPECT_EQ(dio.ComPort, 1);
    EXPECT_EQ(dio.RelayModel, 0);
    for (int k = 0; k < kDioChannels; ++k) {
        EXPECT_FALSE(dio.DioEnabled[k]);
        EXPECT_FALSE(dio.NormallyClosed[k]);
        EXPECT_EQ(dio.PulseSeconds[k], 1.0f);
        EXPECT_EQ(dio.AlarmMap[k], "        ");
        EXPECT_EQ(dio.IsInput[k], 0);
        EXPECT_EQ(dio.InputAction[k], 0);
    }
    // The reset settings are stored with the current stamp, so the next load does not reset them
    // again.
    EXPECT_EQ(readLimits(projectFile(pump, 4)).limits.dio, dio);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProjectFiles, LimitsGetDefaultBandsWhenCreated) {
    create("pump");
    // The template has a tach: order bands.
    EXPECT_TRUE(st.limits.table.BandDefined[LimitTable::cell(1, 5, 1)]);
    EXPECT_FLOAT_EQ(st.limits.table.BandLow[LimitTable::cell(1, 5, 1)], 0.4f);
    EXPECT_EQ(st.limits.table.BandUnits[LimitTable::cell(1, 5, 1)], 0);
}

TEST_F(ProjectFiles, PlotSetsDefaultWhenNewAndReplaceOnlyOldSlots) {
    const auto pump = create("pump");
    const auto file = projectFile(pump, 17);
    // Plot sets are numbered from 1 in the file but from 0 in the array in memory, hence the k - 1
    // below.
    for (int k = 1; k <= kPlotSets; ++k) {
        EXPECT_EQ(readPlotSet(file, k), defaultPlotSet(1)) << k;
        EXPECT_EQ(project->plotSets()[static_cast<std::size_t>(k - 1)], defaultPlotSet(1));
    }
    // The argument is the channel of the first trace; new project files use channel 1 in each
    // slot.
    const PlotSet def = defaultPlotSet(5);
    EXPECT_FLOAT_EQ(def.Version, kPlotSetVersion);
    EXPECT_EQ(def.WindowCount, 1);
    EXPECT_EQ(def.PlotKind[0], 3);
    EXPECT_EQ(def.traceChannel(0, 0), 5);
    EXPECT_EQ(def.traceChannel(0, 1), 0);
    EXPECT_EQ(def.ScaleMode[0], 1);
    EXPECT_EQ(def.WinWidth[0], 8000);
    EXPECT_EQ(def.WinHeight[0], 6000);
    EXPECT_EQ(def.StripBands[0], 1);
    EXPECT_EQ(def.StripBands[1], 0);
    // Slots start 1024 bytes apart and the last one ends with its content, without padding: 4 *
    // 1024 + 598 = 4694 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 4 * 1024 + 598u);

    PlotSet saved = defaultPlotSet(2);
    saved.WindowCount = 3;
    saved.PlotKind = {1, 2, 7, 0, 0, 0, 0, 0};
    // The two versions bracket the limit: 42.1 still counts as old and is replaced, 42.2 is kept.
    PlotSet atLimit = saved;
    atLimit.Version = 42.1f;
    PlotSet justAbove = saved;
    justAbove.Version = 42.2f;
    writePlotSet(file, 2, atLimit);
    writePlotSet(file, 3, saved);
    writePlotSet(file, 4, justAbove);

    ASSERT_TRUE(project->OpenProject(pump, false));
    // Index 1 is slot 2, the old one. Its replacement is written to the file as well, while the
    // slots beside it keep what was saved.
    EXPECT_EQ(project->plotSets()[1], defaultPlotSet(1));
    EXPECT_EQ(readPlotSet(file, 2), defaultPlotSet(1));
    EXPECT_EQ(project->plotSets()[2], saved);
    EXPECT_EQ(readPlotSet(file, 3), saved);
    EXPECT_EQ(project->plotSets()[3], justAbove);

    // Saving one set updates the file and the copy in memory together, with no need to open the
    // project again.
    project->SavePlotSet(5, saved);
    EXPECT_EQ(readPlotSet(file, 5), saved);
    EXPECT_EQ(project->plotSets()[4], saved);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProjectFiles, ClearPasswordsOfAnOlderProjectAreStoredAsDigests) {
    const auto pump = create("pump");
    ProjectHeader header = readHeader(pump);
    // Both passwords are written as clear text, in mixed case, to show that the conversion keeps
    // them usable in any case.
    header.Password2 = "Op";
    header.Password3 = "Boss";
    header.SecurityLevel = 9;
    header.ChannelCount = 0;
    writeHeader(pump, header);
    // Creating the project may already have shown the dialog, so the count restarts before the
    // load under test.
    view.passwordDialogs = 0;

    ASSERT_TRUE(project->OpenProject(pump, false));
    const ProjectHeader stored = readHeader(pump);
    EXPECT_TRUE(isDigest(stored.Password2));
    EXPECT_TRUE(isDigest(stored.Password3));
    EXPECT_TRUE(verifyPassword(stored.Password3, "boss"));
    EXPECT_TRUE(verifyPassword(stored.Password2, "OP"));
    EXPECT_EQ(stored.Password1, "");
    // Password3 is set, so no dialog appears. An empty Password1 stays empty and is not turned
    // into a digest of nothing.
    EXPECT_EQ(view.passwordDialogs, 0);
    // The level 9 is brought down to 3, and header, station and view must agree on it. A channel
    // count of 0 becomes 8 in the same load.
    EXPECT_EQ(stored.SecurityLevel, 3);
    EXPECT_EQ(st.gSecurityLevel, 3);
    EXPECT_EQ(view.selectedLevel, 3);
    EXPECT_EQ(stored.ChannelCount, 8);

    // Digests stay as they are on the next load.
    ASSERT_TRUE(project->OpenProject(pump, false));
    // Hashing again would use a new salt and change the text, so equality proves that the digest
    // was left alone.
    EXPECT_EQ(readHeader(pump).Password3, stored.Password3);
}

TEST_F(ProjectFiles, EmptyManagerPasswordClearsTheOtherAndAsksForOne) {
    const auto pump = create("pump");
    ProjectHeader header = readHeader(pump);
    // A perfectly valid digest, so it is cleared only because the manager password in Password3 is
    // empty.
    header.Password2 = makeDigest("OP", kMinDigestIterations);
    header.Password3 = "";
    writeHeader(pump, header);
    view.passwordDialogs = 0;
    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(view.passwordDialogs, 1);
    // The cleared password must reach the disk too, or it would be back on the next load.
    EXPECT_EQ(readHeader(pump).Password2, "");
}

TEST_F(ProjectFiles, MachinePictureNeedsAnExistingJpgOrBmp) {
    writeAll(dir / "Pump.JPG", {1, 2, 3});
    writeAll(dir / "pump.png", {1, 2, 3});
    // Trailing spaces from a padded header field are dropped, and the extension may be in upper
    // case.
    EXPECT_EQ(machinePicture((dir / "Pump.JPG").string() + "      "), dir / "Pump.JPG");
    // Characters up to code 40 other than spaces are dropped.
    EXPECT_EQ(machinePicture("\t" + (dir / "Pump.JPG").string() + "\r\n"), dir / "Pump.JPG");
    // The file exists, so it is the extension that rules it out; the next line has a good
    // extension but no file.
    EXPECT_EQ(machinePicture((dir / "pump.png").string()), std::nullopt);
    EXPECT_EQ(machinePicture((dir / "missing.bmp").string()), std::nullopt);
    // A field of nothing but spaces counts as no picture.
    EXPECT_EQ(machinePicture(std::string(255, ' ')), std::nullopt);

    const auto pump = create("pump");
    st.header.PictureFile = (dir / "Pump.JPG").string();
    project->SaveHeader();
    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(view.picture, dir / "Pump.JPG");
}

TEST_F(ProjectFiles, EraseHistoryEmptiesTheHistoryAndRemovesTheDataFiles) {
    const auto pump = create("pump");
    for (int k : {6, 7, 9, 11, 20})
        writeAll(projectFile(pump, k), std::vector<unsigned char>(300, 0x5A));
    {
        // The block closes the file before the erase; it holds three records of 64 bytes, matching
        // the alarm count set below.
        BinaryFile alarms(projectFile(pump, 19));
        alarms.write(0, std::vector<uint8_t>(64 * 3, 0x41));
    }
    // The pointers are saved before the erase, so the zeros read back afterwards must have been
    // written by it.
    st.header.FifoPointer = 5;
    st.header.AlarmCount = 3;
    project->SaveHeader();
    writeAll(projectFile(pump, 21), {7});

    project->EraseHistory();
    const ProjectHeader header = readHeader(pump);
    EXPECT_EQ(header.FifoPointer, 0);
    EXPECT_EQ(header.AlarmCount, 0);
    // Besides measured data, the list of removed files includes 17 and 18, the plot sets and the
    // display preferences.
    for (int k : {8, 9, 10, 14, 15, 16, 17, 18, 20})
        EXPECT_FALSE(std::filesystem::exists(projectFile(pump, k))) << k;
    // These exist again with no content because the history is reopened at the end; 6, 7 and 11
    // held 300 bytes before.
    for (int k : {6, 7, 11, 12, 13}) {
        ASSERT_TRUE(std::filesystem::exists(projectFile(pump, k))) << k;
        EXPECT_EQ(std::filesystem::file_size(projectFile(pump, k)), 0u) << k;
    }
    const auto log = readAll(projectFile(pump, 19));
    // The alarm log is overwritten with zeros rather than removed, so no old record can be read
    // from it.
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](unsigned char b) { return b == 0; }));
    // Files 21 and 4, the latter holding the limits, are outside the erased group.
    EXPECT_TRUE(std::filesystem::exists(projectFile(pump, 21)));
    EXPECT_TRUE(std::filesystem::exists(projectFile(pump, 4)));
    EXPECT_FALSE(st.gFifoWrapped);
    EXPECT_FALSE(st.gAlarmLogWrapped);
    EXPECT_EQ(st.gNewestRec, 0);
    // Both are open again after the erase, so recording can go on without loading the project
    // anew.
    EXPECT_TRUE(project->history().isOpen());
    EXPECT_TRUE(project->alarmLog().isOpen());
}

TEST_F(ProjectFiles, CopyConfigAndDataFilesCopyOnlyTheirGroup) {
    const auto from = base("from");
    const auto to = base("to");
    // Each file begins with its own number, so a copy that landed under the wrong number would
    // show.
    for (int k : {1, 2, 4, 5, 6, 9, 19, 20, kMachineFile, 22})
        writeAll(projectFile(from, k), {static_cast<unsigned char>(k), 1, 2});
    // Longer than the 3 bytes of its source: a copy that did not shorten the target would leave
    // old bytes at the end.
    writeAll(projectFile(to, 2), std::vector<unsigned char>(50, 9)); // replaced
    writeAll(projectFile(to, 3), {3});                               // no source: kept

    CopyConfigFiles(from, to);
    EXPECT_EQ(readAll(projectFile(to, 2)), readAll(projectFile(from, 2)));
    EXPECT_EQ(readAll(projectFile(to, 3)), std::vector<unsigned char>{3});
    EXPECT_EQ(readAll(projectFile(to, 4)), readAll(projectFile(from, 4)));
    EXPECT_EQ(readAll(projectFile(to, 5)), readAll(projectFile(from, 5)));
    EXPECT_EQ(readAll(projectFile(to, kMachineFile)), readAll(projectFile(from, kMachineFile)))
        << "the machine description belongs to the configuration";
    // The header is in neither group: its pointers describe the history of its own project.
    EXPECT_FALSE(std::filesystem::exists(projectFile(to, 1)));
    EXPECT_FALSE(std::filesystem::exists(projectFile(to, 6)));

    CopyDataFiles(from, to);
    for (int k : {6, 9, 19, 20})
        EXPECT_EQ(readAll(projectFile(to, k)), readAll(projectFile(from, k))) << k;
    // 22 exists in the source but belongs to no group, so it must not be copied.
    EXPECT_FALSE(std::filesystem::exists(projectFile(to, 22)));
    EXPECT_FALSE(std::filesystem::exists(projectFile(to, 1)));

    // Onto itself: nothing is lost.
    CopyConfigFiles(from, from);
    EXPECT_EQ(readAll(projectFile(from, 2)), (std::vector<unsigned char>{2, 1, 2}));
}

TEST_F(ProjectFiles, OpeningAnotherProjectUpdatesTheRecentList) {
    const auto a = create("a");
    const auto b = create("b");
    const auto c = create("c");
    // After the three creations the order is c, b, a. Opening a moves it to the front without a
    // second entry, which gives a, c, b.
    ASSERT_TRUE(project->OpenExistingProject(a));
    EXPECT_EQ(view.recent, (std::vector<std::string>{a.string(), c.string(), b.string()}));
    EXPECT_EQ(loadStationIni(folder.stationIniFile()).ini.RecentProjects, st.stationIni.RecentProjects);

    // A failed open reports the header file it looked for, keeps the current project and must not
    // create the missing file.
    const OpenResult missing = project->OpenExistingProject(base("nowhere"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(messages.texts().back(),
              "Could not open specified file.\r\n" + projectFile(base("nowhere"), 1).string());
    EXPECT_EQ(st.gProjectBase, a);
    EXPECT_FALSE(std::filesystem::exists(projectFile(base("nowhere"), 1)));
}

TEST(ProjectCommands, ChosenNameNeedsTheProjectExtensionInAnyCase) {
    test::RecordingMessages messages;
    // The extension is cut off to give the base path, while the case of the name itself is kept.
    EXPECT_EQ(projectBaseFromChosenName("/data/Pump.VNK1", messages), std::filesystem::path("/data/Pump"));
    EXPECT_EQ(projectBaseFromChosenName("/data/pump.vnk1", messages), std::filesystem::path("/data/pump"));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(projectBaseFromChosenName("/data/pump.vnk2", messages), std::nullopt);
    // The right letters without a dot are a bare name, not an extension. Each of the two refusals
    // gives its own message.
    EXPECT_EQ(projectBaseFromChosenName("vnk1", messages), std::nullopt);
    EXPECT_EQ(messages.texts(), std::vector<std::string>(2, "Project Name must have '.vnk1' extension."));
}

TEST(ProjectCommands, ChangingProjectNeedsOtherWindowsClosedAndAcquisitionOff) {
    test::RecordingMessages messages;
    EXPECT_TRUE(mayChangeProject(false, false, messages));
    // With both obstacles present only the one about windows is reported, so four refusals give
    // exactly four messages. Without a fourth argument the text speaks of creating a project.
    EXPECT_FALSE(mayChangeProject(true, true, messages));
    EXPECT_FALSE(mayChangeProject(false, true, messages));
    EXPECT_FALSE(mayChangeProject(true, false, messages, ProjectChange::Open));
    EXPECT_FALSE(mayChangeProject(false, true, messages, ProjectChange::Open));
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"All Other VARNEK Windows Must Be Closed Before Creating A Project.",
                                        "Data Acquisition Must Be Turned Off Before Creating A Project.",
                                        "All Other VARNEK Windows Must Be Closed Before Opening A Project.",
                                        "Data Acquisition Must Be Turned Off Before Opening A Project."}));
}

TEST(ProjectCommands, ExitRules) {
    const ExitDecision client = exitDecision(true, 3);
    EXPECT_FALSE(client.mayClose);
    EXPECT_EQ(client.message,
              "You are currently a Network Client.\r\nPrior to Exiting VARNEK, Click on My Computer.");
    // A negative number refuses the exit silently: the empty message leaves the caller nothing to
    // show. With 0 the program may close.
    const ExitDecision negative = exitDecision(false, -1);
    EXPECT_FALSE(negative.mayClose);
    EXPECT_EQ(negative.message, "");
    EXPECT_TRUE(exitDecision(false, 0).mayClose);
}

} // namespace
} // namespace varnek
