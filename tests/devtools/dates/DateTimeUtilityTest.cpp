// Dates, relative-time texts and the same-day test of the date utilities.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "devtools/dates/DateTimeUtility.h"
#include "devtools/dates/PersianCalendar.h"
#include "platform/text/Localization.h"

using devtools::DateTimeUtility;
using devtools::PersianCalendar;

namespace {

// Works on static state, the localization singleton and the app clock reader, so both are put back
// after each test.
class DateTimeUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Localization::Reset();
    auto& loc = eng::Localization::Instance();
    loc.SetCurrentLanguage("English");
    // Each term's text equals its key, so the expected strings below show directly which terms
    // were used.
    for (const char* key : {"Seconds", "Minutes", "Hour", "Day", "Month", "Year", "Sunday", "Monday", "Tuesday",
                            "Wednesday", "Thursday", "Friday", "Saturday"})
      loc.SetTerm("English", key, key);
  }
  void TearDown() override {
    eng::Localization::Reset();
    DateTimeUtility::appClockReader = nullptr;
  }
};

// One call of BeautifulDiff: the difference in seconds, whether a second unit is wanted, and the
// text and refresh value that must come back.
struct DiffCase {
  std::int64_t diff;
  bool extended;
  const char* text;
  int refresh;
};

TEST_F(DateTimeUtilityTest, BeautifulDiffPicksItsUnitsAndRefreshByRange) {
  // At most two units are written, and the smaller one is dropped when it is zero. 90061 is 86400
  // + 3600 + 61, so it reads as one day and one hour and the last 61 seconds are lost. 390 days
  // read as a year and a month, which fits a year of 360 days and months of 30; a 365-day year
  // would leave only 25 days. A negative difference stays in the seconds range and keeps its sign.
  const DiffCase cases[] = {
      {59, false, " 59 Seconds ", 1},
      {-5, true, " -5 Seconds ", 1},
      {60, true, " 1 Minutes ", 1},
      {61, true, " 1 Minutes  1 Seconds ", 1},
      {61, false, " 1 Minutes ", 1},
      {3600, true, " 1 Hour ", 30},
      {90061, true, " 1 Day  1 Hour ", 1800},
      {90061, false, " 1 Day ", 1800},
      {86460, true, " 1 Day ", 1800},  // no hours: no second piece
      {2592000 + 86400 * 3, true, " 1 Month  3 Day ", 43200},
      {390LL * 86400, true, " 1 Year  1 Month ", 518400},
      {390LL * 86400, false, " 1 Year ", 518400},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a call that left the refresh value unwritten would fail.
    int refresh = -1;
    EXPECT_EQ(c.text, DateTimeUtility::BeautifulDiff(c.diff, refresh, c.extended)) << c.diff;
    EXPECT_EQ(c.refresh, refresh) << c.diff;
  }
}

TEST_F(DateTimeUtilityTest, TheTwoVariantsWriteMinutesAndSecondsBelowAnHour) {
  // Below an hour the extended flag makes no difference and both numbers are written, even a zero
  // minute. From an hour on the texts use words again: 3660 is one hour and one minute.
  EXPECT_EQ(" 0 : 59 ", DateTimeUtility::BeautifulDiffWithoutSins(59, false));
  EXPECT_EQ(" 59 : 59 ", DateTimeUtility::BeautifulDiffWithoutSins(3599, true));
  EXPECT_EQ(" 0 : -5 ", DateTimeUtility::BeautifulDiffWithoutSins(-5, true));
  EXPECT_EQ(" 2': 5\" ", DateTimeUtility::BeautifulDiffWithSins(125, false));
  EXPECT_EQ(" 1 Day  1 Hour ", DateTimeUtility::BeautifulDiffWithSins(90000, true));
  // 86460 is a day and 60 seconds, so the hour count is zero and the second piece is left out even
  // though it was asked for.
  EXPECT_EQ(" 1 Day ", DateTimeUtility::BeautifulDiffWithSins(86460, true));
  EXPECT_EQ(" 1 Hour  1 Minutes ", DateTimeUtility::BeautifulDiffWithoutSins(3660, true));
}

TEST_F(DateTimeUtilityTest, UnixTimeRoundTripsToTheMillisecond) {
  // Covers the epoch itself, fractions, and a time before 1970. The tolerance is half a
  // millisecond, as the date holds whole milliseconds and a double can't hold most decimal
  // fractions exactly.
  for (double t : {0.0, 1.001, 1502294545.123, -86399.999, 1700000000.5}) {
    const auto date = DateTimeUtility::UnixTimeStampToDateTime(t);
    EXPECT_NEAR(t, DateTimeUtility::DateTimeToUnixTimeStamp(date), 0.0005) << t;
  }
  using namespace std::chrono;
  const auto date = DateTimeUtility::UnixTimeStampToDateTime(1502294545.25);
  EXPECT_EQ(year_month_day(2017y / August / 9d), year_month_day(floor<days>(date)));
  // A count of 250 for a quarter of a second also fixes the precision of the date type at
  // milliseconds.
  EXPECT_EQ(hh_mm_ss(date - floor<days>(date)).subseconds().count(), 250);
}

TEST_F(DateTimeUtilityTest, IsTodayComparesCalendarDaysOfTheAppClock) {
  // 1700000000 % 86400 is 80000, so midnight is 1699920000 and noon is 1699963200.
  const int noon = 1700000000 - 1700000000 % 86400 + 43200;  // 2023-11-14 12:00 UTC
  DateTimeUtility::appClockReader = [noon] { return noon; };
  // Offsets from noon reach the edges of the day: -43200 is its first second and +43199 its last,
  // while +43200 and -43201 fall just outside. A test for "less than 24 hours apart" would get the
  // last two wrong.
  EXPECT_TRUE(DateTimeUtility::IsToday(noon - 43200));
  EXPECT_TRUE(DateTimeUtility::IsToday(noon + 43199));
  EXPECT_FALSE(DateTimeUtility::IsToday(noon + 43200));
  EXPECT_FALSE(DateTimeUtility::IsToday(noon - 43201));
  EXPECT_FALSE(DateTimeUtility::IsToday(noon - 365 * 86400));  // same day of the year, a year before
}

TEST_F(DateTimeUtilityTest, PersianDayNamesTheWeekdayAndRefusesOtherNumbers) {
  // Numbering starts with Sunday as 0. The names come from the localization terms, so they are
  // English here because SetUp chose that language.
  EXPECT_EQ("Sunday", DateTimeUtility::GetPersianDay(0));
  EXPECT_EQ("Friday", DateTimeUtility::GetPersianDay(5));
  EXPECT_EQ("Saturday", DateTimeUtility::GetPersianDay(6));
  for (int bad : {-1, 7, 100}) {
    try {
      DateTimeUtility::GetPersianDay(bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ("illegal day of week", e.what());
    }
  }
}

// A Persian year and the Gregorian date of its first day.
struct Nowruz {
  int persianYear;
  int year;
  unsigned month, day;
};

TEST_F(DateTimeUtilityTest, PersianNewYearFallsOnTheKnownNowruzDates) {
  // Year 1 is the calendar's epoch; the rest are published Nowruz dates, including years whose
  // equinox came shortly after noon in Tehran (2017, 2025) and shortly before (2029).
  const Nowruz table[] = {
      {1, 622, 3, 22},     {1300, 1921, 3, 21}, {1354, 1975, 3, 21}, {1395, 2016, 3, 20}, {1396, 2017, 3, 21},
      {1397, 2018, 3, 21}, {1398, 2019, 3, 21}, {1399, 2020, 3, 20}, {1400, 2021, 3, 21}, {1401, 2022, 3, 21},
      {1402, 2023, 3, 21}, {1403, 2024, 3, 20}, {1404, 2025, 3, 21}, {1405, 2026, 3, 21}, {1407, 2028, 3, 20},
      {1408, 2029, 3, 20},
  };
  for (const auto& n : table) {
    // The day number times 86400 is midnight UTC: for 1403 that is day 19802, or 1710892800. Whole
    // numbers of this size are exact in a double, so plain equality is enough.
    const double expected = PersianCalendar::DaysFromCivil(n.year, n.month, n.day) * 86400.0;
    EXPECT_EQ(expected, DateTimeUtility::PersianDateToUnixTimeStamp(n.persianYear, 1, 1)) << n.persianYear;
  }
  // Esfand has 30 days only in a leap year: 1403 ends on 20 March 2025, 1402 on 19 March 2024.
  EXPECT_EQ(PersianCalendar::DaysFromCivil(2025, 3, 20) * 86400.0,
            DateTimeUtility::PersianDateToUnixTimeStamp(1403, 12, 30));
  EXPECT_EQ(PersianCalendar::DaysFromCivil(2024, 3, 19) * 86400.0,
            DateTimeUtility::PersianDateToUnixTimeStamp(1402, 12, 29));
  // The first six months have 31 days each, so the seventh begins 186 days after the new year: 20
  // March plus 186 days is 22 September.
  EXPECT_EQ(PersianCalendar::DaysFromCivil(2024, 9, 22) * 86400.0,
            DateTimeUtility::PersianDateToUnixTimeStamp(1403, 7, 1));
}

TEST_F(DateTimeUtilityTest, DatesOutsideThePersianCalendarAreRefused) {
  // Years run from 1 to 9378 and the seventh month has 30 days. The last entry is refused although
  // the first day of 9378 is accepted below, so the supported range ends inside that year.
  const int bad[][3] = {{0, 1, 1}, {9379, 1, 1}, {-5, 1, 1}, {1400, 0, 1},   {1400, 13, 1},
                        {1400, 1, 0}, {1400, 1, 32}, {1400, 7, 31}, {1402, 12, 30}, {9378, 12, 29}};
  for (const auto& d : bad)
    EXPECT_THROW(DateTimeUtility::PersianDateToUnixTimeStamp(d[0], d[1], d[2]), std::invalid_argument)
        << d[0] << "/" << d[1] << "/" << d[2];
  EXPECT_NO_THROW(DateTimeUtility::PersianDateToUnixTimeStamp(9378, 1, 1));
  EXPECT_NO_THROW(DateTimeUtility::PersianDateToUnixTimeStamp(1, 1, 1));
}

}  // namespace
