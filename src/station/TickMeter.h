#pragma once
// Counts how often a piece of work ran and how long it took, to see what the window's event loop spends
// its time on (the display tick, the block processing). Cheap enough to stay on in every run.

#include <chrono>
#include <cstdint>

namespace varnek {

class TickMeter {
public:
    using Clock = std::chrono::steady_clock;

    /// Measures the scope it lives in.
    class Scope {
    public:
        explicit Scope(TickMeter& meter) : meter_(meter), start_(Clock::now()) {}
        ~Scope() { meter_.add(Clock::now() - start_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TickMeter& meter_;
        Clock::time_point start_;
    };

    void add(Clock::duration d);
    void reset() { *this = TickMeter{}; }

    int64_t count() const { return count_; }
    /// Total, mean and longest time in microseconds.
    double totalMicroseconds() const;
    double meanMicroseconds() const;
    double maxMicroseconds() const;

private:
    int64_t count_ = 0;
    Clock::duration total_{};
    Clock::duration max_{};
};

} // namespace varnek
