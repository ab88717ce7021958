#pragma once
// The source of "now" for everything that stamps or times. Tests drive time through a fake.

#include <cstdint>

namespace varnek {

struct Timestamp {
    double dateTime = 0.0;    // local date and time, days since 30 December 1899
    int16_t milliseconds = 0; // milliseconds part of the local clock
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Local date and time with its milliseconds.
    virtual Timestamp now() const = 0;
    /// Monotonic milliseconds, for intervals.
    virtual int64_t monotonicMs() const = 0;
};

/// The system clock in local time.
class SystemClock final : public Clock {
public:
    Timestamp now() const override;
    int64_t monotonicMs() const override;
};

/// A clock that only moves when told to (tests, scripted runs).
class ManualClock final : public Clock {
public:
    explicit ManualClock(double dateTime = 0.0) : dateTime_(dateTime) {}
    Timestamp now() const override;
    int64_t monotonicMs() const override { return monotonic_; }
    void set(double dateTime) { dateTime_ = dateTime; }
    void advanceMs(int64_t ms);

private:
    double dateTime_;
    int64_t monotonic_ = 0;
};

} // namespace varnek
