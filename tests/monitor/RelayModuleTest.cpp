// The relay module against a real serial line: socat joins two pseudo-terminals, the station's relay
// module writes to one end and an emulated module answers on the other. Waits are for conditions with
// generous time limits, never for exact durations.

#include "monitor/RelayModule.h"

#include "model/Station.h"
#include "monitor/DioPortNames.h"
#include "monitor/PseudoSerialLine.h"
#include "monitor/RelayCommands.h"
#include "monitor/RelayMessages.h"
#include "monitor/RelayModuleEmulator.h"
#include "storage/StationSettings.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace varnek {
namespace {

using Picture = RelayModule::Picture;
using ReplyMode = test::RelayModuleEmulator::ReplyMode;

constexpr int kPort = 2;       // the configured port number; settings point it at the test line
constexpr int kPollMs = 100;   // a faster input poll keeps the tests short
constexpr int kLongPulse = 30; // seconds: outlasts any test

/// Records the input actions and station-file writes the module asks for.
class RecordingActions final : public RelayActions {
public:
    void storeContinuously() override { calls.push_back("storeContinuously"); }
    void storeSnapshot() override { calls.push_back("storeSnapshot"); }
    void changeAcquisitionState() override { calls.push_back("changeAcquisitionState"); }
    void changeLimitCheckState() override { calls.push_back("changeLimitCheckState"); }
    void incrementSerialNumber() override { calls.push_back("incrementSerialNumber"); }
    bool peakHoldShown() const override { return peakHold; }
    void resetPeakHold() override { calls.push_back("resetPeakHold"); }
    // Counted apart from `calls`, so tests can compare the whole list of actions without
    // station-file writes in it.
    void saveStationIni() override { ++iniWrites; }

    std::vector<std::string> calls;
    // Set by a test to choose the answer of peakHoldShown(), on which input action 5 depends.
    bool peakHold = false;
    int iniWrites = 0;
};

// Starting point for the test configurations: no alarm is mapped to an output, and the long pulse
// keeps an activated output active while a test looks at it.
DioConfig allOff(int model) {
    DioConfig dio;
    dio.VersionStamp = 4500;
    dio.ComPort = kPort;
    dio.RelayModel = static_cast<int16_t>(model);
    for (int k = 0; k < kDioChannels; ++k) {
        dio.PulseSeconds[k] = kLongPulse;
        dio.AlarmMap[k] = "00000000";
    }
    return dio;
}

// Turns channel k, counted from 1, into an enabled output. Character n of `map` is the alarm level
// for channel n, so "00200000" fires on Hi of channel 3.
void setOutput(DioConfig& dio, int k, const std::string& map, float seconds = kLongPulse,
               bool closed = false) {
    dio.DioEnabled[k - 1] = true;
    dio.IsInput[k - 1] = 0;
    dio.AlarmMap[k - 1] = map;
    dio.PulseSeconds[k - 1] = seconds;
    dio.NormallyClosed[k - 1] = closed;
}

// Turns channel k into an enabled input. `action` is one of the numbers listed with
// RelayInputActions, and `closed` says which contact state counts as normal.
void setInput(DioConfig& dio, int k, int action, bool closed = false) {
    dio.DioEnabled[k - 1] = true;
    dio.IsInput[k - 1] = 1;
    dio.InputAction[k - 1] = static_cast<int16_t>(action);
    dio.NormallyClosed[k - 1] = closed;
}

// Joins the RelayModule under test to the emulated module through a pseudo-terminal pair. SetUp()
// needs the line in place before it builds the relay, and leaves the relays switched on at level
// 3, where a manual pulse is allowed. The emulator answers from this thread's event loop, so tests
// wait through waitUntil() and runFor(); a plain sleep would keep it from answering.
class RelayLine : public ::testing::Test {
protected:
    // Qt's timers and serial port signals need an application object, so it is made before the
    // first fixture of the suite.
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        // The path of the line changes with the temporary folder, so the fixed port number reaches
        // it through a settings entry.
        settings.setValue(DioPortNames::settingsKey(kPort), line.stationEnd().string());
        // A failed ASSERT inside connectModule() leaves just that function; the wrapper makes
        // SetUp() stop as well.
        ASSERT_NO_FATAL_FAILURE(connectModule());
        relay = std::make_unique<RelayModule>(st, messages, actions, DioPortNames(settings));
        relay->setPollInterval(kPollMs);
        QObject::connect(relay.get(), &RelayModule::inputsRead, [this] { ++inputsRead; });
        QObject::connect(relay.get(), &RelayModule::textReceived,
                         [this](const QString& text) { received += text.toStdString(); });
        st.gRelaysOn = true;
        st.gSecurityLevel = 3;
    }

    // The relay goes first, while its port still exists, then the module closes its end, and socat
    // ends last. In another order the relay could poll a vanished port and report an error during
    // teardown.
    void TearDown() override {
        relay.reset();
        module.reset();
        line.stop();
    }

    /// Starts the line and opens the emulated module on its far end.
    void connectModule() {
        // Tests call this again after line.stop() to bring the port back. The new emulator starts
        // with an empty log, a read count of 0 and all inputs inactive.
        module.reset();
        ASSERT_TRUE(line.start()) << "socat could not make the pseudo-terminal pair";
        module =
            std::make_unique<test::RelayModuleEmulator>(QString::fromStdString(line.moduleEnd().string()));
        ASSERT_TRUE(module->open());
    }

    /// Puts `dio` in force the way a project load does, without the dialog's module commands.
    void load(const DioConfig& dio) {
        st.limits.dio = dio;
        // Takes the configuration from the station, so it has to be stored there first.
        relay->RefreshDio();
    }

    /// Waits until the module has answered `n` more reads and the station has evaluated them.
    bool waitForReads(int n) {
        // Relative to the reads evaluated so far. A read under way at the call can count as the
        // first although its answer predates an input the test has just changed, so callers ask
        // for at least 2 after a change.
        const int target = inputsRead + n;
        return test::waitUntil([&] { return inputsRead >= target; });
    }

    // Returns as soon as n commands are in the log, so a test that must rule out extra ones has to
    // go on running the event loop for a while.
    bool waitForCommands(std::size_t n) {
        return test::waitUntil([&] { return module->commands().size() >= n; });
    }

    // Declaration order matters: line and settings are built from the folder, and the relay comes
    // after the station, messages and actions it works on, so it is destroyed before them.
    test::TempDir dir;
    test::PseudoSerialLine line{dir.path()};
    StationSettings settings{dir / "settings.ini"};
    Station st;
    test::RecordingMessages messages;
    RecordingActions actions;
    std::unique_ptr<test::RelayModuleEmulator> module;
    std::unique_ptr<RelayModule> relay;
    int inputsRead = 0;
    std::string received;
};

// Runs a test once per relay model; tests on plain RelayLine choose a model themselves.
class RelayLineModels : public RelayLine, public ::testing::WithParamInterface<int> {};

// --- outputs -------------------------------------------------------------------------------------

TEST_P(RelayLineModels, AlarmFiresOnlyTheOutputsMappedToItsLevelAndChannel) {
    const int model = GetParam();
    DioConfig dio = allOff(model);
    setOutput(dio, 1, "00200000");                              // HI of channel 3
    setOutput(dio, 2, "00100000");                              // HI-HI of channel 3
    setOutput(dio, 3, "02000000");                              // HI of channel 2
    setOutput(dio, 4, "00200000", kLongPulse, /*closed=*/true); // HI of channel 3, normally closed
    load(dio);

    relay->alarmRaised(3, Hi);

    ASSERT_TRUE(waitForCommands(2));
    // Gives a wrong third command time to arrive and fail the comparison below.
    test::runFor(200);
    EXPECT_EQ(module->commands(),
              (std::vector<std::string>{energizeCommand(model, 1), deEnergizeCommand(model, 4)}));
    EXPECT_TRUE(module->energized(1));
    // Active means away from normal, not energized: output 4 is active while its relay is
    // de-energized and its contact open.
    EXPECT_EQ(st.dioActive, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(relay->button(1).picture, Picture::OutputContactClosed);
    EXPECT_EQ(relay->button(4).picture, Picture::OutputContactOpen);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_P(RelayLineModels, OutputReturnsToNormalAfterItsPulse) {
    const int model = GetParam();
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "normally closed" : "normally open");
        // Both rounds use the same emulator, so the second must not see the commands of the first.
        module->clearCommands();
        DioConfig dio = allOff(model);
        setOutput(dio, 2, "20000000", 0.2f, closed);
        load(dio);
        ASSERT_EQ(relay->button(2), (RelayModule::Button{true, closed ? Picture::OutputContactClosed
                                                                      : Picture::OutputContactOpen}));

        QElapsedTimer clock;
        clock.start();
        relay->alarmRaised(1, Hi);
        ASSERT_TRUE(test::waitUntil([&] { return !st.dioActive[1]; }));
        const qint64 released = clock.elapsed();

        ASSERT_TRUE(waitForCommands(2));
        // There is a lower bound and no upper one, because a busy machine may end the pulse late.
        // The 50 ms below the nominal 200 allow for a timer that fires slightly early.
        EXPECT_GE(released, 150) << "released long before its 0.2 s";
        // The order mirrors with the rest state: a normally open output is energized and then
        // released, a normally closed one de-energized and then energized again.
        EXPECT_EQ(module->commands(), (std::vector<std::string>{
                                          closed ? deEnergizeCommand(model, 2) : energizeCommand(model, 2),
                                          closed ? energizeCommand(model, 2) : deEnergizeCommand(model, 2)}));
        EXPECT_EQ(module->energized(2), closed);
        EXPECT_EQ(relay->button(2).picture,
                  closed ? Picture::OutputContactClosed : Picture::OutputContactOpen);
        EXPECT_FALSE(relay->timerRunning(2));
    }
}

TEST_P(RelayLineModels, SecondAlarmDuringThePulseDoesNotRestartIt) {
    const int model = GetParam();
    DioConfig dio = allOff(model);
    setOutput(dio, 1, "00200000", 2.0f);
    load(dio);

    relay->alarmRaised(3, Hi);
    const int firstRemaining = relay->pulseRemainingMs(1);
    ASSERT_GT(firstRemaining, 0);
    test::runFor(100);
    ASSERT_TRUE(st.dioActive[0]);
    relay->alarmRaised(3, Hi);
    relay->manualPulse(1);
    // About 1900 of the 2000 ms should be left after the 100 ms run; a restarted pulse would be
    // back near the first reading.
    EXPECT_LT(relay->pulseRemainingMs(1), firstRemaining);

    ASSERT_TRUE(test::waitUntil([&] { return !st.dioActive[0]; }));
    ASSERT_TRUE(waitForCommands(2));
    // Time for a surplus release to arrive, which the counts below would then show.
    test::runFor(100);
    EXPECT_EQ(module->count(energizeCommand(model, 1)), 1);
    EXPECT_EQ(module->count(deEnergizeCommand(model, 1)), 1);
}

TEST_F(RelayLine, ManualPulseNeedsLevelThreeAndAShownOutput) {
    DioConfig dio = allOff(kQRXRelay1);
    setOutput(dio, 1, "00000000");
    setInput(dio, 2, 1);
    setOutput(dio, 3, "00000000");
    dio.DioEnabled[2] = false;
    load(dio);

    // Lowered for one call and restored at once, so the two refusals that follow come from the
    // channel and not from the level.
    st.gSecurityLevel = 2;
    relay->manualPulse(1);
    st.gSecurityLevel = 3;
    relay->manualPulse(2); // an input
    relay->manualPulse(3); // disabled: its button is hidden
    // An output is marked active as soon as it fires, as the last call of this test shows, so no
    // wait is needed to see that none did.
    EXPECT_EQ(st.dioActive, (std::array<bool, 4>{}));

    relay->manualPulse(1);
    EXPECT_TRUE(st.dioActive[0]);
    ASSERT_TRUE(test::waitUntil([&] { return module->count("#011001") == 1; }));
}

TEST_F(RelayLine, SwitchOffFiresNoOutputAndPollsNoInput) {
    DioConfig dio = allOff(kQRXRelay1);
    setOutput(dio, 1, "22222222");
    setInput(dio, 2, 1);
    st.gRelaysOn = false;
    load(dio);

    relay->alarmRaised(1, Hi);
    // Five poll intervals, 500 ms, in which a running poll would have left read commands in the
    // log.
    test::runFor(5 * kPollMs);
    EXPECT_TRUE(module->commands().empty());
    EXPECT_FALSE(relay->button(1).visible);
    EXPECT_FALSE(relay->button(2).visible);
    EXPECT_FALSE(relay->timerRunning(2));
    EXPECT_EQ(st.dioActive, (std::array<bool, 4>{}));
}

TEST_F(RelayLine, SwitchingOffReleasesAnActiveOutputAndRecordsTheSwitch) {
    DioConfig dio = allOff(kQRXRelay2);
    setOutput(dio, 3, "00020000");
    load(dio);
    EXPECT_TRUE(st.stationIni.DioWasOn);
    // Taken after load(), so the checks below count just the writes caused by the switch.
    const int writes = actions.iniWrites;

    relay->alarmRaised(4, Hi);
    // The 30 s pulse is still running, so the release "RK2" must come from the switch and not from
    // the timer.
    relay->relaysSwitchChanged(false);

    ASSERT_TRUE(waitForCommands(2));
    EXPECT_EQ(module->commands(), (std::vector<std::string>{"SK2", "RK2"}));
    EXPECT_FALSE(st.dioActive[2]);
    EXPECT_FALSE(st.gRelaysOn);
    EXPECT_FALSE(st.stationIni.DioWasOn);
    EXPECT_EQ(actions.iniWrites, writes + 1);

    st.clientConnected = true; // a network client leaves the station file to its server
    relay->relaysSwitchChanged(true);
    // Still false from the switch-off above: switching on as a client leaves the stored state
    // alone.
    EXPECT_FALSE(st.stationIni.DioWasOn);
    EXPECT_EQ(actions.iniWrites, writes + 1);
}

// --- inputs --------------------------------------------------------------------------------------

TEST_P(RelayLineModels, InputThatDepartsFromItsNormalStateActsOnce) {
    const int model = GetParam();
    DioConfig dio = allOff(model);
    setInput(dio, 2, 1);                  // normally open: store snapshot
    setInput(dio, 3, 4, /*closed=*/true); // normally closed: increment serial number
    load(dio);
    module->setInput(3, true); // both at rest
    EXPECT_TRUE(relay->timerRunning(2));
    EXPECT_FALSE(relay->timerRunning(3)); // the first input's timer polls for both

    // The relay must see an input at rest before a departure counts, so changing the inputs any
    // earlier could go without an action.
    ASSERT_TRUE(waitForReads(2));
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(relay->button(3).picture, Picture::InputContactClosed);

    // Both inputs change without the event loop running in between, so one reply carries both and
    // the actions come in channel order.
    module->setInput(2, true);
    module->setInput(3, false);
    ASSERT_TRUE(test::waitUntil([&] { return actions.calls.size() >= 2; }));
    ASSERT_TRUE(waitForReads(3)); // still away from normal: no further action
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"storeSnapshot", "incrementSerialNumber"}));
    EXPECT_EQ(relay->button(2).picture, Picture::InputContactClosed);
    EXPECT_EQ(relay->button(3).picture, Picture::InputContactOpen);

    module->setInput(2, false); // back to normal re-arms; the next departure acts again
    ASSERT_TRUE(waitForReads(2));
    module->setInput(2, true);
    ASSERT_TRUE(test::waitUntil([&] { return actions.calls.size() >= 3; }));
    EXPECT_EQ(actions.calls.back(), "storeSnapshot");

    // Every read is followed by "$01C".
    const auto& commands = module->commands();
    // Stops before the last command, because a read at the very end may not have its "$01C" behind
    // it yet.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        if (commands[i] == readInputsCommand(model)) {
            EXPECT_EQ(commands[i + 1], kAfterReadCommand) << "after read " << i;
        }
    }
}

TEST_F(RelayLine, InputAwayFromNormalAtStartDoesNotAct) {
    DioConfig dio = allOff(kQRXRelay1);
    setInput(dio, 1, 1);
    module->setInput(1, true);
    load(dio);
    // Repeated reads of the same state must not turn into a departure, although the state itself
    // is recorded below.
    ASSERT_TRUE(waitForReads(3));
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(st.dioInputActive[0], true);
}

TEST_F(RelayLine, DisabledInputDoesNotAct) {
    DioConfig dio = allOff(kQRXRelay1);
    // Input 1 keeps the polling going; each reply carries all four inputs, so the change of input
    // 4 does reach the relay.
    setInput(dio, 1, 1);
    setInput(dio, 4, 0);
    dio.DioEnabled[3] = false;
    load(dio);
    ASSERT_TRUE(waitForReads(2));
    module->setInput(4, true);
    ASSERT_TRUE(waitForReads(3));
    EXPECT_TRUE(actions.calls.empty());
}

struct ActionCase {
    const char* name;
    int action;
    // The answer peakHoldShown() gives during the case.
    bool peakHold;
    std::vector<std::string> calls;
};

class RelayInputActions : public RelayLine, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(RelayInputActions, DepartureRunsTheConfiguredAction) {
    const ActionCase& c = GetParam();
    actions.peakHold = c.peakHold;
    DioConfig dio = allOff(kQRXRelay2);
    setInput(dio, 4, c.action);
    load(dio);
    ASSERT_TRUE(waitForReads(2));
    module->setInput(4, true);
    // Waits for reads and not for a call, so the unknown action, which makes none, fits the same
    // test, and a second read can reveal a repeated call.
    ASSERT_TRUE(waitForReads(2));
    EXPECT_EQ(actions.calls, c.calls);
}

// Action 5 runs with peak hold shown and not shown, giving two calls or one. Action 4 runs with it
// shown to prove that it leaves the peak hold alone.
INSTANTIATE_TEST_SUITE_P(
    AllActions, RelayInputActions,
    ::testing::Values(ActionCase{"StoreContinuously", 0, false, {"storeContinuously"}},
                      ActionCase{"StoreSnapshot", 1, false, {"storeSnapshot"}},
                      ActionCase{"ChangeAcquisitionState", 2, false, {"changeAcquisitionState"}},
                      ActionCase{"ChangeLimitCheckState", 3, false, {"changeLimitCheckState"}},
                      ActionCase{"IncrementSerialNumber", 4, true, {"incrementSerialNumber"}},
                      ActionCase{
                          "IncrementAndResetPeakHold", 5, true, {"incrementSerialNumber", "resetPeakHold"}},
                      ActionCase{"IncrementWithoutPeakHoldShown", 5, false, {"incrementSerialNumber"}},
                      ActionCase{"UnknownActionDoesNothing", 9, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadReplyCase {
    const char* name;
    int model;
    ReplyMode mode;
};

class RelayBadReplies : public RelayLine, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(RelayBadReplies, ShortOrGarbledReplyChangesNothing) {
    const BadReplyCase& c = GetParam();
    DioConfig dio = allOff(c.model);
    setInput(dio, 1, 1);
    load(dio);
    ASSERT_TRUE(waitForReads(2)); // armed at rest

    module->setReplyMode(c.mode);
    module->setInput(1, true);
    // The emulator's counter goes up with each request however badly it is answered, whereas
    // waitForReads() depends on the relay evaluating a reply.
    const int reads = module->reads();
    ASSERT_TRUE(test::waitUntil([&] { return module->reads() >= reads + 3; }));
    EXPECT_TRUE(actions.calls.empty());
    // An unreadable reply keeps the last known state, so it is neither a departure nor a return to
    // normal.
    EXPECT_FALSE(st.dioInputActive[0]);
    EXPECT_EQ(relay->button(1).picture, Picture::InputContactOpen);
    EXPECT_TRUE(messages.entries.empty());

    module->setReplyMode(ReplyMode::Normal); // the same departure, now readable, acts
    ASSERT_TRUE(test::waitUntil([&] { return !actions.calls.empty(); }));
    // The arming from the first two reads has to survive the bad replies; otherwise the input
    // would look as if it had started away from normal and would not act.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"storeSnapshot"}));
}

INSTANTIATE_TEST_SUITE_P(BothModels, RelayBadReplies,
                         ::testing::Values(BadReplyCase{"FirstShort", kQRXRelay1, ReplyMode::Short},
                                           BadReplyCase{"FirstGarbled", kQRXRelay1, ReplyMode::Garbled},
                                           BadReplyCase{"FirstSilent", kQRXRelay1, ReplyMode::Silent},
                                           BadReplyCase{"SecondShort", kQRXRelay2, ReplyMode::Short},
                                           BadReplyCase{"SecondGarbled", kQRXRelay2, ReplyMode::Garbled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayLine, TextWaitingBeforeAReadIsReportedAndKeptOutOfTheReply) {
    DioConfig dio = allOff(kQRXRelay1);
    setInput(dio, 1, 1);
    // With the switch off no poll takes the text off the line, so it is still waiting when the
    // first read begins.
    st.gRelaysOn = false;
    load(dio);
    module->sendText("SN-0042\r");
    // Eight is the length of "SN-0042" with its carriage return. Checking at the station's end
    // makes sure the text gets there ahead of the first reply.
    ASSERT_TRUE(
        test::waitUntil([&] { return line.bytesWaitingAtStation() >= 8; })); // crossed while no read runs

    relay->relaysSwitchChanged(true);
    ASSERT_TRUE(waitForReads(1));
    // Tests for a prefix, so text reported later does not matter.
    EXPECT_EQ(received.rfind("SN-0042\r", 0), 0U) << received;
    EXPECT_EQ(st.dioInputActive, (std::array<bool, 4>{}));
}

// --- serial errors and the dialog's Save ------------------------------------------------------------

TEST_F(RelayLine, VanishedPortWarnsOnceWhenFiringAndStaysQuietUntilSaved) {
    DioConfig dio = allOff(kQRXRelay1);
    // One alarm fires both outputs, so two sends fail while a single message is allowed.
    setOutput(dio, 1, "20000000", 0.2f);
    setOutput(dio, 2, "20000000", 0.2f);
    load(dio);
    // Ending socat takes the link away, so the device no longer exists when the relay tries to use
    // it.
    line.stop();

    relay->alarmRaised(1, Hi);
    ASSERT_EQ(messages.texts(), (std::vector<std::string>{relaySerialErrorMessage(
                                    RelayTask::FireOutputRelay, QSerialPort::DeviceNotFoundError)}));
    EXPECT_FALSE(st.dioPortUsable);
    ASSERT_TRUE(test::waitUntil([&] { return !st.dioActive[0] && !st.dioActive[1]; })); // pulses still end
    relay->alarmRaised(1, Hi);
    relay->manualPulse(1);
    // Longer than the 0.2 s pulse, so a release at its end would also get its chance to warn.
    test::runFor(300);
    EXPECT_EQ(messages.entries.size(), 1U);

    ASSERT_NO_FATAL_FAILURE(connectModule());
    // Saving makes the port usable again and sends each enabled output its rest command, "#011000"
    // and "#011100" here.
    EXPECT_TRUE(relay->saveConfiguration(st.limits.dio));
    EXPECT_TRUE(st.dioPortUsable);
    ASSERT_TRUE(waitForCommands(2));
    EXPECT_EQ(module->commands(), (std::vector<std::string>{"#011000", "#011100"}));
    relay->alarmRaised(1, Hi);
    ASSERT_TRUE(test::waitUntil([&] { return module->count("#011001") == 1; }));
    EXPECT_EQ(messages.entries.size(), 1U);
}

TEST_F(RelayLine, VanishedPortWarnsOnceWhenReadingAndPollingResumesAfterSave) {
    DioConfig dio = allOff(kQRXRelay2);
    setInput(dio, 1, 1);
    load(dio);
    ASSERT_TRUE(waitForReads(1));
    line.stop();

    // The test fires nothing: the next poll meets the missing port and brings up the message.
    ASSERT_TRUE(test::waitUntil([&] { return !messages.entries.empty(); }));
    test::runFor(5 * kPollMs);
    ASSERT_EQ(messages.entries.size(), 1U);
    // The error number is left open; the check covers the task name and the text around it.
    EXPECT_NE(messages.entries[0].text.find("(Read Digital Input)   Err No. = "), std::string::npos);
    EXPECT_EQ(messages.entries[0].text.rfind("A COM port Error occurred.\r\n", 0), 0U);

    ASSERT_NO_FATAL_FAILURE(connectModule());
    relay->saveConfiguration(st.limits.dio);
    // The setup command of the Save is itself "RPA", which the emulator counts as a read, so it
    // takes a second one to show that polling has resumed.
    ASSERT_TRUE(test::waitUntil([&] { return module->reads() >= 2; }));
    EXPECT_EQ(module->commands().front(), "RPA"); // the input command of the Save comes first
    EXPECT_EQ(messages.entries.size(), 1U);
}

TEST_P(RelayLineModels, SaveAppliesTheCopyToTheModuleAndPutsItInForce) {
    const int model = GetParam();
    load(allOff(model));
    DioConfig copy = allOff(model);
    setOutput(copy, 1, "10000000");
    setInput(copy, 2, 3);
    setOutput(copy, 3, "01000000", 1.0f, /*closed=*/true);
    setOutput(copy, 4, "00100000");
    // Fully configured but disabled, so output 4 must get neither a command nor a visible button.
    copy.DioEnabled[3] = false;
    const int writes = actions.iniWrites;

    EXPECT_TRUE(relay->saveConfiguration(copy));

    ASSERT_TRUE(waitForCommands(3));
    const auto& commands = module->commands();
    // Compares the first three commands and no more, because polling of input 2 may already have
    // added reads behind them.
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{deEnergizeCommand(model, 1), inputSetupCommand(model),
                                        energizeCommand(model, 3)}));
    EXPECT_EQ(st.limits.dio, copy);
    EXPECT_TRUE(relay->button(1).visible);
    EXPECT_EQ(relay->button(2), (RelayModule::Button{true, Picture::InputContactOpen}));
    EXPECT_EQ(relay->button(3).picture, Picture::OutputContactClosed);
    EXPECT_FALSE(relay->button(4).visible);
    EXPECT_TRUE(relay->timerRunning(2));
    EXPECT_EQ(actions.iniWrites, writes + 1);
}

TEST_F(RelayLine, SaveWithTheSwitchOffSendsNothing) {
    load(allOff(kQRXRelay1));
    st.gRelaysOn = false;
    DioConfig copy = allOff(kQRXRelay1);
    setOutput(copy, 1, "10000000");
    EXPECT_TRUE(relay->saveConfiguration(copy));
    test::runFor(200);
    EXPECT_TRUE(module->commands().empty());
    // The copy comes into force in the station even though the module is told nothing.
    EXPECT_EQ(st.limits.dio, copy);
}

TEST_F(RelayLine, SaveOnAMissingPortShowsOneMessageAndStillTakesTheCopy) {
    // Port 3 names a device that does not exist, while 0 and 5 are outside the numbers that have a
    // name. All of them must end in the same error.
    settings.setValue(DioPortNames::settingsKey(3), (dir / "no-such-device").string());
    for (const int port : {3, 0, 5}) {
        SCOPED_TRACE(port);
        messages.entries.clear();
        // Each round starts from the working port, so the comparison with `copy` below shows that
        // this Save stored it.
        load(allOff(kQRXRelay1));
        DioConfig copy = allOff(kQRXRelay1);
        copy.ComPort = static_cast<int16_t>(port);
        // Two outputs and an input are enabled, yet the missing port may be reported just once.
        setOutput(copy, 1, "10000000");
        setOutput(copy, 2, "10000000");
        setInput(copy, 3, 0);

        EXPECT_FALSE(relay->saveConfiguration(copy));
        EXPECT_EQ(messages.texts(),
                  (std::vector<std::string>{relayApplyErrorMessage(QSerialPort::DeviceNotFoundError)}));
        EXPECT_EQ(st.limits.dio, copy);
        // Unlike a failed alarm, a failed Save leaves the port marked usable.
        EXPECT_TRUE(st.dioPortUsable);
    }
}

TEST_F(RelayLine, SaveEndsARunningPulseUnderTheOldConfiguration) {
    DioConfig dio = allOff(kQRXRelay1);
    // Uses the default pulse of 30 s, so it is still running at the Save.
    setOutput(dio, 1, "20000000");
    load(dio);
    relay->alarmRaised(1, Hi);
    DioConfig copy = dio;
    copy.RelayModel = kQRXRelay2;

    relay->saveConfiguration(copy);

    ASSERT_TRUE(waitForCommands(3));
    // The changed model tells the two releases apart: "#011000" ends the pulse in the old model's
    // form, then "RK0" sets the rest state in the new one's. With the new configuration in force
    // first, the running pulse would be ended by a command of the wrong model.
    EXPECT_EQ(module->commands(), (std::vector<std::string>{"#011001", "#011000", "RK0"}));
    EXPECT_FALSE(st.dioActive[0]);
}

// The model number indexes kRelayModelNames to label each run. GoogleTest needs these names to be
// distinct and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothModels, RelayLineModels, ::testing::Values(kQRXRelay1, kQRXRelay2),
                         [](const auto& info) { return std::string(kRelayModelNames[info.param]); });

} // namespace
} // namespace varnek
