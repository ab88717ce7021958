// Random, truncated, split and merged frames: the assembler cuts exactly the frames that were sent, keeps
// its buffer bounded, reports streams that are not frames; ProcessMessage never reads past what arrived
// and never fails on any input.

#include "NetworkTestSupport.h"
#include "model/Clock.h"
#include "network/BuildMessage.h"
#include "network/FrameAssembler.h"
#include "network/NetFrame.h"
#include "network/ProcessMessage.h"

#include <gtest/gtest.h>
#include <random>

namespace varnek {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives the tests one filled station and the services ProcessMessage needs, without sockets. The
// members are built in the order they are declared and the later ones take the earlier ones, so st
// must stay ahead of actions, view ahead of status, and services last.
class FrameFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::fillStation(st);
        actions.allocateBuffers();
        st.requestedChannels.fill(true);
    }

    /// One frame of every message of the table.
    std::vector<Bytes> everyFrame() {
        // Channel 2 and second argument 1 are in range for every message that uses them.
        // EXPECT_TRUE is used because the ASSERT macros of gtest cannot return from a function
        // with a result.
        std::vector<Bytes> frames;
        for (const MessageSpec& m : messageTable()) {
            Bytes f;
            EXPECT_TRUE(BuildMessage(st, actions, m.number, 2, 1, f));
            frames.push_back(std::move(f));
        }
        return frames;
    }

    Arrival apply(std::span<const uint8_t> bytes, SocketRole role) {
        return ProcessMessage(services, bytes, 0, role);
    }

    // A fixed seed makes a failing run repeatable with the same standard library; the
    // distributions may give other values in another library.
    std::mt19937 random{20240305};
    Station st;
    test::FakeActions actions{st};
    test::RecordingNetworkView view;
    NetStatusLabel status{view};
    ManualClock clock{45000.5};
    NetworkServices services{st, actions, view, status, clock};
};

TEST_F(FrameFuzzTest, AssemblerCutsTheSentFramesHoweverTheStreamIsSplit) {
    const std::vector<Bytes> sent = everyFrame();
    Bytes stream;
    for (const Bytes& f : sent)
        stream.insert(stream.end(), f.begin(), f.end());

    // Even rounds use chunks of up to 64 bytes, which cut most frames into pieces. Odd rounds go
    // up to 9000, more than the 7445 bytes of the 17 frames together, so one chunk can hold the
    // whole stream.
    for (int round = 0; round < 200; ++round) {
        FrameAssembler assembler;
        std::vector<Bytes> received;
        std::size_t pos = 0;
        // Chunks from a single byte (a split frame) to several frames at once (merged frames).
        std::uniform_int_distribution<std::size_t> chunk(1, round % 2 == 0 ? 64 : 9000);
        while (pos < stream.size()) {
            // The last chunk is cut to what is left, since subspan must not reach past the end of
            // the stream.
            const std::size_t n = std::min(chunk(random), stream.size() - pos);
            auto result = assembler.feed(std::span(stream).subspan(pos, n));
            ASSERT_TRUE(result.problem.empty()) << result.problem;
            for (Bytes& f : result.frames)
                received.push_back(std::move(f));
            pos += n;
            EXPECT_LT(assembler.pending(), kLargestFrame) << "at most one incomplete frame waits";
        }
        ASSERT_EQ(received, sent) << "round " << round;
        EXPECT_EQ(assembler.pending(), 0u);
    }
}

// A problem discards the whole feed: in the third case the valid "$OK" frame ahead of the stray
// byte is not handed out either. Nothing stays pending, so the bad bytes cannot be joined to later
// ones.
TEST_F(FrameFuzzTest, StreamsThatAreNotFramesAreReportedAndNothingIsKept) {
    const Bytes ack = {'$', 'O', 'K', 0};
    Bytes ca;
    ASSERT_TRUE(BuildMessage(st, actions, kMsgAcqConfig, 0, 0, ca));
    Bytes badEnd = ca;
    badEnd.back() = 7;
    Bytes garbageAfterFrame = ack;
    garbageAfterFrame.push_back('x');

    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"no '$'", {'h', 'e', 'l', 'l', 'o'}},
        {"no closing byte 0", badEnd},
        {"a frame, then garbage", garbageAfterFrame},
        {"short frame not closed", {'$', 'Z', 'Z', 'Z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameAssembler assembler;
        const auto result = assembler.feed(c.bytes);
        EXPECT_FALSE(result.problem.empty());
        EXPECT_TRUE(result.frames.empty());
        EXPECT_EQ(assembler.pending(), 0u);
    }
}

// An unknown code gives no length to cut by, so the ten bytes fed together come out as one frame.
// kMaxUnknownInARow of them are accepted and the next is a problem, unless a known frame came in
// between.
TEST_F(FrameFuzzTest, UnknownCodesAreOneArrivalEachUntilThereAreTooManyInARow) {
    FrameAssembler assembler;
    const Bytes unknown = {'$', 'Q', 'Q', 0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < FrameAssembler::kMaxUnknownInARow; ++i) {
        const auto r = assembler.feed(unknown);
        ASSERT_TRUE(r.problem.empty());
        ASSERT_EQ(r.frames.size(), 1u);
        EXPECT_EQ(r.frames[0], unknown);
        EXPECT_EQ(apply(r.frames[0], SocketRole::Serving).kind, ArrivalKind::Unknown);
    }
    // A known frame in between resets the count.
    EXPECT_EQ(assembler.feed(Bytes{'$', 'O', 'K', 0}).frames.size(), 1u);
    // The full allowance fits again after the "$OK" frame; had the count gone on, the first of
    // these would already be reported.
    for (int i = 0; i < FrameAssembler::kMaxUnknownInARow; ++i)
        ASSERT_TRUE(assembler.feed(unknown).problem.empty());
    EXPECT_FALSE(assembler.feed(unknown).problem.empty());
}

// The 2065-byte frame goes in as pieces of 1000, 1000 and 65 bytes, so three feeds complete one
// frame and 20000 feeds give about 6666. The lower bound of 1000 shows that frames really come out
// while the buffer stays small.
TEST_F(FrameFuzzTest, AnEndlessStreamNeverGrowsTheBuffer) {
    FrameAssembler assembler;
    Bytes td;
    ASSERT_TRUE(BuildMessage(st, actions, kMsgTimeSegment, 1, 1, td));
    std::size_t frames = 0;
    std::size_t at = 0; // place in the frame sent over and over
    for (int i = 0; i < 20000; ++i) {
        const std::size_t n = std::min<std::size_t>(1000, td.size() - at);
        const auto r = assembler.feed(std::span(td).subspan(at, n));
        ASSERT_TRUE(r.problem.empty());
        frames += r.frames.size();
        ASSERT_LT(assembler.pending(), kLargestFrame);
        at = (at + n) % td.size();
    }
    EXPECT_GT(frames, 1000u);
}

TEST_F(FrameFuzzTest, EveryTruncationOfEveryFrameIsHandled) {
    for (const Bytes& frame : everyFrame()) {
        // Starts at 0, an empty arrival, and ends with the complete frame, which is the one length
        // that yields a frame from the assembler.
        for (std::size_t n = 0; n <= frame.size(); ++n) {
            const std::span<const uint8_t> part(frame.data(), n);
            for (const SocketRole role : {SocketRole::Serving, SocketRole::Client}) {
                Arrival a;
                ASSERT_NO_THROW(a = apply(part, role));
                const auto spec = messageByCode(part);
                // The limit is the record size, or for messages without a record the frame less
                // its closing byte. At or above it ProcessMessage may accept the bytes, so only
                // shorter parts must be Incomplete.
                if (spec && n < (spec->recordSize > 0 ? spec->recordSize : spec->frameBytes - 1)) {
                    EXPECT_EQ(a.kind, ArrivalKind::Incomplete) << spec->code << " of " << n << " bytes";
                }
            }
            // To the assembler a cut frame is a normal state and not a problem, because the rest
            // may still arrive.
            FrameAssembler assembler;
            const auto r = assembler.feed(part);
            EXPECT_TRUE(r.problem.empty());
            EXPECT_EQ(r.frames.size(), n == frame.size() ? 1u : 0u);
        }
    }
}

TEST_F(FrameFuzzTest, RandomBytesNeverCrashTheReceiver) {
    const std::vector<Bytes> valid = everyFrame();
    // Drawn as int because the standard does not allow uniform_int_distribution on a type as small
    // as uint8_t. Lengths reach 4200, beyond the 3849 bytes of the longest frame.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 4200);
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes(length(random));
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(byte(random));
        // Most inputs get a real code, so the record decoders see random bodies.
        if (bytes.size() >= 3 && i % 4 != 0) {
            // Three inputs in four start with the code of a real message, taken in turn from the
            // table. The others stay random and mostly test the rejection of unknown codes.
            const Bytes& model = valid[static_cast<std::size_t>(i) % valid.size()];
            std::copy_n(model.begin(), 3, bytes.begin());
        }
        for (const SocketRole role : {SocketRole::Serving, SocketRole::Client}) {
            // The station's own state follows the role, so that the serving and the client
            // branches both run with a matching flag. The station is not reset between inputs, so
            // damage from one would carry on to the next.
            st.serving = role == SocketRole::Serving;
            ASSERT_NO_THROW(apply(bytes, role));
        }
        FrameAssembler assembler;
        const auto r = assembler.feed(bytes);
        for (const Bytes& f : r.frames)
            ASSERT_NO_THROW(apply(f, SocketRole::Serving));
        // The assembler is new for each input and so can hold no more than it was just fed.
        EXPECT_LE(assembler.pending(), bytes.size());
    }
    // Whatever arrived, the derived state is still that of some valid configuration.
    EXPECT_GE(st.gTachCount, 0);
    EXPECT_LE(st.gTachCount, kMaxTachs);
    // The mark belongs to the time while switches are being applied; if it stayed set after a bad
    // frame, the station would remain in that state.
    EXPECT_FALSE(st.applyingReceivedSwitches);
}

} // namespace
} // namespace varnek
