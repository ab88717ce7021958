#include "model/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "model/DateTime.h"

namespace varnek {

Timestamp SystemClock::now() const {
    using namespace std::chrono;
    const auto tp = system_clock::now();
    const auto ms = duration_cast<milliseconds>(tp.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    CivilTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(ms % 1000)};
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
    dateTime_ += static_cast<double>(ms) / 86400000.0;
}

} // namespace varnek
