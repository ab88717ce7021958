/*
 * Supplies time in two forms: a local date as a day count with its milliseconds, and a monotonic
 * millisecond count for intervals. The system clock reads both from the platform, while the manual
 * clock keeps both as fields that advance together.
 */
#include "model/Clock.h"

#include "model/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace varnek {

Timestamp SystemClock::now() const {
    using namespace std::chrono;
    // A single reading supplies both the seconds and the milliseconds, so the two parts belong to
    // the same instant.
    const auto tp = system_clock::now();
    const auto ms = duration_cast<milliseconds>(tp.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    const CivilTime t{.year = local.tm_year + 1900,
                      .month = local.tm_mon + 1,
                      .day = local.tm_mday,
                      .hour = local.tm_hour,
                      .minute = local.tm_min,
                      .second = local.tm_sec,
                      .millisecond = static_cast<int>(ms % 1000)};
    return {toDateTime(t), static_cast<int16_t>(t.millisecond)};
}

int64_t SystemClock::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Timestamp ManualClock::now() const {
    return {dateTime_, static_cast<int16_t>(fromDateTime(dateTime_).millisecond)};
}

void ManualClock::advanceMs(int64_t ms) {
    monotonic_ += ms;
    // A day has 86,400,000 ms, so advancing by 43,200,000 adds 0.5.
    dateTime_ += static_cast<double>(ms) / 86400000.0;
}

} // namespace varnek
