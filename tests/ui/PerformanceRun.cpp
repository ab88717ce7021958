// An instrumented run of the window at 100 blocks a second (BlockSize 512 at AnalysisFreq 20000): the
// cost of the display tick for eight gauges, the share of wall time spent processing blocks, and gaps in
// the block numbers. Runs only when VARNEK_UI_PERF_SECONDS is set; prints its figures. It is a real-time
// run: on a machine busy with other work the timers fire late and blocks are missed.

#include "WindowTestSupport.h"
#include "ui/widgets/SwitchButton.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <cstdio>
#include <sys/resource.h>

namespace varnek::test {
namespace {

/// CPU time of the process (user and system) in microseconds: everything the event loop did, painting
/// included.
double cpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

TEST_F(WindowTest, PerformanceAtOneHundredBlocksASecond) {
    const int seconds = qEnvironmentVariableIntValue("VARNEK_UI_PERF_SECONDS");
    if (seconds <= 0)
        GTEST_SKIP() << "set VARNEK_UI_PERF_SECONDS to run";
    // With VARNEK_UI_PERF_STORE set the template's storage triggers stay on: a 512-sample block holds
    // half a turn at 3000 RPM, so the speed-change trigger stores a few records a second, each written
    // through to the disk. Without it only the window and the processing are measured.
    const bool storing = !qEnvironmentVariableIsEmpty("VARNEK_UI_PERF_STORE");
    prepareStation(StationSetup().level(3).limitCheckOn().adjusting([storing](Station& st) {
        st.gConfig.acq.BlockSize = 512;
        st.gConfig.acq.AnalysisFreq = 20000.0;
        if (!storing) {
            st.gConfig.acq.DeltaSpeedUnits = 3; // none
            st.gConfig.acq.DeltaTimeUnits = 4;  // none
            for (int c = 1; c <= kChannels; ++c)
                st.gConfig.chan.OverallChangeOn[c] = false;
        }
        for (int c = 1; c <= 7; ++c)
            st.limits.table.limit(c, 1, Hi, 1) = 1.5f;
    }));
    QElapsedTimer startup;
    startup.start();
    window = std::make_unique<frmGraphics>(StationWindowServices{station, StationFolder(home.path()),
                                                                 messages, textViewer, files, clock, false});
    window->resize(1280, 800);
    if (qEnvironmentVariableIsEmpty("VARNEK_UI_PERF_HIDDEN"))
        window->show();
    window->start();
    QTest::qWait(0);
    const qint64 startupMs = startup.elapsed();
    EXPECT_EQ(window->displayTimer().interval(), 11);

    int64_t gaps = 0;
    int64_t missing = 0;
    int32_t last = -1;
    QElapsedTimer sinceBlock;
    qint64 longestPauseUs = 0;
    window->findChild<SwitchButton*>("cwbACQ")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->engine() && window->engine()->processedBlocks() > 5; }, 5000));
    QObject::connect(window->engine(), &AcquisitionEngine::blockCompleted, window.get(), [&](qint32 n) {
        if (last >= 0 && n != last + 1) {
            ++gaps;
            missing += n - last - 1;
        }
        if (last >= 0)
            longestPauseUs = std::max(longestPauseUs, sinceBlock.nsecsElapsed() / 1000);
        sinceBlock.start();
        last = n;
    });
    const TickMeter ticksBefore = window->displayTickMeter();
    const TickMeter processingBefore = window->processingMeter();
    const int64_t blocksBefore = window->engine()->processedBlocks();
    const int32_t recordsBefore = station.header.FifoPointer;
    const double cpuBefore = cpuMicroseconds();
    QElapsedTimer wall;
    wall.start();
    // A plain event loop, as the program runs: QTest::qWait sleeps between its passes.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wallUs = static_cast<double>(wall.nsecsElapsed()) / 1000.0;
    const double cpuUs = cpuMicroseconds() - cpuBefore;
    const int64_t blocks = window->engine()->processedBlocks() - blocksBefore;
    const TickMeter& ticks = window->displayTickMeter();
    const TickMeter& processing = window->processingMeter();
    const int64_t tickCount = ticks.count() - ticksBefore.count();
    const double tickUs = ticks.totalMicroseconds() - ticksBefore.totalMicroseconds();
    const double processingUs = processing.totalMicroseconds() - processingBefore.totalMicroseconds();

    std::printf("window up (project loaded, first paint queued): %lld ms\n",
                static_cast<long long>(startupMs));
    std::printf(
        "blocks: %lld in %.1f s = %.1f per second; gaps in block numbers: %lld (%lld blocks missed)\n",
        static_cast<long long>(blocks), wallUs / 1e6, blocks / (wallUs / 1e6), static_cast<long long>(gaps),
        static_cast<long long>(missing));
    std::printf("display tick: %lld ticks, mean %.1f us, max %.1f us, %.2f %% of wall time\n",
                static_cast<long long>(tickCount), tickCount ? tickUs / tickCount : 0.0,
                ticks.maxMicroseconds(), 100.0 * tickUs / wallUs);
    std::printf("block processing: mean %.1f us per block, max %.1f us, %.2f %% of wall time\n",
                blocks ? processingUs / blocks : 0.0, processing.maxMicroseconds(),
                100.0 * processingUs / wallUs);
    std::printf("longest time between two blocks: %.1f ms; records stored: %d\n", longestPauseUs / 1000.0,
                station.header.FifoPointer - recordsBefore);
    std::printf("whole process (event loop, painting, front end): %.1f %% of one core\n",
                100.0 * cpuUs / wallUs);
    EXPECT_EQ(gaps, 0);
    switchAcquisitionOff();
}

} // namespace
} // namespace varnek::test
