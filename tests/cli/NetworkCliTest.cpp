// Two varnek-station processes on loopback: one serving (--serve), one mirroring it (--connect).

#include "support/EventLoop.h"
#include "support/FreePorts.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varnek {
namespace {

// Starts real varnek-station processes, taken from the folder that holds varnek-cli, and follows
// them through what they print. Station wraps one process and gathers its output; the fixture
// builds matching server and client argument lists around one port. A test waits for a line from
// the server before it starts a client, since the processes run at their own pace. In these tests
// exit code 0 is a normal end, 1 a connection that failed and 2 options that were refused.
std::filesystem::path stationPath() {
    return std::filesystem::path(VARNEK_CLI_PATH).parent_path() / "varnek-station";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// A running varnek-station whose output is collected as it comes.
class Station {
public:
    // A failed start is only recorded in started_. Tests that don't ask for it still fail, because
    // waitFor then returns false and finish returns -1.
    explicit Station(const std::vector<std::string>& args) {
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        process_.start(QString::fromStdString(stationPath().string()), list);
        started_ = process_.waitForStarted(10000);
    }
    // A failed ASSERT leaves the test early with the process still running; killing it here keeps
    // it from outliving the test and holding its port.
    ~Station() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    bool started() const { return started_; }
    /// Waits until the output holds `part` (or the process ended); true when it does.
    bool waitFor(const std::string& part, int timeoutMs = 120000) {
        // The default gives 2400 rounds of at most 50 ms each. The search covers all output since
        // the start, so text that was printed earlier matches at once; to wait for a second
        // occurrence, look for something else.
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            collect();
            if (contains(out_, part))
                return true;
            // The process may have printed its last lines after the collect above, so they are
            // fetched once more before giving up.
            if (process_.state() == QProcess::NotRunning)
                return collect(), contains(out_, part);
            process_.waitForReadyRead(50);
        }
        return false;
    }
    /// SIGTERM, then waits for the exit; the exit code, or -1 when it did not end.
    int stop(int timeoutMs = 60000) {
        process_.terminate();
        return finish(timeoutMs);
    }
    /// Waits for the process to end by itself; the exit code, or -1.
    int finish(int timeoutMs = 60000) {
        // Qt also returns false for a process already known to have ended. Call finish or stop
        // once, and not after a waitFor that saw the end.
        if (!process_.waitForFinished(timeoutMs))
            return -1;
        collect();
        // A crash or a death by signal gives -1 as well, so a 0 after stop means the station
        // handled SIGTERM and left by itself.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const std::string& out() {
        collect();
        return out_;
    }
    const std::string& err() {
        collect();
        return err_;
    }

private:
    void collect() {
        // Reading empties the process's buffer, so everything is appended here and the tests look
        // only at out_ and err_.
        out_ += process_.readAllStandardOutput().toStdString();
        err_ += process_.readAllStandardError().toStdString();
    }

    QProcess process_;
    bool started_ = false;
    std::string out_;
    std::string err_;
};

class NetworkCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so a station that was not
        // built gives this one message.
        ASSERT_TRUE(std::filesystem::exists(stationPath()))
            << "build varnek-station first: " << stationPath();
        // Picked anew for each test; server() and client() both pass it on, which is how the two
        // sides meet.
        port = std::to_string(test::freeBasePort());
    }

    // Server and client have separate homes in the same temporary folder. Extra options go at the
    // end.
    std::vector<std::string> server(std::vector<std::string> extra = {}) const {
        std::vector<std::string> a{"--home", (dir / "server").string(), "--serve", "--acquire", "--port",
                                   port};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    // There is no --acquire here, because --connect refuses it.
    std::vector<std::string> client(std::vector<std::string> extra = {}) const {
        std::vector<std::string> a{"--home", (dir / "client").string(), "--connect", "127.0.0.1", "--port",
                                   port};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    test::TempDir dir;
    std::string port;
};

TEST_F(NetworkCliTest, ClientMirrorsTheServerAndEitherSideEndsTheSession) {
    Station serving(server());
    ASSERT_TRUE(serving.started());
    ASSERT_TRUE(serving.waitFor("Serving on ports " + port + " and ")) << serving.out() << serving.err();
    // The leading newline ties the match to the start of a line. Waiting for a block makes sure
    // the server is acquiring before a client joins.
    ASSERT_TRUE(serving.waitFor("\nblock ")) << serving.out() << serving.err();

    {
        Station mirroring(client());
        ASSERT_TRUE(mirroring.started());
        ASSERT_TRUE(mirroring.waitFor("Connected to 127.0.0.1.\n")) << mirroring.out() << mirroring.err();
        ASSERT_TRUE(mirroring.waitFor("\nwaveforms block ")) << mirroring.out() << mirroring.err();
        ASSERT_TRUE(mirroring.waitFor(" RPM  ch 1 ")) << mirroring.out();
        EXPECT_TRUE(contains(mirroring.out(), "\nmirror block ")) << mirroring.out();
        EXPECT_TRUE(contains(mirroring.out(), "  ch 8 rms ")) << mirroring.out();
        EXPECT_TRUE(serving.waitFor("network: Accepted a client from 127.0.0.1")) << serving.out();
        ASSERT_TRUE(serving.waitFor("Configuration sent to the client.\n")) << serving.out();

        // The client stops: the server is told and listens again.
        EXPECT_EQ(mirroring.stop(), 0) << mirroring.out() << mirroring.err();
        // The second client may start only after this line, when the server is listening again.
        ASSERT_TRUE(serving.waitFor("Client session ended; listening again.\n")) << serving.out();
    }

    // A new client gets in; then the server stops, and the client ends by itself.
    Station mirroring(client());
    ASSERT_TRUE(mirroring.waitFor("\nmirror block ")) << mirroring.out() << mirroring.err();
    EXPECT_EQ(serving.stop(), 0) << serving.out() << serving.err();
    // No signal is sent to the client: it must notice the server's end and still exit with 0.
    EXPECT_EQ(mirroring.finish(), 0) << mirroring.out() << mirroring.err();
    EXPECT_TRUE(contains(mirroring.out(), "Session ended.\n")) << mirroring.out();
}

TEST_F(NetworkCliTest, AWrongStationKeyIsRefused) {
    const auto keyFile = [this](const std::string& name, const std::string& key) {
        const std::filesystem::path file = dir / name;
        // The stream is closed at the end of the statement, so the key is in the file before a
        // station starts with it.
        std::ofstream(file) << key << "\n";
        return file.string();
    };
    const std::string alpha = keyFile("alpha.key", "alpha");
    Station serving(server({"--key-file", alpha}));
    ASSERT_TRUE(serving.waitFor("(station key required).\n")) << serving.out() << serving.err();

    Station wrong(client({"--key-file", keyFile("beta.key", "beta")}));
    // The client gives up by itself with 1, not the 2 of refused options: its command line was in
    // order.
    EXPECT_EQ(wrong.finish(), 1) << wrong.out() << wrong.err();
    EXPECT_TRUE(contains(wrong.err(), "Unable to establish network connection to 127.0.0.1")) << wrong.err();
    EXPECT_TRUE(contains(wrong.err(), "The server refused the station key.")) << wrong.err();
    EXPECT_FALSE(contains(wrong.out(), "Connected to")) << wrong.out();
    // The server prints in its own time, so its line is waited for even though the client has
    // already ended.
    ASSERT_TRUE(serving.waitFor("network: Refused a connection from ")) << serving.out();
    EXPECT_FALSE(contains(serving.out(), "Accepted a client")) << serving.out();

    // Without a key the plain connection comes up and is dropped: that is a failure, and says why.
    Station keyless(client({}));
    EXPECT_EQ(keyless.finish(), 1) << keyless.out() << keyless.err();
    // The reason may come on either stream, so both are searched.
    EXPECT_TRUE(contains(keyless.err() + keyless.out(), "It requires the station key")) << keyless.err();

    // Two refused clients must not stop the server from accepting the right key afterwards.
    Station right(client({"--key-file", alpha}));
    ASSERT_TRUE(right.waitFor("\nmirror block ")) << right.out() << right.err();
    EXPECT_EQ(right.stop(), 0);
    EXPECT_EQ(serving.stop(), 0) << serving.out() << serving.err();
}

TEST_F(NetworkCliTest, NetworkOptionsThatCannotGoTogetherAreRefused) {
    // message needs to be only a part of the error text. 65533 is the first port number above the
    // limit, and 0 the last one below it. /dev/null can be read but has no first line, so it is
    // refused like a missing file.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--serve", "--connect", "host"}, "--serve and --connect exclude each other."},
        {{"--connect", "host", "--acquire"}, "--connect runs without acquisition"},
        {{"--connect", "host", "--blocks", "3"}, "--connect runs without acquisition"},
        {{"--port", "7700"}, "--key-file and --port need --serve or --connect."},
        {{"--serve", "--key-file", "/dev/null"},
         "--key-file needs a readable file whose first line is the station key"},
        {{"--serve", "--key-file", "/nonexistent/station.key"}, "--key-file needs a readable file"},
        {{"--serve", "--port", "0"}, "--port needs a port number from 1 to 65532"},
        {{"--serve", "--port", "65533"}, "--port needs a port number from 1 to 65532"},
        {{"--connect="}, "--connect needs a host name or address."},
        {{"--serve", "--key-file="}, "--key-file needs a readable file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Only --home is added, so each row shows the complete set of network options under test.
        std::vector<std::string> args{"--home", (dir / "station").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Station s(args);
        EXPECT_EQ(s.finish(), 2);
        EXPECT_TRUE(contains(s.err(), c.message)) << s.err();
    }
}

} // namespace
} // namespace varnek
