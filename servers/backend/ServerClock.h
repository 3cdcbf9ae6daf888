#pragma once
// The server clock's record: Unix seconds and the same instant (UTC) written in the Gregorian
// calendar, month first ("MM/dd/yyyy HH:mm:ss"), and in the Persian (Solar Hijri) calendar
// ("yyyy/MM/dd HH:mm:ss"). The client splits the Gregorian text at "/" and " ".
#include <cstdint>
#include <string>

namespace srv {

struct CurrentDate {
  std::int64_t UnixTimestamp = 0;
  std::string Grigorian;
  std::string Persian;
};

CurrentDate MakeCurrentDate(std::int64_t unixSeconds);

// Gregorian (year, month 1-12, day 1-31) to Persian (year, month 1-12, day 1-31).
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
CalendarDate GregorianToPersian(CalendarDate gregorian);

}  // namespace srv
