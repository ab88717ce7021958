#pragma once
// A relay module on the far end of a test serial line. It records every command it receives, keeps the
// state of its four outputs from the energize and de-energize commands of both models, and answers the
// read commands of both models from four input states the test sets. A reply can be made short,
// garbled or left out to test how the station copes.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <array>
#include <string>
#include <vector>

namespace varnek::test {

class RelayModuleEmulator : public QObject {
    Q_OBJECT

public:
    enum class ReplyMode {
        Normal,  // eight characters, the last a carriage return
        Short,   // the first seven of them
        Garbled, // eight characters no model's rule can read
        Silent,  // no answer
    };

    explicit RelayModuleEmulator(const QString& device);
    ~RelayModuleEmulator() override;

    /// Opens the module's end of the line. False when it cannot.
    bool open();

    /// Input k (1..4) active (contact closed) or not; all start inactive.
    void setInput(int k, bool active);
    void setReplyMode(ReplyMode mode) { mode_ = mode; }
    /// Writes bytes that answer nothing.
    void sendText(const QByteArray& text);

    /// Every command received so far, without its carriage return.
    const std::vector<std::string>& commands() const { return commands_; }
    /// How often `command` was received.
    int count(const std::string& command) const;
    /// Read commands received (of either model), answered or not.
    int reads() const { return reads_; }
    /// Output k (1..4) energized by the last command for it.
    bool energized(int k) const { return energized_[static_cast<std::size_t>(k - 1)]; }
    void clearCommands() { commands_.clear(); }

    /// The reply to the first model's read: "!", four hex digits with bit k - 1 set for each inactive
    /// input, "00" and a carriage return.
    QByteArray firstModelReply() const;
    /// The reply to the second model's read: inputs 4, 3, 2, 1 as "1" inactive / "0" active at
    /// characters 1, 3, 5, 7, commas between, a carriage return last.
    QByteArray secondModelReply() const;

private:
    void received();
    void handle(const std::string& command);
    void answer(QByteArray reply, bool firstModel);

    QSerialPort port_;
    QByteArray pending_;
    std::vector<std::string> commands_;
    std::array<bool, 4> inputs_{};
    std::array<bool, 4> energized_{};
    ReplyMode mode_ = ReplyMode::Normal;
    int reads_ = 0;
};

} // namespace varnek::test
