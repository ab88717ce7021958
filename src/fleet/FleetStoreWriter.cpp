/*
 * Passes store writes through a queue to one worker thread, started on demand. mutex_ guards the
 * queue and both flags; wake_ tells the worker of work or of the end, done_ tells finish() that a
 * write is over.
 */
#include "fleet/FleetStoreWriter.h"

#include <QMetaObject>
#include <exception>

namespace varnek {

FleetStoreWriter::FleetStoreWriter(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {}

// run() returns only on an empty queue, so joining also waits for the writes still pending.
FleetStoreWriter::~FleetStoreWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FleetStoreWriter::submit(StoreWrite write) {
    if (write.kind == StoreWrite::Kind::Nothing)
        return;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void FleetStoreWriter::finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void FleetStoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and everything is written
        StoreWrite write = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock that emptied the queue, so finish() cannot return in between.
        // The lock is then released, so submit() does not wait for the disk.
        writing_ = true;
        lock.unlock();
        try {
            FleetStore::write(file_, write);
        } catch (const std::exception& e) {
            const QString reason = QString::fromStdString(e.what());
            QMetaObject::invokeMethod(
                this, [this, reason] { emit writeFailed(reason); }, Qt::QueuedConnection);
        }
        lock.lock();
        writing_ = false;
        done_.notify_all();
    }
}

} // namespace varnek
