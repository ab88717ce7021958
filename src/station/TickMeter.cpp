/*
 * Sums durations in clock ticks and converts them to microseconds only when read, so no rounding
 * builds up.
 */
#include "station/TickMeter.h"

namespace varnek {

void TickMeter::add(Clock::duration d) {
    ++count_;
    total_ += d;
    if (d > max_)
        max_ = d;
}

double TickMeter::totalMicroseconds() const {
    return std::chrono::duration<double, std::micro>(total_).count();
}

// Gives 0 before the first add(), avoiding 0/0; 30 µs over 4 runs gives 7.5.
double TickMeter::meanMicroseconds() const {
    return count_ > 0 ? totalMicroseconds() / static_cast<double>(count_) : 0.0;
}

double TickMeter::maxMicroseconds() const {
    return std::chrono::duration<double, std::micro>(max_).count();
}

} // namespace varnek
