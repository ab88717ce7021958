#pragma once
// Date-times are Doubles counting days since 30 December 1899 (local time), the fraction being the
// time of day.

#include <cstdint>

namespace varnek {

struct CivilTime {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

/// Days since 30 December 1899 of the given civil date and time.
double toDateTime(const CivilTime& t);
/// Civil date and time of a date-time, rounded to the nearest millisecond.
CivilTime fromDateTime(double dateTime);

/// Days from 1 January 1970 for a proleptic Gregorian date.
int64_t daysFromCivil(int year, int month, int day);

} // namespace varnek
