#pragma once
// The Solar Hijri (Persian) calendar in its astronomical form: a year begins on the first day
// whose noon at the meridian of UTC+3:30 (52.5 degrees east) comes after the March equinox.
// Months 1 to 6 have 31 days, 7 to 11 have 30, month 12 the rest (29 or 30). Years 1 to 9378
// are supported, which is the span from 22 March 622 to the last day of 9999 (proleptic
// Gregorian). Pure functions, any thread.
#include <cstdint>

namespace devtools {

class PersianCalendar {
 public:
  static constexpr int kMinYear = 1;
  static constexpr int kMaxYear = 9378;

  // Days since 1970-01-01 of the proleptic Gregorian date, and back.
  static std::int64_t DaysFromCivil(int year, unsigned month, unsigned day);
  struct Civil {
    int year;
    unsigned month;
    unsigned day;
  };
  static Civil CivilFromDays(std::int64_t days);

  // Days since 1970-01-01 of 1 Farvardin of the Persian year (no range check).
  static std::int64_t NewYearDay(int persianYear);
  // 29 or 30.
  static int DaysInLastMonth(int persianYear);

  // Days since 1970-01-01 of a Persian date. std::invalid_argument for a year, month or day
  // outside the calendar, or a date past 9999-12-31.
  static std::int64_t ToDays(int year, int month, int day);

  // The moment of the March equinox of a Gregorian year, in Unix seconds (UT).
  static double MarchEquinoxUnixSeconds(int gregorianYear);
};

}  // namespace devtools
