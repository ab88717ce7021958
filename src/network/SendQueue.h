#pragma once
// Stop-and-wait sending without waiting inside an event handler: the steps of a sequence (frames,
// pauses, bits of code) wait in a queue. A record frame is built just before it is written, okReceived
// is cleared, and the next step goes when "$OK" arrives (acknowledged()) or the port timeout of the
// node table (station.nodeTable.NodeOption, seconds) passes.
// Short frames are not acknowledged and go on at once. One frame is in flight at a time.

#include "model/Station.h"
#include "network/NetStatusLabel.h"
#include "network/StationActions.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// Where the queue writes frames: the session's sockets.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool isConnected(int socket) const = 0;
    virtual void writeFrame(int socket, std::span<const uint8_t> frame) = 0;
};

struct SendStep {
    enum class Kind { Frame, Pause, Action };
    Kind kind = Kind::Frame;
    int socket = 0;
    int number = 0; // message number
    int channel = 0;
    int second = 0;     // tach of "$CL", segment of "$TD"
    std::string letter; // appended to lblNetStatus once the frame is done
    int pauseAfterMs = 0;
    std::function<void()> action;

    static SendStep frame(int socket, int number, std::string letter = {}, int pauseAfterMs = 0,
                          int channel = 0, int second = 0) {
        return {Kind::Frame, socket, number, channel, second, std::move(letter), pauseAfterMs, {}};
    }
    static SendStep pause(int ms) { return {Kind::Pause, 0, 0, 0, 0, {}, ms, {}}; }
    static SendStep run(int socket, std::function<void()> action) {
        return {Kind::Action, socket, 0, 0, 0, {}, 0, std::move(action)};
    }
};

class SendQueue : public QObject {
    Q_OBJECT

public:
    SendQueue(Station& station, StationActions& actions, NetStatusLabel& status, FrameSink& sink,
              QObject* parent = nullptr);

    /// The longest wait for an acknowledgement: the port timeout of the node table, at most this.
    static constexpr int kMaxAckTimeoutSeconds = 3600;

    /// Adds steps at the end and starts sending when idle.
    void push(SendStep step);
    void push(std::vector<SendStep> steps);
    /// Puts steps before everything still waiting (a running sequence decides what follows).
    void insertNext(std::vector<SendStep> steps);
    /// "$OK" arrived: the frame in flight is done.
    void acknowledged();
    /// The socket closed: its waiting steps go, and a frame in flight on it no longer waits.
    void dropSocket(int socket);
    void clear();

    bool idle() const { return queue_.empty() && !busy_; }
    std::size_t waiting() const { return queue_.size(); }

signals:
    /// Building or writing a frame for `socket` failed; the session closes that connection.
    void sendFailed(int socket, QString reason);
    /// The frame in flight on `socket` had no acknowledgement within the port timeout (`seconds`). The
    /// session may close that connection; otherwise the queue goes on without the acknowledgement.
    void unacknowledged(int socket, int seconds);

private:
    void pump();
    void sendFrame(const SendStep& step);
    void finishStep(const SendStep& step);
    int ackTimeoutSeconds() const;

    Station& st_;
    StationActions& actions_;
    NetStatusLabel& status_;
    FrameSink& sink_;
    std::deque<SendStep> queue_;
    SendStep current_;
    bool busy_ = false; // waiting for an acknowledgement or a pause
    bool waitingAck_ = false;
    bool pumping_ = false;
    QTimer ackTimer_;
    QTimer pauseTimer_;
    std::vector<uint8_t> TransmitBuffer;
};

} // namespace varnek
