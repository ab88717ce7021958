#pragma once
// The serial relay module with four digital channels (the "DIO" frame of the main window). Each enabled
// channel is an output that alarms and manual clicks pulse for its PulseSeconds, or an input polled once
// a second whose departure from its normal state starts an input action.
//
// Everything runs on the Qt event loop: one timer per channel (an output's pulse, or the single input
// poll) and a short timer that watches the reply of a read for up to 0.25 s. Nothing here blocks beyond
// one short write or nests an event loop. The serial port is opened for one command or one read and
// closed again, at 9600 baud, 8 data bits, no parity, 1 stop bit, no handshake, on the device the
// station settings give for DioConfig.ComPort (DioPortNames).
//
// Channel numbers k in this interface are 1..4. The module works on station.limits.dio and the state in
// RelayState; the switch is station.gRelaysOn.
//
// Main window binding (no widgets here):
//   - DIO frame: show button k from button(k) whenever buttonChanged(k) is emitted; a click calls
//     manualPulse(k); the digital I/O switch (cwbRelays) calls relaysSwitchChanged(on).
//   - After a project load (ProjectView::setUpDigitalIo) call RefreshDio().
//   - "Digital I/O Configuration" dialog: edit a copy of station.limits.dio (DioDialogRules.h gives the
//     texts and the alarm-condition rules); Save calls saveConfiguration(copy), then writes the limits
//     file (Project::SaveLimits) and, during a network session, sends the configuration to the peer.
//   - textReceived(text): text that arrived on the line outside a read. The window inserts it at the
//     caret of the serial-number box (txtSerialNo) while that box has the keyboard focus, and drops it
//     otherwise: unasked-for text on this line is most likely a late answer of the module, and the
//     serial number is stamped into every stored record.
//   - Limit checking reaches the module through AlarmOutputs::alarmRaised.

#include "model/DioConfig.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "monitor/AlarmOutputs.h"
#include "monitor/DioPortNames.h"
#include "monitor/RelayActions.h"
#include "monitor/RelayCommands.h"
#include "monitor/RelayMessages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <array>
#include <string>

namespace varnek {

class RelayModule : public QObject, public AlarmOutputs {
    Q_OBJECT

public:
    /// The contact pictures of a DIO button.
    enum class Picture {
        OutputContactClosed, // a normally closed output at rest, or a normally open one activated
        OutputContactOpen,   // a normally open output at rest, or a normally closed one activated
        InputContactClosed,  // a normally closed input, or an input read as active
        InputContactOpen,    // a normally open input, or an input read as inactive
    };
    Q_ENUM(Picture)

    /// What DIO button k shows.
    struct Button {
        bool visible = false;
        Picture picture = Picture::OutputContactOpen;
        friend bool operator==(const Button&, const Button&) = default;
    };

    static constexpr int kPollIntervalMs = 1000; // the input poll
    static constexpr int kReplyWaitMs = 250;     // longest wait for a reply
    static constexpr int kFirstCountMs = 50;     // first look at the received bytes after the write
    static constexpr int kCountIntervalMs = 10;  // later looks
    static constexpr int kWriteWaitMs = 500;     // a command the line does not take within this fails
    static constexpr int kBaudRate = 9600;

    /// All references must outlive the module.
    RelayModule(Station& station, UserMessages& messages, RelayActions& actions, DioPortNames ports,
                QObject* parent = nullptr);
    ~RelayModule() override;
    RelayModule(const RelayModule&) = delete;
    RelayModule& operator=(const RelayModule&) = delete;

    /// An alarm of `level` (1..4) on input channel `channel` (1..8), while the digital I/O switch is on:
    /// every enabled output that is not active and whose AlarmMap character for the channel is the
    /// level is activated.
    void alarmRaised(int channel, int level) override;

    /// A click on DIO button k: pulses the output at security level 3 when the button is shown, the
    /// channel is an output and it is not active already.
    void manualPulse(int k);

    /// The digital I/O switch took the value `on`: sets gRelaysOn and runs RefreshDio.
    void relaysSwitchChanged(bool on);

    /// Rebuilds the DIO buttons and timers after the switch or the configuration changed: a running
    /// pulse ends first (its output goes back to normal), the first enabled input polls for all of
    /// them, every output waits for its next pulse. Unless this station is a network client the switch
    /// is then recorded in StationIni.DioWasOn and RelayActions::saveStationIni runs.
    void RefreshDio();

    /// The apply step of the dialog's Save. While the switch is on, each enabled channel of `copy` gets
    /// its command on the copy's port: an output its normal-state command, an input the model's input
    /// command; a serial error shows "Error: nnnnn" / "Invalid COM Port Number" once and skips the rest.
    /// Then `copy` becomes station.limits.dio, the inputs are disarmed (they re-arm in their new normal
    /// state), the port is usable again and RefreshDio runs. Returns false when the module could not be
    /// reached. The caller writes the limits file afterwards.
    bool saveConfiguration(const DioConfig& copy);

    /// What DIO button k (1..4) shows.
    Button button(int k) const;
    /// Whether the timer of channel k runs (an active output's pulse, or the input poll).
    bool timerRunning(int k) const;
    /// Milliseconds left of the pulse of output k, or -1 when it is not active.
    int pulseRemainingMs(int k) const;
    /// A read command has been written and its reply is being awaited.
    bool readInProgress() const { return reading_; }

    /// Interval of the input poll in milliseconds (kPollIntervalMs unless changed, e.g. by tests).
    void setPollInterval(int ms);

signals:
    /// DIO button k changed its picture or visibility.
    void buttonChanged(int k);
    /// Bytes that were waiting on the line when a read began (so not an answer to it), as Latin-1 text.
    void textReceived(const QString& text);
    /// A reply was decoded and the inputs evaluated.
    void inputsRead();

private:
    const DioConfig& dio() const { return st_.limits.dio; }
    bool isInput(int k) const { return dio().IsInput[k - 1] != 0; }
    bool enabled(int k) const { return dio().DioEnabled[k - 1]; }
    int pulseMs(int k) const;
    Picture restingPicture(int k) const;
    void setPicture(int k, Picture picture);

    void ActivateOutput(int k);
    void DeactivateOutput(int k);
    void PollInputs();
    bool SendRelayCommand(const std::string& command, RelayTask task);
    void timerFired(int k);
    void endPulses();

    int openPort(int portNumber);
    int writeLine(const std::string& command);
    int writeCommand(int portNumber, const std::string& command);
    void takeWaitingText();
    void replyTick();
    void finishRead();
    void abandonRead();
    void evaluateInputs(const DioInputStates& states);
    void runInputAction(int k);
    void serialFailed(RelayTask task, int errorNumber);

    Station& st_;
    UserMessages& messages_;
    RelayActions& actions_;
    DioPortNames ports_;

    QSerialPort port_;
    std::array<QTimer, kDioChannels> timers_;
    std::array<Button, kDioChannels> buttons_{};
    QTimer replyTimer_;
    QElapsedTimer replyClock_;
    bool reading_ = false;
    int pollMs_ = kPollIntervalMs;
};

} // namespace varnek
