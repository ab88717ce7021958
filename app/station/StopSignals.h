#pragma once
// SIGINT and SIGTERM as Qt signals. The handler only writes one byte into a socket pair; the event loop
// reads it and emits stopRequested(), so all the stopping work runs in ordinary code.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace varnek {

class StopSignals : public QObject {
    Q_OBJECT

public:
    /// Installs the handlers; throws std::runtime_error when the socket pair cannot be made.
    /// One instance per process.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace varnek
