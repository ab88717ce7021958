/*
 * Sends queued steps one after another from the Qt event loop. `pump` takes steps until one makes
 * the queue busy: a record frame waiting for its acknowledgement, or a pause. `acknowledged`,
 * `dropSocket` and the timers can end a wait and call `pump` again. `busy_` covers both kinds of
 * wait, while `waitingAck_` marks the first, with `current_` as the frame in flight.
 */
#include "network/SendQueue.h"

#include "network/BuildMessage.h"
#include "network/NetFrame.h"

#include <algorithm>
#include <exception>

namespace varnek {

SendQueue::SendQueue(Station& station, StationActions& actions, NetStatusLabel& status, FrameSink& sink,
                     QObject* parent)
    : QObject(parent), st_(station), actions_(actions), status_(status), sink_(sink) {
    ackTimer_.setSingleShot(true);
    pauseTimer_.setSingleShot(true);
    connect(&ackTimer_, &QTimer::timeout, this, [this] {
        if (!waitingAck_)
            return;
        emit unacknowledged(current_.socket, ackTimeoutSeconds());
        // Still waiting (the session kept the connection): go on without it (there is no retransmission).
        if (waitingAck_)
            acknowledged();
    });
    connect(&pauseTimer_, &QTimer::timeout, this, [this] {
        busy_ = false;
        pump();
    });
}

void SendQueue::push(SendStep step) {
    queue_.push_back(std::move(step));
    pump();
}

void SendQueue::push(std::vector<SendStep> steps) {
    for (SendStep& s : steps)
        queue_.push_back(std::move(s));
    pump();
}

void SendQueue::insertNext(std::vector<SendStep> steps) {
    // Inserted as one block to keep their order: A, B before a waiting C gives A, B, C.
    queue_.insert(queue_.begin(), std::make_move_iterator(steps.begin()),
                  std::make_move_iterator(steps.end()));
    pump();
}

void SendQueue::acknowledged() {
    if (!waitingAck_)
        return;
    waitingAck_ = false;
    ackTimer_.stop();
    // Cleared before `finishStep`, which sets it again when the step asks for a pause; in the
    // other order the pause would be lost.
    busy_ = false;
    finishStep(current_);
    pump();
}

void SendQueue::dropSocket(int socket) {
    std::erase_if(queue_, [socket](const SendStep& s) {
        // Pause steps carry socket 0, so without the kind test closing socket 0 would remove them.
        return s.kind != SendStep::Kind::Pause && s.socket == socket;
    });
    if (waitingAck_ && current_.socket == socket) {
        waitingAck_ = false;
        ackTimer_.stop();
        busy_ = false;
    }
    pump();
}

void SendQueue::clear() {
    queue_.clear();
    waitingAck_ = false;
    busy_ = false;
    ackTimer_.stop();
    pauseTimer_.stop();
}

void SendQueue::pump() {
    if (pumping_)
        return; // a step's action pushed more: the running loop takes it
    pumping_ = true;
    while (!busy_ && !queue_.empty()) {
        // Moved out of the queue first, because an action may insert, drop or clear steps while it
        // runs.
        SendStep step = std::move(queue_.front());
        queue_.pop_front();
        switch (step.kind) {
        case SendStep::Kind::Pause:
            finishStep(step);
            break;
        case SendStep::Kind::Action:
            step.action();
            break;
        case SendStep::Kind::Frame:
            sendFrame(step);
            break;
        }
    }
    pumping_ = false;
}

void SendQueue::sendFrame(const SendStep& step) {
    // A frame goes only on a connected socket; otherwise nothing is sent.
    if (!sink_.isConnected(step.socket))
        return;
    const auto spec = messageByNumber(step.number);
    try {
        if (!spec || !BuildMessage(st_, actions_, step.number, step.channel, step.second, TransmitBuffer))
            return;
        // Only frames with a record wait for an acknowledgement; okReceived is cleared for them
        // before the write, so an old `true` cannot pass for the answer to this frame.
        const bool record = spec->recordSize > 0;
        if (record)
            st_.okReceived = false;
        sink_.writeFrame(step.socket, TransmitBuffer);
        if (!record || !sink_.isConnected(step.socket)) {
            // No acknowledgement to wait for: a short frame, or the write found the socket closing.
            finishStep(step);
            return;
        }
    } catch (const std::exception& e) {
        // `pump` is still running here, so the `pump` call inside `dropSocket` returns at once and
        // the loop carries on after the signal.
        const int socket = step.socket;
        dropSocket(socket);
        emit sendFailed(socket, QString::fromStdString(e.what()));
        return;
    }
    current_ = step;
    waitingAck_ = true;
    busy_ = true;
    ackTimer_.start(ackTimeoutSeconds() * 1000);
}

int SendQueue::ackTimeoutSeconds() const {
    // A setting of 5000 gives 3600 and -5 gives 0; the cap also keeps the timer's milliseconds at
    // 3,600,000 or less, within int.
    return std::clamp(st_.nodeTable.NodeOption, 0, kMaxAckTimeoutSeconds);
}

void SendQueue::finishStep(const SendStep& step) {
    if (!step.letter.empty())
        status_.append(step.letter);
    if (step.pauseAfterMs > 0) {
        busy_ = true;
        pauseTimer_.start(step.pauseAfterMs);
    }
}

} // namespace varnek
