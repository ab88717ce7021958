#pragma once
// Writes the broker store's file on a thread of its own, so that forcing the store to the disk never
// holds up the station's thread (acquisition goes on while the disk is slow). Writes are done in the
// order they were handed over; a failure is reported through a queued signal, so that its handler runs
// on the owner's thread.

#include "fleet/FleetStore.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace varnek {

class FleetStoreWriter : public QObject {
    Q_OBJECT

public:
    explicit FleetStoreWriter(std::filesystem::path file, QObject* parent = nullptr);
    /// Finishes what was handed over, then ends the thread.
    ~FleetStoreWriter() override;
    FleetStoreWriter(const FleetStoreWriter&) = delete;
    FleetStoreWriter& operator=(const FleetStoreWriter&) = delete;

    /// Hands a write over to the thread (the thread starts with the first one).
    void submit(StoreWrite write);
    /// Waits until everything handed over is written.
    void finish();

signals:
    /// A write failed (`reason` names the file and why); the store should be written whole next time.
    void writeFailed(const QString& reason);

private:
    void run();

    std::filesystem::path file_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<StoreWrite> queue_;
    bool writing_ = false;
    bool stopping_ = false;
};

} // namespace varnek
