/*
 * Turns Persian dates into day counts from the Unix epoch by computing the March equinox instead
 * of following a fixed leap-year cycle. ToDays checks the date, asks NewYearDay for the day the
 * year begins and adds the days before the date. NewYearDay in turn compares the equinox, in Unix
 * seconds, with noon at the calendar's meridian. The Gregorian conversions are separate integer
 * arithmetic, of which ToDays uses one for its upper limit. Nothing is cached, so each call
 * computes its equinoxes again.
 */
#include "devtools/dates/PersianCalendar.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace devtools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnixEpochJulianDay = 2440587.5;
// 12:00 at UTC+3:30 is 08:30 UT.
constexpr double kNoonAtMeridianSeconds = 8.5 * 3600.0;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Terrestrial minus universal time, in seconds. The long-term parabolas of the published
// historical fits; a few tens of seconds off in recent centuries, which only matters for an
// equinox that falls within a minute of noon.
double DeltaTSeconds(int year) {
  if (year < 948) {
    const double t = (year - 2000) / 100.0;
    return 2177.0 + 497.0 * t + 44.1 * t * t;
  }
  if (year < 1900) {
    const double t = (year - 2000) / 100.0;
    return 102.0 + 102.0 * t + 25.3 * t * t;
  }
  if (year < 2050) {
    // Close to the observed values (about 24 s in 1925, 64 s in 2000, 69 s in 2020).
    const double t = year - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t;
  }
  const double u = (year - 1820) / 100.0;
  return -20.0 + 32.0 * u * u;
}

struct PeriodicTerm {
  double a, b, c;
};

// The periodic terms of the mean equinox, amplitude in 1e-5 days, phase and rate in degrees.
constexpr PeriodicTerm kTerms[] = {
    {485, 324.96, 1934.136},   {203, 337.23, 32964.467}, {199, 342.08, 20.186},    {182, 27.85, 445267.112},
    {156, 73.14, 45036.886},   {136, 171.52, 22518.443}, {77, 222.54, 65928.934},  {74, 296.72, 3034.906},
    {70, 243.58, 9037.513},    {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},   {44, 325.15, 31555.956},  {29, 60.93, 4443.417},    {18, 155.12, 67555.328},
    {17, 288.79, 4562.452},    {16, 198.04, 62894.029},  {14, 199.76, 31436.921},  {12, 95.39, 14577.848},
    {12, 287.11, 31931.756},   {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

}  // namespace

// Years are counted from March, so a leap day falls at the end of its year and needs no special
// case. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, which gives 584388 + 135080 -
// 719468 = 0.
std::int64_t PersianCalendar::DaysFromCivil(int year, unsigned month, unsigned day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Integer division rounds toward zero, so negative years are shifted first to round down: y = -1
  // gives era -1 and yoe 399, never a negative yoe.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // Yields the days before a month counted from March: 0 for March, 31 for April, 61 for May.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

PersianCalendar::Civil PersianCalendar::CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The three corrections take out the leap days before dividing by 365; the last keeps the final
  // day of a 400-year era in year 399 instead of 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const unsigned d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const unsigned m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), m, d};
}

double PersianCalendar::MarchEquinoxUnixSeconds(int gregorianYear) {
  double jde0;
  if (gregorianYear < 1000) {
    const double y = gregorianYear / 1000.0;
    jde0 = 1721139.29189 + 365242.13740 * y + 0.06134 * y * y + 0.00111 * y * y * y - 0.00071 * y * y * y * y;
  } else {
    const double y = (gregorianYear - 2000) / 1000.0;
    jde0 = 2451623.80984 + 365242.37404 * y + 0.05169 * y * y - 0.00411 * y * y * y - 0.00057 * y * y * y * y;
  }
  const double t = (jde0 - 2451545.0) / 36525.0;
  const double w = Radians(35999.373 * t - 2.47);
  const double dl = 1.0 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2 * w);
  double s = 0;
  for (const auto& term : kTerms) s += term.a * std::cos(Radians(term.b + term.c * t));
  // The terms sum to units of 0.00001 day and move the mean equinox by less than half an hour.
  const double jde = jde0 + 0.00001 * s / dl;
  return (jde - kUnixEpochJulianDay) * 86400.0 - DeltaTSeconds(gregorianYear);
}

std::int64_t PersianCalendar::NewYearDay(int persianYear) {
  const double equinox = MarchEquinoxUnixSeconds(persianYear + 621);
  // The day (counted at the meridian's noon) whose noon is the first after the equinox.
  const double sinceFirstNoon = (equinox - kNoonAtMeridianSeconds) / 86400.0;
  // floor, unlike a plain cast, also rounds down for days before 1970. An equinox at 03:06 UT on
  // 20 March 2024 precedes 08:30 UT, so year 1403 starts that day; one at 09:01 UT on 20 March
  // 2025 is too late, so 1404 starts on the 21st.
  return static_cast<std::int64_t>(std::floor(sinceFirstNoon)) + 1;
}

int PersianCalendar::DaysInLastMonth(int persianYear) {
  // Year 1403 runs from 20 March 2024 to 21 March 2025, 366 days, so its last month has 30.
  const std::int64_t length = NewYearDay(persianYear + 1) - NewYearDay(persianYear);
  return length == 366 ? 30 : 29;
}

std::int64_t PersianCalendar::ToDays(int year, int month, int day) {
  if (year < kMinYear || year > kMaxYear)
    throw std::invalid_argument("year " + std::to_string(year) + " is outside the Persian calendar (1 to 9378)");
  if (month < 1 || month > 12) throw std::invalid_argument("month " + std::to_string(month) + " is not 1 to 12");
  const int monthDays = month <= 6 ? 31 : month <= 11 ? 30 : DaysInLastMonth(year);
  if (day < 1 || day > monthDays)
    throw std::invalid_argument("day " + std::to_string(day) + " is not in month " + std::to_string(month));
  // Month 7 gives 186 in either branch; month 12 gives 336.
  const int before = month <= 7 ? (month - 1) * 31 : 6 * 31 + (month - 7) * 30;
  const std::int64_t days = NewYearDay(year) + before + day - 1;
  // Year 9378 begins in March 9999 and runs on into 10000, so the year check alone would let its
  // last weeks through.
  if (days > DaysFromCivil(9999, 12, 31))
    throw std::invalid_argument("the date lies past the last supported day (9999-12-31)");
  return days;
}

}  // namespace devtools
