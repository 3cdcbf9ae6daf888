/*
 * Splits Unix seconds into a day number and a second of the day, turns the day into a Gregorian
 * date and that date into a Persian one, then prints both with the same time of day. Integer
 * arithmetic does it all, with no time zone lookup and no shared state.
 */
#include "servers/backend/ServerClock.h"

#include <cstdio>

namespace srv {
namespace {

// Days since 1970-01-01 to a proleptic Gregorian date (valid for any int64 day count in range).
CalendarDate CivilFromDays(std::int64_t z) {
  // Counts from 1 March of year 0, so a leap day falls at the end of its year. Day 0 gives doy 306
  // of 1969, then mp 10, d 1, m 1, and the year steps up to 1970.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(m <= 2 ? y + 1 : y), static_cast<int>(m), static_cast<int>(d)};
}

// Rounds down where plain division rounds toward zero: second -1 belongs to day -1, at 23:59:59.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

CalendarDate GregorianToPersian(CalendarDate g) {
  // The arithmetic 33-year-cycle form of the Solar Hijri calendar; it matches the observed
  // calendar for every year this game will see.
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // From March on, this year's own leap day counts too.
  const std::int64_t gy2 = g.month > 2 ? g.year + 1 : g.year;
  // The month must be 1 to 12, as it indexes the table unchecked. For 2024-03-20 days is 1094997:
  // 90 cycles and 7 four-year blocks leave 0, giving 1403/01/01.
  std::int64_t days = 355666 + 365LL * g.year + FloorDiv(gy2 + 3, 4) - FloorDiv(gy2 + 99, 100) +
                      FloorDiv(gy2 + 399, 400) + g.day + kDaysBeforeMonth[g.month - 1];
  std::int64_t jy = -1595 + 33 * FloorDiv(days, 12053);
  days -= 12053 * FloorDiv(days, 12053);
  jy += 4 * (days / 1461);
  days %= 1461;
  // The first year of a four-year block has 366 days, hence the shift by one: day 366 opens the
  // second year.
  if (days > 365) {
    jy += (days - 1) / 365;
    days = (days - 1) % 365;
  }
  int jm, jd;
  if (days < 186) {
    jm = 1 + static_cast<int>(days / 31);
    jd = 1 + static_cast<int>(days % 31);
  } else {
    jm = 7 + static_cast<int>((days - 186) / 30);
    jd = 1 + static_cast<int>((days - 186) % 30);
  }
  return {static_cast<int>(jy), jm, jd};
}

CurrentDate MakeCurrentDate(std::int64_t unixSeconds) {
  const std::int64_t dayNumber = FloorDiv(unixSeconds, 86400);
  const std::int64_t secondOfDay = unixSeconds - dayNumber * 86400;
  const int hh = static_cast<int>(secondOfDay / 3600);
  const int mm = static_cast<int>(secondOfDay / 60 % 60);
  const int ss = static_cast<int>(secondOfDay % 60);
  const CalendarDate g = CivilFromDays(dayNumber);
  const CalendarDate p = GregorianToPersian(g);

  char buffer[64];
  CurrentDate out;
  out.UnixTimestamp = unixSeconds;
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", g.month, g.day, g.year, hh,
                mm, ss);
  out.Grigorian = buffer;
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, hh,
                mm, ss);
  out.Persian = buffer;
  return out;
}

}  // namespace srv
