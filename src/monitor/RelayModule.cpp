/*
 * Drives the relay module over a serial port that is opened for each exchange and closed after it.
 * Alarms and manual pulses switch an output through ActivateOutput, and that channel's timer later
 * ends the pulse through DeactivateOutput. For inputs, one channel's timer starts a read, which
 * replyTick watches without blocking until finishRead decodes it and evaluateInputs starts the
 * configured actions. Both directions share the port, so a command abandons a pending read first,
 * and polling gives way while dioOutputBusy is set. A run-time serial failure clears
 * dioPortUsable, which blocks further traffic; saveConfiguration sets it again.
 */
#include "monitor/RelayModule.h"

#include "monitor/RelayCommands.h"

#include <QByteArray>
#include <cmath>
#include <limits>

namespace varnek {

namespace {

bool validChannel(int k) {
    return k >= 1 && k <= kDioChannels;
}

/// A port error that means the line failed; a timeout of a zero wait only says nothing was there.
bool isLineError(QSerialPort::SerialPortError e) {
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

} // namespace

RelayModule::RelayModule(Station& station, UserMessages& messages, RelayActions& actions, DioPortNames ports,
                         QObject* parent)
    : QObject(parent), st_(station), messages_(messages), actions_(actions), ports_(std::move(ports)) {
    // The port object keeps these settings while closed and applies them at each open, so openPort
    // sets just the name.
    port_.setBaudRate(kBaudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    for (int k = 1; k <= kDioChannels; ++k)
        connect(&timers_[k - 1], &QTimer::timeout, this, [this, k] { timerFired(k); });
    replyTimer_.setSingleShot(true);
    connect(&replyTimer_, &QTimer::timeout, this, &RelayModule::replyTick);
}

RelayModule::~RelayModule() {
    replyTimer_.stop();
    for (QTimer& t : timers_)
        t.stop();
    if (port_.isOpen())
        port_.close();
}

// --- outputs -------------------------------------------------------------------------------------

void RelayModule::alarmRaised(int channel, int level) {
    if (!st_.gRelaysOn || level < HiHi || level > LoLo)
        return;
    // An output already pulsing is skipped, so a repeated alarm neither restarts nor lengthens its
    // pulse. One alarm can fire several outputs.
    for (int k = 1; k <= kDioChannels; ++k) {
        // An input's map is left over from when it was an output; only outputs fire.
        if (enabled(k) && !isInput(k) && !st_.dioActive[k - 1] && alarmMapLevel(dio(), k, channel) == level)
            ActivateOutput(k);
    }
}

void RelayModule::manualPulse(int k) {
    if (!validChannel(k) || st_.gSecurityLevel != 3 || !st_.gRelaysOn || !enabled(k) || isInput(k))
        return;
    if (st_.dioActive[k - 1])
        return;
    ActivateOutput(k);
}

void RelayModule::ActivateOutput(int k) {
    // Marked active before the command goes out: a failure shows a message during which timers and
    // alarms may run, and they must not start this output a second time.
    st_.dioActive[k - 1] = true;
    setPicture(k, dio().NormallyClosed[k - 1] ? Picture::OutputContactOpen : Picture::OutputContactClosed);
    SendRelayCommand(activationCommand(dio(), k), RelayTask::FireOutputRelay);
    // The timer starts even when the command failed, so DeactivateOutput still runs and clears the
    // active mark.
    QTimer& timer = timers_[k - 1];
    timer.setSingleShot(true);
    timer.start(pulseMs(k));
}

void RelayModule::DeactivateOutput(int k) {
    setPicture(k, restingPicture(k));
    st_.dioOutputBusy = true;
    SendRelayCommand(normalStateCommand(dio(), k), RelayTask::FireOutputRelay);
    timers_[k - 1].stop();
    st_.dioActive[k - 1] = false;
    st_.dioOutputBusy = false;
}

void RelayModule::endPulses() {
    for (int k = 1; k <= kDioChannels; ++k)
        if (st_.dioActive[k - 1])
            DeactivateOutput(k);
}

int RelayModule::pulseMs(int k) const {
    // 0.25 seconds become 250 ms. Rounding keeps a product just below a whole number from losing a
    // millisecond in the cast.
    const double ms = std::round(static_cast<double>(dio().PulseSeconds[k - 1]) * 1000.0);
    if (!(ms > 0.0))
        return 0; // also NaN
    const double longest = std::numeric_limits<int>::max();
    return static_cast<int>(ms < longest ? ms : longest);
}

// --- timers and the DIO frame ----------------------------------------------------------------------

void RelayModule::timerFired(int k) {
    // The same timer ends the pulse of an output and paces the polling of an input; the channel's
    // present setup decides which.
    if (!isInput(k))
        DeactivateOutput(k);
    else if (st_.gRelaysOn)
        PollInputs();
}

void RelayModule::relaysSwitchChanged(bool on) {
    // Stored first because RefreshDio reads it. Running pulses are released even when the switch
    // is now off, as SendRelayCommand does not look at it.
    st_.gRelaysOn = on;
    RefreshDio();
}

void RelayModule::RefreshDio() {
    abandonRead();
    // Stopping a pulse's timer would leave its relay activated for good: release it first.
    endPulses();
    st_.dioPollingStarted = false;
    for (int k = 1; k <= kDioChannels; ++k) {
        QTimer& timer = timers_[k - 1];
        Button& b = buttons_[k - 1];
        b.picture = restingPicture(k);
        b.visible = enabled(k) && st_.gRelaysOn;
        timer.stop();
        // One read returns all four inputs, so the first visible input's timer polls for the
        // others, whose timers stay stopped. With channels 2 and 4 as inputs, only channel 2's
        // timer runs.
        if (b.visible && isInput(k) && !st_.dioPollingStarted) {
            timer.setSingleShot(false);
            timer.start(pollMs_);
            st_.dioPollingStarted = true;
        } else if (b.visible && !isInput(k)) {
            timer.setSingleShot(true);
            timer.setInterval(pulseMs(k));
        }
        emit buttonChanged(k);
    }
    // While clientConnected is set, the station file is left as it is.
    if (!st_.clientConnected) {
        st_.stationIni.DioWasOn = st_.gRelaysOn;
        actions_.saveStationIni();
    }
}

RelayModule::Picture RelayModule::restingPicture(int k) const {
    const bool closed = dio().NormallyClosed[k - 1];
    if (isInput(k))
        return closed ? Picture::InputContactClosed : Picture::InputContactOpen;
    return closed ? Picture::OutputContactClosed : Picture::OutputContactOpen;
}

void RelayModule::setPicture(int k, Picture picture) {
    buttons_[k - 1].picture = picture;
    emit buttonChanged(k);
}

RelayModule::Button RelayModule::button(int k) const {
    return validChannel(k) ? buttons_[k - 1] : Button{};
}

bool RelayModule::timerRunning(int k) const {
    return validChannel(k) && timers_[k - 1].isActive();
}

int RelayModule::pulseRemainingMs(int k) const {
    if (!validChannel(k) || !st_.dioActive[k - 1] || !timers_[k - 1].isActive())
        return -1;
    return timers_[k - 1].remainingTime();
}

void RelayModule::setPollInterval(int ms) {
    pollMs_ = ms < 1 ? 1 : ms;
    for (int k = 1; k <= kDioChannels; ++k)
        if (isInput(k) && timers_[k - 1].isActive())
            timers_[k - 1].start(pollMs_);
}

// --- the dialog's Save --------------------------------------------------------------------------------

bool RelayModule::saveConfiguration(const DioConfig& copy) {
    abandonRead();
    // Pulses end under the configuration that started them.
    endPulses();
    bool applied = true;
    // With the relays off nothing is written, so the new settings are stored untried and the
    // result is true.
    if (st_.gRelaysOn) {
        for (int k = 1; k <= kDioChannels && applied; ++k) {
            if (!copy.DioEnabled[k - 1])
                continue;
            const std::string command =
                copy.IsInput[k - 1] != 0 ? inputSetupCommand(copy.RelayModel) : normalStateCommand(copy, k);
            // Uses the port and model of the copy, since the stored configuration is still the old
            // one. The first failure ends the loop, so a wrong port gives one message instead of
            // up to four.
            if (const int error = writeCommand(copy.ComPort, command); error != 0) {
                messages_.warning(relayApplyErrorMessage(error));
                applied = false;
            }
        }
    }
    st_.limits.dio = copy;
    // Each input must be seen at rest once under the new settings before it can start its action.
    st_.dioArmed.fill(false);
    st_.dioPortUsable = true;
    RefreshDio();
    return applied;
}

// --- the serial line ----------------------------------------------------------------------------------

int RelayModule::openPort(int portNumber) {
    const auto device = ports_.device(portNumber);
    if (!device)
        return QSerialPort::DeviceNotFoundError;
    port_.setPortName(QString::fromStdString(*device));
    if (!port_.open(QIODevice::ReadWrite)) {
        // Read before clearError wipes it. A failed open must return a non-zero value even without
        // an error code, since 0 means success.
        const QSerialPort::SerialPortError e = port_.error();
        port_.clearError();
        return e != QSerialPort::NoError ? e : QSerialPort::OpenError;
    }
    port_.clearError();
    return 0;
}

int RelayModule::writeLine(const std::string& command) {
    const std::string line = commandLine(command);
    const auto size = static_cast<qint64>(line.size());
    if (port_.write(line.data(), size) != size)
        return port_.error() != QSerialPort::NoError ? port_.error() : QSerialPort::WriteError;
    // The port is closed right after a command, so the bytes must be on the line before that.
    port_.flush();
    // A timeout counts as a failure here, unlike in isLineError, because bytes still unsent would
    // be lost when the port closes.
    if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(kWriteWaitMs))
        return port_.error() != QSerialPort::NoError ? port_.error() : QSerialPort::TimeoutError;
    if (isLineError(port_.error()))
        return port_.error();
    return 0;
}

int RelayModule::writeCommand(int portNumber, const std::string& command) {
    // The port must be closed on entry, since opening an open port fails; callers abandon any
    // pending read first.
    if (const int error = openPort(portNumber); error != 0)
        return error;
    const int error = writeLine(command);
    port_.close();
    port_.clearError();
    return error;
}

bool RelayModule::SendRelayCommand(const std::string& command, RelayTask task) {
    if (!st_.dioPortUsable)
        return false;
    // An output command interrupts a read: the read gives up and the next poll tries again.
    abandonRead();
    if (const int error = writeCommand(dio().ComPort, command); error != 0) {
        serialFailed(task, error);
        return false;
    }
    return true;
}

void RelayModule::serialFailed(RelayTask task, int errorNumber) {
    // Cleared before the message shows: a message box lets timers run, and they must find the port
    // unusable rather than report the same failure again.
    st_.dioPortUsable = false;
    messages_.warning(relaySerialErrorMessage(task, errorNumber));
}

// --- reading the inputs -------------------------------------------------------------------------------

void RelayModule::PollInputs() {
    if (reading_ || st_.dioOutputBusy || !st_.dioPortUsable)
        return;
    if (const int error = openPort(dio().ComPort); error != 0) {
        serialFailed(RelayTask::ReadDigitalInput, error);
        return;
    }
    takeWaitingText();
    if (const int error = writeLine(readInputsCommand(dio().RelayModel)); error != 0) {
        port_.close();
        port_.clearError();
        serialFailed(RelayTask::ReadDigitalInput, error);
        return;
    }
    // From here the port stays open between timer ticks, until finishRead or abandonRead closes
    // it.
    reading_ = true;
    replyClock_.start();
    replyTimer_.start(kFirstCountMs);
}

void RelayModule::takeWaitingText() {
    // Bytes already on the line were not sent in answer to this read (a late answer to an earlier one,
    // or text from elsewhere): they must not be taken for the reply.
    while (port_.waitForReadyRead(0)) {
    }
    // The wait that ends the loop leaves an error, normally a timeout, which must not linger into
    // the write that follows.
    port_.clearError();
    const QByteArray waiting = port_.readAll();
    if (!waiting.isEmpty())
        emit textReceived(QString::fromLatin1(waiting));
}

void RelayModule::replyTick() {
    if (!reading_)
        return;
    if (st_.dioOutputBusy) {
        abandonRead();
        return;
    }
    // The code is copied out first because abandonRead clears it on the port.
    if (const QSerialPort::SerialPortError e = port_.error(); isLineError(e)) {
        abandonRead();
        serialFailed(RelayTask::ReadDigitalInput, e);
        return;
    }
    // Eight bytes are enough to decode. After kReplyWaitMs the read ends with whatever has come,
    // and decodeInputReply rejects anything shorter.
    if (port_.bytesAvailable() >= static_cast<qint64>(kInputReplyLength) ||
        replyClock_.elapsed() >= kReplyWaitMs)
        finishRead();
    else
        replyTimer_.start(kCountIntervalMs);
}

void RelayModule::finishRead() {
    // The read is closed down before decoding, so that an input action that leads to a relay
    // command finds the port free.
    reading_ = false;
    const QByteArray reply = port_.bytesAvailable() > 0 ? port_.readAll() : QByteArray();
    port_.close();
    port_.clearError();
    if (const auto states =
            decodeInputReply(dio().RelayModel, std::string_view(reply.constData(), reply.size())))
        evaluateInputs(*states);
    SendRelayCommand(kAfterReadCommand, RelayTask::ReadDigitalInput);
}

void RelayModule::abandonRead() {
    if (!reading_)
        return;
    reading_ = false;
    replyTimer_.stop();
    port_.close();
    port_.clearError();
}

void RelayModule::evaluateInputs(const DioInputStates& states) {
    st_.dioInputActive = states;
    for (int k = 1; k <= kDioChannels; ++k) {
        // A disabled channel is out of use even when it is set up as an input.
        if (!enabled(k) || !isInput(k))
            continue;
        const bool active = states[k - 1];
        // Arms at rest and fires once on leaving it. For a normally open input, reads of open,
        // closed, closed, open, closed give arm, fire, nothing, arm, fire.
        if (active == dio().NormallyClosed[k - 1]) {
            st_.dioArmed[k - 1] = true;
        } else if (st_.dioArmed[k - 1]) {
            // Disarmed before the action, so a poll that arrives while the action is running does
            // not start it again.
            st_.dioArmed[k - 1] = false;
            runInputAction(k);
        }
        setPicture(k, active ? Picture::InputContactClosed : Picture::InputContactOpen);
    }
    emit inputsRead();
}

void RelayModule::runInputAction(int k) {
    switch (dio().InputAction[k - 1]) {
    case 0:
        actions_.storeContinuously();
        break;
    case 1:
        actions_.storeSnapshot();
        break;
    case 2:
        actions_.changeAcquisitionState();
        break;
    case 3:
        actions_.changeLimitCheckState();
        break;
    case 4:
        actions_.incrementSerialNumber();
        break;
    case 5:
        actions_.incrementSerialNumber();
        if (actions_.peakHoldShown())
            actions_.resetPeakHold();
        break;
    default:
        break; // repaired to 0 when the project loads; an unknown action does nothing
    }
}

} // namespace varnek
