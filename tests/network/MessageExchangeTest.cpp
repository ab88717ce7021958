// Frames built by one Station and applied to another: every record message arrives whole, its effects
// happen on the right side only, and impossible values change nothing.

#include "NetworkTestSupport.h"
#include "model/Clock.h"
#include "model/DateTime.h"
#include "network/BuildMessage.h"
#include "network/NetFrame.h"
#include "network/ProcessMessage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes little-endian, low byte first, into a finished frame. The offset counts from the start of
// the frame, header included, as in FrameLayoutTest.
void putI16(Bytes& f, std::size_t o, int16_t v) {
    f[o] = static_cast<uint8_t>(v);
    f[o + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void putI32(Bytes& f, std::size_t o, int32_t v) {
    // The shift is done on the unsigned value, so a negative number such as -1 gives four bytes of
    // 255.
    for (int i = 0; i < 4; ++i)
        f[o + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void putF32(Bytes& f, std::size_t o, float v) {
    // Keeps the bit pattern, so infinity goes into the frame as it is.
    putI32(f, o, std::bit_cast<int32_t>(v));
}

// Holds two complete stations, each with its own actions, view and status label, and passes frames
// between them directly without sockets. The services take the members declared above them, so
// that order matters. Both sides share one clock that stands at 14:07:09, the time expected in the
// status text.
class MessageExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::fillStation(server, 1);
        test::fillStation(client, 2);
        serverActions.allocateBuffers();
        clientActions.allocateBuffers();
        // Serving decides whether received configuration is also stored. The client's password is
        // set so that a status message overwriting it would be seen.
        server.serving = true;
        client.clientConnected = true;
        client.header.Password1 = "client-digest-1";
    }

    // The actions must belong to the station the frame is built from, because live values such as
    // the gauges come from them and not from the station.
    Bytes build(Station& from, test::FakeActions& actions, int number, int channel = 0, int second = 0) {
        Bytes f;
        EXPECT_TRUE(BuildMessage(from, actions, number, channel, second, f));
        return f;
    }
    /// Server to client.
    Arrival toClient(const Bytes& frame) {
        return ProcessMessage(clientServices, frame, 0, SocketRole::Client);
    }
    // Builds with the server's state and applies to the client in one step; the overload above
    // takes a frame that a test has changed or cut.
    Arrival toClient(int number, int channel = 0, int second = 0) {
        return toClient(build(server, serverActions, number, channel, second));
    }
    /// Client to server.
    Arrival toServer(const Bytes& frame) {
        // The 1 identifies the client's connection: its computer name later appears in
        // peerNames[1].
        return ProcessMessage(serverServices, frame, 1, SocketRole::Serving);
    }
    Arrival toServer(int number, int channel = 0, int second = 0) {
        return toServer(build(client, clientActions, number, channel, second));
    }

    ManualClock clock{toDateTime({2024, 3, 5, 14, 7, 9, 0})};
    Station server;
    Station client;
    test::FakeActions serverActions{server};
    test::FakeActions clientActions{client};
    test::RecordingNetworkView serverView;
    test::RecordingNetworkView clientView;
    NetStatusLabel serverStatus{serverView};
    NetStatusLabel clientStatus{clientView};
    NetworkServices serverServices{server, serverActions, serverView, serverStatus, clock};
    NetworkServices clientServices{client, clientActions, clientView, clientStatus, clock};
};

TEST_F(MessageExchangeTest, ConfigurationArrivesWholeAndIsDerivedAgainOnTheClient) {
    // SetUp has already allocated buffers, so the test compares with the count before the message.
    // New acquisition settings must lead to one new allocation.
    const int allocations = clientActions.count("allocateBuffers");
    EXPECT_EQ(toClient(kMsgAcqConfig).kind, ArrivalKind::Applied);
    EXPECT_EQ(client.gConfig.acq, server.gConfig.acq);
    EXPECT_EQ(clientActions.count("allocateBuffers"), allocations + 1);
    EXPECT_EQ(clientView.status(), "Received the acquisition settings\r\n14:07:09");

    for (int c = 1; c <= kChannels; ++c)
        EXPECT_EQ(toClient(kMsgChannel, c).kind, ArrivalKind::Applied) << c;
    // The whole set can match only now, since the acquisition settings came in one frame and the
    // channels in one frame each.
    EXPECT_EQ(client.gConfig, server.gConfig);
    EXPECT_EQ(clientActions.count("rebuildGauges"), kChannels);
    // Tach count, tach channels, bin names and speed step are not among the records sent. They
    // agree because the client derives them again from what it received.
    EXPECT_EQ(client.gTachCount, server.gTachCount);
    EXPECT_EQ(client.gTachChannel, server.gTachChannel);
    EXPECT_EQ(client.gBinName, server.gBinName);
    EXPECT_EQ(client.gDeltaSpeedRpm, server.gDeltaSpeedRpm);

    for (int c = 1; c <= kChannels; ++c)
        for (int t = 1; t <= kMaxTachs; ++t)
            ASSERT_EQ(toClient(kMsgLimitSet, c, t).kind, ArrivalKind::Applied);
    EXPECT_EQ(client.limits.table, server.limits.table);
    EXPECT_EQ(toClient(kMsgDioConfig).kind, ArrivalKind::Applied);
    EXPECT_EQ(client.limits.dio, server.limits.dio);

    EXPECT_EQ(clientActions.count("storeConfigSet"), 0) << "a client keeps received configuration in memory";
}

// Each of the four messages leads to one store on the serving station, which makes four. The
// changed values are then read from the server's memory, so storing does not replace applying.
TEST_F(MessageExchangeTest, ConfigurationFromTheClientIsStoredByTheServingStation) {
    client.gConfig.acq.DeltaTime = 42.0f;
    client.gConfig.chan.ChannelName[5] = "Changed";
    client.limits.table.limit(2, 1, HiHi, 1) = 7.5f;
    EXPECT_EQ(toServer(kMsgAcqConfig).kind, ArrivalKind::Applied);
    EXPECT_EQ(toServer(kMsgChannel, 5).kind, ArrivalKind::Applied);
    EXPECT_EQ(toServer(kMsgLimitSet, 2, 1).kind, ArrivalKind::Applied);
    EXPECT_EQ(toServer(kMsgDioConfig).kind, ArrivalKind::Applied);
    EXPECT_EQ(serverActions.count("storeConfigSet"), 4);
    EXPECT_EQ(server.gConfig.acq.DeltaTime, 42.0f);
    EXPECT_EQ(server.gConfig.chan.ChannelName[5], "Changed");
    EXPECT_EQ(server.limits.table.limit(2, 1, HiHi, 1), 7.5f);
    EXPECT_EQ(server.limits.dio, client.limits.dio);

    // The same frames on a station that is not serving only change memory.
    server.serving = false;
    EXPECT_EQ(toServer(kMsgAcqConfig).kind, ArrivalKind::Applied);
    EXPECT_EQ(serverActions.count("storeConfigSet"), 4);
}

// An error while storing passes out of ProcessMessage to the caller, and the records in memory
// must equal their old copies. Otherwise the station would run with settings that are gone after
// the next load.
TEST_F(MessageExchangeTest, AFailedStoreLeavesTheRecordsAsTheyWere) {
    serverActions.failStore = true;
    const ConfigSet before = server.gConfig;
    const LimitsRecord limitsBefore = server.limits;
    client.gConfig.acq.DeltaTime = 42.0f;
    client.gConfig.chan.ChannelName[1] = "Changed";
    client.limits.table.limit(1, 1, Hi, 1) = 1.25f;
    EXPECT_THROW(toServer(kMsgAcqConfig), std::runtime_error);
    EXPECT_THROW(toServer(kMsgChannel, 1), std::runtime_error);
    EXPECT_THROW(toServer(kMsgLimitSet, 1, 1), std::runtime_error);
    EXPECT_THROW(toServer(kMsgDioConfig), std::runtime_error);
    EXPECT_EQ(server.gConfig, before);
    EXPECT_EQ(server.limits, limitsBefore);
}

TEST_F(MessageExchangeTest, LiveValuesReachTheClient) {
    for (int t = 0; t < 3; ++t)
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b) {
                auto& g = serverActions.live().gauges[static_cast<std::size_t>(t)];
                // The number encodes its place, so a mix-up of set, channel or bin is visible: set
                // 2, channel 3, bin 4 gives 2034.
                g.value.at(c, b) = static_cast<float>(t * 1000 + c * 10 + b);
                g.peak.at(c, b) = g.value.at(c, b) + 0.5f;
                g.peakTimeAt(c, b) = 45000.0 + c;
            }
    EXPECT_EQ(toClient(kMsgGaugeSets).kind, ArrivalKind::Applied);
    EXPECT_EQ(clientActions.live().gauges, serverActions.live().gauges);
    EXPECT_EQ(clientActions.count("moveGaugePointers"), 1);

    EXPECT_EQ(toClient(kMsgHistoryIndex).kind, ArrivalKind::Applied);
    EXPECT_EQ(client.CurrentIndex, server.CurrentIndex);
    EXPECT_EQ(clientActions.shownSerial, "SN-1001");

    // The acquisition settings are not sent in this test, yet the client checks segments against
    // its own BlockSize, so the two sides are made equal by hand.
    client.gConfig.acq.BlockSize = server.gConfig.acq.BlockSize;
    for (std::size_t i = 0; i < serverActions.live().DisplayTimeBlock.size(); ++i)
        serverActions.live().DisplayTimeBlock[i] = std::sin(static_cast<float>(i) * 0.01f);
    const int segments = server.gConfig.acq.BlockSize / kSegmentSamples;
    for (int c = 1; c <= kChannels; ++c)
        for (int s = 1; s <= segments; ++s) {
            // Cleared before each segment to see which one sets it. The flag must wait for a
            // channel's last segment, or the display would take a waveform that is half old and
            // half new; a block of 2048 with 512 samples a segment has 4.
            client.gNewData = false;
            ASSERT_EQ(toClient(kMsgTimeSegment, c, s).kind, ArrivalKind::Applied);
            EXPECT_EQ(client.gNewData, s == segments) << "channel " << c << " segment " << s;
        }
    EXPECT_EQ(clientActions.live().DisplayTimeBlock, serverActions.live().DisplayTimeBlock);
}

// The password bytes in the frame are spaces, so the client has to leave its own passwords alone
// instead of copying the field. The picture name is emptied and the picture removed, as the frame
// brings none.
TEST_F(MessageExchangeTest, ProjectStatusKeepsTheClientsPasswordsAndDropsControlBytes) {
    EXPECT_EQ(toClient(kMsgProjectStatus).kind, ArrivalKind::Applied);
    EXPECT_EQ(client.header.CurrentConfig, server.header.CurrentConfig);
    EXPECT_EQ(client.header.FifoPointer, server.header.FifoPointer);
    EXPECT_EQ(client.header.AlarmCount, server.header.AlarmCount);
    EXPECT_EQ(client.header.SerialNumber, "SN-1001");
    EXPECT_EQ(client.header.Password1, "client-digest-1");
    EXPECT_EQ(client.header.PictureFile, "");
    EXPECT_EQ(clientActions.count("removeMachinePicture"), 1);
    EXPECT_EQ(clientActions.shownAlarmColor, 2);
    // Two times of 20 characters with CR LF between them fill the 42-byte field; without the two
    // control bytes they stand directly next to each other.
    EXPECT_EQ(clientActions.shownDataRange, "01-Jan-2024 00:00:0002-Jan-2024 00:00:00") << "CR LF dropped";
    EXPECT_EQ(clientActions.shownAlarmRange, "No alarms");
}

// The name field holds 16 characters, so the 17th of "Seventeen chars!!" is lost on the way.
// Padding is removed on arrival, which turns a field of 16 spaces back into an empty name.
TEST_F(MessageExchangeTest, ChannelNamesArriveWithoutPaddingOrControlBytes) {
    const struct {
        std::string sent;
        std::string received;
    } cases[] = {
        {"Sixteen chars ok", "Sixteen chars ok"},
        {"Motor", "Motor"},
        {"Seventeen chars!!", "Seventeen chars!"},
        {std::string("Fan\tDE"), "FanDE"},
        {"", ""},
    };
    for (const auto& c : cases) {
        server.gConfig.chan.ChannelName[3] = c.sent;
        ASSERT_EQ(toClient(kMsgChannel, 3).kind, ArrivalKind::Applied);
        EXPECT_EQ(client.gConfig.chan.ChannelName[3], c.received);
    }
}

// Switch actions work as changes, so calling one for a switch that already agrees would be wrong.
// Acquisition is on at both sides and gets no call, while limit check and relays differ and get
// one each.
TEST_F(MessageExchangeTest, SwitchStatusTogglesOnlyWhatDiffersAndMarksTheApplying) {
    server.gAcqOn = true;
    server.gLimitCheckOn = false;
    server.gRelaysOn = true;
    serverActions.continuousOn = true;
    client.gAcqOn = true;
    client.gLimitCheckOn = true;
    client.gRelaysOn = false;
    EXPECT_EQ(toClient(kMsgSwitchStatus).kind, ArrivalKind::Applied);
    EXPECT_EQ(clientActions.count("setAcquisitionSwitch"), 0) << "already on";
    EXPECT_EQ(clientActions.count("setLimitCheckSwitch"), 1);
    EXPECT_EQ(clientActions.count("setRelaysSwitch"), 1);
    EXPECT_FALSE(client.gLimitCheckOn);
    EXPECT_TRUE(client.gRelaysOn);
    EXPECT_TRUE(clientActions.continuousOn);

    // After the first message the two stations agree, so this is the one difference sent back to
    // the server.
    client.gAcqOn = false;
    EXPECT_EQ(toServer(kMsgSwitchStatus).kind, ArrivalKind::Applied);
    EXPECT_EQ(serverActions.count("setAcquisitionSwitch"), 1);
    // The mark must be set while the switch action runs and cleared afterwards, so that the action
    // can tell a received change from one made locally.
    EXPECT_TRUE(serverActions.sawApplyingMark);
    EXPECT_FALSE(server.gAcqOn);
    EXPECT_FALSE(server.applyingReceivedSwitches);
}

TEST_F(MessageExchangeTest, ClientRequestSetsChannelsPeerNameAndDelay) {
    client.wantedChannels[2] = true;
    client.wantedChannels[8] = true;
    client.connectedNodeDelay = 5;
    client.localComputerName = "bench-pc";
    const Arrival a = toServer(kMsgClientRequest);
    EXPECT_EQ(a.kind, ArrivalKind::Applied);
    // The delay is handed back in the Arrival for the caller to use; 0 means that the client asked
    // for none.
    EXPECT_EQ(a.transferDelay, 5);
    EXPECT_EQ(server.requestedChannels, client.wantedChannels);
    EXPECT_EQ(server.peerNames[1], "bench-pc");
    EXPECT_EQ(serverView.clientName, "bench-pc");
    client.connectedNodeDelay = 0;
    EXPECT_EQ(toServer(kMsgClientRequest).transferDelay, 0) << "no delay keeps the server's interval";
}

TEST_F(MessageExchangeTest, CommandsActOnTheServer) {
    EXPECT_EQ(toServer(kMsgSnapshot).kind, ArrivalKind::Applied);
    EXPECT_EQ(toServer(kMsgStartContinuous).kind, ArrivalKind::Applied);
    EXPECT_EQ(toServer(kMsgEraseHistory).kind, ArrivalKind::Applied);
    EXPECT_EQ(serverActions.count("snapshotStore"), 1);
    EXPECT_EQ(serverActions.count("toggleContinuousStore"), 1);
    EXPECT_EQ(serverActions.count("eraseHistory"), 1);
    // Closing is answered with a kind of its own, which leaves the connection to the caller of
    // ProcessMessage.
    EXPECT_EQ(toServer(kMsgClose).kind, ArrivalKind::CloseRequest);
}

// Only the last part of the client's path is used, and it is placed under the server's export
// folder: "/etc/cron.d/evil" becomes "evil" there. Both slash and backslash separate parts,
// whatever the server's platform takes as a separator. Names that are empty, "." or ".." are
// refused, because they would mean the folder itself or its parent.
TEST_F(MessageExchangeTest, ProjectBackupStaysInsideTheExportFolder) {
    // The open project lies in the export folder here, so "elsewhere/Open" leads to the project's
    // own folder and must be refused; saving would write the project onto itself.
    server.gProjectBase = serverActions.exports / "Open";
    const struct {
        std::string path;
        bool accepted;
        std::string destination;
    } cases[] = {
        {"C:\\Backups\\Pump7", true, "Pump7"},
        {"/etc/cron.d/evil", true, "evil"},
        {"../../outside", true, "outside"},
        {"plain", true, "plain"},
        {"..", false, ""},
        {"/tmp/.", false, ""},
        {"C:\\Backups\\", false, ""},
        {"", false, ""},
        {"elsewhere/Open", false, ""}, // the open project itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so that the destination of an earlier accepted path cannot hide a
        // save that should not have happened.
        serverActions.savedTo.clear();
        client.backupRequestPath = c.path;
        const Arrival a = toServer(kMsgExportPath);
        EXPECT_EQ(a.kind, c.accepted ? ArrivalKind::Applied : ArrivalKind::Refused);
        if (c.accepted)
            EXPECT_EQ(serverActions.savedTo, serverActions.exports / c.destination);
        else
            EXPECT_TRUE(serverActions.savedTo.empty());
    }
    EXPECT_TRUE(serverView.logged("Saved the project for the client to"));
    EXPECT_TRUE(serverView.logged("Refused to save the project for the client"));
}

// Each role accepts its own set of messages, and a valid frame from the wrong side must have no
// effect. Live values and connection replies belong to the client, while erasing and saving belong
// to the server.
TEST_F(MessageExchangeTest, MessagesFromTheWrongSideAreIgnored) {
    const ConfigSet before = server.gConfig;
    const auto gauges = serverActions.live().gauges;
    // Makes the client's gauges differ from the server's, so that applying them by mistake would
    // show in the comparison below.
    clientActions.live().gauges[0].value.at(1, 1) = 99.0f;
    EXPECT_EQ(toServer(kMsgGaugeSets).kind, ArrivalKind::WrongDirection);
    EXPECT_EQ(serverActions.live().gauges, gauges);
    EXPECT_EQ(toClient(kMsgEraseHistory).kind, ArrivalKind::WrongDirection);
    EXPECT_EQ(toClient(kMsgExportPath).kind, ArrivalKind::WrongDirection);
    EXPECT_EQ(clientActions.count("eraseHistory"), 0);
    EXPECT_EQ(clientActions.count("saveEntireProject"), 0);
    server.clientConnected = false;
    EXPECT_EQ(toServer(build(client, clientActions, kMsgConnectReply)).kind, ArrivalKind::WrongDirection);
    EXPECT_FALSE(server.clientConnected);
    EXPECT_EQ(server.gConfig, before);
}

// Each case builds a valid frame and changes one value at its offset from FrameLayoutTest. Length,
// code and closing byte stay right, so the refusal must come from the value itself.
TEST_F(MessageExchangeTest, ImpossibleValuesAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        int number, channel, second;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"block size", kMsgAcqConfig, 0, 0, [](Bytes& f) { putI32(f, 12, 1000); }},
        {"analysis frequency", kMsgAcqConfig, 0, 0, [](Bytes& f) { putI32(f, 16, 0), putI32(f, 20, -1); }},
        {"channel 9", kMsgChannel, 1, 0, [](Bytes& f) { putI16(f, 8, 9); }},
        {"channel type", kMsgChannel, 1, 0, [](Bytes& f) { f[12] = 'Q'; }},
        {"NaN range", kMsgChannel, 1, 0, [](Bytes& f) { putI32(f, 64, -1), putI32(f, 60, -1); }},
        {"integration", kMsgChannel, 1, 0, [](Bytes& f) { putI16(f, 142, 7); }},
        {"tach 4", kMsgLimitSet, 1, 1, [](Bytes& f) { putI16(f, 10, 4); }},
        {"band measure", kMsgLimitSet, 1, 1, [](Bytes& f) { putI16(f, 92, 3); }},
        {"infinite limit", kMsgLimitSet, 1, 1,
         [](Bytes& f) { putF32(f, 160, std::numeric_limits<float>::infinity()); }},
        {"input flag", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 76, 7); }},
        {"input action", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 84, 6); }},
        {"serial port -7", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 10, -7); }},
        {"serial port 0", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 10, 0); }},
        {"serial port 5", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 10, 5); }},
        {"pulse of a day", kMsgDioConfig, 0, 0, [](Bytes& f) { putF32(f, 32, 86400.0f); }},
        {"negative pulse", kMsgDioConfig, 0, 0, [](Bytes& f) { putF32(f, 28, -1.0f); }},
        {"relay model 2", kMsgDioConfig, 0, 0, [](Bytes& f) { putI16(f, 92, 2); }},
    };
    // Compared once after the loop, which also shows that no case left a part of its record
    // behind. The store count must be 0 as well, since a check made after storing would be too
    // late.
    const ConfigSet config = server.gConfig;
    const LimitsRecord limits = server.limits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f = build(client, clientActions, c.number, c.channel, c.second);
        // For the analysis frequency the high half is all ones and the low half zero, which is a
        // NaN; a test such as "less than the minimum" is false for NaN and would let it pass. The
        // infinite limit at 160 is the third float after 152, the first level of band 3.
        c.damage(f);
        const Arrival a = toServer(f);
        EXPECT_EQ(a.kind, ArrivalKind::Refused);
        EXPECT_FALSE(a.problem.empty());
    }
    EXPECT_EQ(server.gConfig, config);
    EXPECT_EQ(server.limits, limits);
    EXPECT_EQ(serverActions.count("storeConfigSet"), 0);

    // The project status goes from server to client, so it cannot be part of the table, whose
    // frames all go to the server.
    Bytes status = build(server, serverActions, kMsgProjectStatus);
    putI16(status, 26, 9);
    EXPECT_EQ(toClient(status).kind, ArrivalKind::Refused);
    Bytes request = build(client, clientActions, kMsgClientRequest);
    putI32(request, 8, 40000);
    EXPECT_EQ(toServer(request).kind, ArrivalKind::Refused);
}

TEST_F(MessageExchangeTest, TimeSegmentsBeyondTheBlockAreRefused) {
    // Both stations use blocks of 1024 samples, so a channel has two segments of 512 and the
    // second one is the last.
    client.gConfig.acq.BlockSize = 1024;
    server.gConfig.acq.BlockSize = 1024;
    clientActions.allocateBuffers();
    serverActions.allocateBuffers();
    serverActions.live().DisplayTimeBlock.assign(8 * 1024, 3.0f);
    EXPECT_EQ(toClient(kMsgTimeSegment, 1, 2).kind, ArrivalKind::Applied);
    const auto& block = clientActions.live().DisplayTimeBlock;
    // Segment 1 was not sent, so its samples keep their zeros. Segment 2 covers 512 to 1023, and
    // one sample more would run into channel 2 at 1024.
    EXPECT_EQ(block[511], 0.0f);
    EXPECT_EQ(block[512], 3.0f) << "sample 513";
    EXPECT_EQ(block[1023], 3.0f) << "sample 1024";
    EXPECT_EQ(block[1024], 0.0f) << "channel 2 untouched";
    EXPECT_TRUE(client.gNewData);

    // Only the setting shrinks while the buffer keeps its size, so the check has to go by
    // BlockSize: segment 2 would start at 512, just past the end of the block.
    client.gConfig.acq.BlockSize = 512;
    EXPECT_EQ(toClient(kMsgTimeSegment, 1, 2).kind, ArrivalKind::Refused);
    Bytes f = build(server, serverActions, kMsgTimeSegment, 1, 1);
    // A negative segment number would give an offset in front of the channel's samples.
    putI16(f, 10, -3);
    EXPECT_EQ(toClient(f).kind, ArrivalKind::Refused);
}

TEST_F(MessageExchangeTest, FramesShorterThanTheirRecordAreNotApplied) {
    const ConfigSet before = client.gConfig;
    for (const int number : {kMsgAcqConfig, kMsgChannel, kMsgLimitSet, kMsgGaugeSets, kMsgTimeSegment}) {
        Bytes f = build(server, serverActions, number, 1, 1);
        // Cuts after the code, after the header, in the middle, and two bytes before the end. The
        // last one lacks the closing byte and one byte of the record, which is enough to make it
        // Incomplete.
        for (const std::size_t cut : {std::size_t{3}, std::size_t{8}, f.size() / 2, f.size() - 2}) {
            const Bytes part(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(toClient(part).kind, ArrivalKind::Incomplete) << number << " cut at " << cut;
        }
    }
    EXPECT_EQ(client.gConfig, before);
    EXPECT_EQ(toClient(Bytes{'$', 'N', 'C'}).kind, ArrivalKind::Incomplete);
    EXPECT_EQ(toClient(Bytes{'$', 'Q', 'Q', 0, 1, 2, 3, 4, 5, 6}).kind, ArrivalKind::Unknown);
    // A connection reply must carry the text "OK" after its code; with another text of the right
    // length it is Unknown and not a refusal.
    EXPECT_EQ(toClient(Bytes{'$', 'N', 'C', 'N', 'O', 0}).kind, ArrivalKind::Unknown);
    // SetUp marks the client as connected, so the flag is cleared first to show that the reply
    // sets it.
    client.clientConnected = false;
    EXPECT_EQ(toClient(Bytes{'$', 'N', 'C', 'O', 'K', 0}).kind, ArrivalKind::ConnectionReply);
    EXPECT_TRUE(client.clientConnected);
}

} // namespace
} // namespace varnek
