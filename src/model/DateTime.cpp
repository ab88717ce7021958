/*
 * Converts between civil date and time and a day count held as a double. Both directions pass
 * through whole days from 1 January 1970 and shift them by kEpochOffsetDays.
 */
#include "model/DateTime.h"

#include <cmath>

namespace varnek {

namespace {
// 30 December 1899 counted from 1 January 1970.
constexpr int64_t kEpochOffsetDays = -25569;
constexpr int64_t kMsPerDay = 86400000;
} // namespace

// Years run from March here, so a leap day comes last in its year. Example: 1 March 2000 gives era
// 5 and doe 0, so 5 * 146097 - 719468 = 11017.
int64_t daysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    const int y = year - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero; y - 399 makes it round down, which keeps yoe in
    // 0..399 for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

double toDateTime(const CivilTime& t) {
    const int64_t days = daysFromCivil(t.year, t.month, t.day) - kEpochOffsetDays;
    const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    return static_cast<double>(days) + ms / static_cast<double>(kMsPerDay);
}

CivilTime fromDateTime(double dateTime) {
    // NaN and infinities become midnight on 30 December 1899, as llround has no defined result for
    // them.
    if (!std::isfinite(dateTime))
        dateTime = 0.0;
    // Rounding before the split lets 23:59:59.9996 carry into the next day instead of leaving 1000
    // milliseconds.
    const int64_t totalMs = static_cast<int64_t>(std::llround(dateTime * static_cast<double>(kMsPerDay)));
    int64_t days = totalMs / kMsPerDay;
    int64_t msOfDay = totalMs % kMsPerDay;
    // The time of day has to count forward from midnight: -0.25 becomes 18:00 on 29 December 1899.
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    // Howard Hinnant's civil_from_days.
    const int64_t z = days + kEpochOffsetDays + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;

    CivilTime t;
    t.year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    return t;
}

} // namespace varnek
