// From a limit crossing to the relay contact: the engine on the simulated machine, limit checking and
// storage wired as the station wires them, and the relay module on a real serial line whose far end is
// the emulated module.

#include "MonitorTestSupport.h"
#include "PseudoSerialLine.h"
#include "RelayModuleEmulator.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/FrontEndFactory.h"
#include "acquisition/ProcessingStage.h"
#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "monitor/BlockMonitor.h"
#include "monitor/DioPortNames.h"
#include "monitor/RelayCommands.h"
#include "monitor/RelayModule.h"
#include "monitor/StorageTriggers.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace varnek {
namespace {

class AlarmToRelay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
};

TEST_F(AlarmToRelay, AHiCrossingIsLoggedStoredAndPulsesTheMappedOutput) {
    test::TemplateStation station;
    Station& st = station.st;

    // The relay module: output 1 follows HI (level 2) of channel 1, for 0.3 s; output 2 follows HI-HI.
    test::PseudoSerialLine line(station.dir.path());
    ASSERT_TRUE(line.start()) << "socat could not make the pseudo-terminal pair";
    test::RelayModuleEmulator module(QString::fromStdString(line.moduleEnd().string()));
    ASSERT_TRUE(module.open());
    StationSettings settings(station.dir / "settings.ini");
    settings.setValue(DioPortNames::settingsKey(1), line.stationEnd().string());
    DioConfig& dio = st.limits.dio;
    dio.ComPort = 1;
    dio.RelayModel = 0;
    for (int k = 0; k < kDioChannels; ++k) {
        dio.DioEnabled[static_cast<std::size_t>(k)] = k < 2;
        dio.IsInput[static_cast<std::size_t>(k)] = 0;
        dio.PulseSeconds[static_cast<std::size_t>(k)] = 0.3f;
        dio.AlarmMap[static_cast<std::size_t>(k)] = "        ";
    }
    dio.AlarmMap[0] = "2       ";
    dio.AlarmMap[1] = "1       ";
    RelayActions actions;
    RelayModule relay(st, station.messages, actions, DioPortNames(settings));
    st.gRelaysOn = true;
    relay.RefreshDio();

    // A machine running up, so channel 1's overall rises through its HI limit during the run.
    const SettingsLoad load =
        parseSimulatorSettings("[machine]\nprofile = runup\nmin_rpm = 300\nmax_rpm = 3600\n"
                               "speed_rpm = 3600\nrunup_seconds = 8\nharmonics = none\n"
                               "bearing_level = 0\nnoise = 0.002\n");
    ASSERT_TRUE(load.ok());
    ManualClock clock{toDateTime({2026, 12, 15, 9, 0, 0, 0})};
    FrontEnd frontEnd = createFrontEnd(
        load.settings, clock, [&st] { return st.gConfig; }, true);
    BlockProcessor processor(st);
    BlockProcessorStage stage(processor);
    BlockMonitor monitor(st, *station.project, &relay);
    monitor.attach(processor);
    EngineHooks hooks;
    AcquisitionEngine engine(
        {st, *frontEnd.driver, stage, clock, station.messages, hooks, monitor.storage()});

    st.limits.table.Limit.fill(0.0f);
    st.limits.table.limit(1, 1, Hi, 1) = 0.2f;
    st.gLimitCheckOn = true;
    int blocks = 0;
    int32_t pointerBeforeAlarm = -1;
    QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [&] {
        clock.advanceMs(400);
        if (st.header.AlarmCount == 0)
            pointerBeforeAlarm = st.header.FifoPointer;
        if (++blocks >= 30)
            st.gAcqOn = false;
    });
    bool ended = false;
    QObject::connect(&engine, &AcquisitionEngine::runEnded, [&] { ended = true; });
    st.gAcqOn = true;
    ClearAlarmLatches(st);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(test::waitUntil([&] { return ended; }, 60000));

    // Logged once, with its block's time stamp, and that block stored as the next record.
    ASSERT_EQ(st.header.AlarmCount, 1);
    const AlarmRecord alarm = station.project->alarmLog().ReadAlarm(1);
    EXPECT_EQ(alarm.Channel, 1);
    EXPECT_EQ(alarm.Level, Hi);
    EXPECT_EQ(alarm.FifoRecord, pointerBeforeAlarm);
    const HistoryIndex stored = station.project->history().ReadIndex(alarm.FifoRecord + 1);
    EXPECT_EQ(stored.TimeStamp, alarm.TimeStamp);
    EXPECT_EQ(stored.Milliseconds, alarm.Milliseconds);

    // The mapped output was energised and released after its pulse; the HI-HI output never moved.
    ASSERT_TRUE(test::waitUntil([&] { return module.count(activationCommand(dio, 1)) == 1; }))
        << "output 1 was never energised";
    ASSERT_TRUE(test::waitUntil([&] {
        return module.count(normalStateCommand(dio, 1)) >= 1 && !module.energized(1);
    })) << "output 1 was not released";
    EXPECT_EQ(module.count(activationCommand(dio, 2)), 0);
    EXPECT_FALSE(module.energized(2));
}

} // namespace
} // namespace varnek
