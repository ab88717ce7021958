/*
 * Plays the relay module for the tests, speaking the protocols of both models over one port.
 * received() cuts the incoming bytes into commands, handle() logs each one and updates the output
 * states, and answer() replies to the read commands. No model is set anywhere: the text of a
 * command alone decides which protocol applies. Input is driven by readyRead, so commands are
 * taken in while the test runs an event loop.
 */
#include "monitor/RelayModuleEmulator.h"

namespace varnek::test {

RelayModuleEmulator::RelayModuleEmulator(const QString& device) {
    port_.setPortName(device);
    port_.setBaudRate(9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    connect(&port_, &QSerialPort::readyRead, this, &RelayModuleEmulator::received);
}

RelayModuleEmulator::~RelayModuleEmulator() {
    if (port_.isOpen())
        port_.close();
}

bool RelayModuleEmulator::open() {
    return port_.open(QIODevice::ReadWrite);
}

void RelayModuleEmulator::setInput(int k, bool active) {
    inputs_[static_cast<std::size_t>(k - 1)] = active;
}

void RelayModuleEmulator::sendText(const QByteArray& text) {
    port_.write(text);
    // write() alone may leave the bytes buffered until the event loop runs.
    port_.flush();
}

int RelayModuleEmulator::count(const std::string& command) const {
    int n = 0;
    for (const auto& c : commands_)
        n += c == command ? 1 : 0;
    return n;
}

QByteArray RelayModuleEmulator::firstModelReply() const {
    // Inactive inputs set their bits: with input 1 alone active, v is binary 1110 and the reply is
    // "!000E00" plus the carriage return.
    unsigned v = 0;
    for (int k = 1; k <= 4; ++k)
        if (!inputs_[static_cast<std::size_t>(k - 1)])
            v |= 1U << (k - 1);
    return "!" + QByteArray::number(v, 16).toUpper().rightJustified(4, '0') + "00\r";
}

QByteArray RelayModuleEmulator::secondModelReply() const {
    QByteArray reply;
    for (int k = 4; k >= 1; --k) {
        reply += inputs_[static_cast<std::size_t>(k - 1)] ? '0' : '1';
        reply += k > 1 ? ',' : '\r';
    }
    return reply;
}

void RelayModuleEmulator::received() {
    // A command can arrive in pieces, so bytes stay in pending_ until their carriage return comes.
    pending_ += port_.readAll();
    for (qsizetype end = pending_.indexOf('\r'); end >= 0; end = pending_.indexOf('\r')) {
        const std::string command = pending_.left(end).toStdString();
        pending_.remove(0, end + 1);
        handle(command);
    }
}

void RelayModuleEmulator::handle(const std::string& command) {
    // Logged before it is interpreted, so an unknown command shows up too.
    commands_.push_back(command);
    // "#011" k "01"/"00" and "SK"/"RK" k switch output k + 1.
    if (command.size() == 7 && command.rfind("#011", 0) == 0 && command[4] >= '0' && command[4] <= '3')
        energized_[static_cast<std::size_t>(command[4] - '0')] = command.substr(5) == "01";
    if (command.size() == 3 && (command[0] == 'S' || command[0] == 'R') && command[1] == 'K' &&
        command[2] >= '0' && command[2] <= '3')
        energized_[static_cast<std::size_t>(command[2] - '0')] = command[0] == 'S';
    if (command == "$01L1")
        answer(firstModelReply(), true);
    else if (command == "RPA")
        answer(secondModelReply(), false);
}

void RelayModuleEmulator::answer(QByteArray reply, bool firstModel) {
    // Counted before the reply mode is applied, so a test can wait on reads() even when nothing is
    // sent.
    ++reads_;
    switch (mode_) {
    case ReplyMode::Normal:
        break;
    case ReplyMode::Short:
        // Drops the carriage return, leaving one character fewer than either model's decoding
        // needs.
        reply.truncate(7);
        break;
    case ReplyMode::Garbled:
        // Not hexadecimal for the first model, not printable for the second.
        reply = firstModel ? QByteArray("!G0Z#00\r") : QByteArray("\x81,\x81,\x81,\x81\r");
        break;
    case ReplyMode::Silent:
        return;
    }
    port_.write(reply);
    port_.flush();
}

} // namespace varnek::test
