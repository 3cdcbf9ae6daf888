#include "shell/leaderboard/LeaderBoardRoot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/engine/Debug.h"
#include "shell/start/CheckVersion.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kEventDays = 30.0;

// Splits at every "/" and " ", keeping empty pieces as the server's text has them.
std::vector<std::string> SplitDate(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '/' || c == ' ') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A moment as the date text of the logs: "M/D/YYYY H:MM:SS".
struct Civil {
  int year;
  unsigned month, day;
  long hour, minute, second;
};

Civil CivilOf(std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds t{seconds{unixSeconds}};
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), long(hms.hours().count()),
          long(hms.minutes().count()), long(hms.seconds().count())};
}

std::string DateText(std::int64_t unixSeconds) {
  const Civil c = CivilOf(unixSeconds);
  char text[64];
  std::snprintf(text, sizeof text, "%u/%u/%d %ld:%02ld:%02ld", c.month, c.day, c.year, c.hour,
                c.minute, c.second);
  return text;
}

}  // namespace

double LeaderBoardRoot::eventProperty(const ServerDateTime& response, eventInformation type) {
  const CurrentDateClass date = response.CurrentDate.value_or(CurrentDateClass{});
  const std::int64_t now = date.UnixTimestamp;
  const double days = double(now - CheckVersion::startEvent) / kSecondsPerDay;
  std::ostringstream daysText;
  daysText << days;
  eng::Debug::Log("eventProperty : Day Of First Day Of Event : " + daysText.str());
  const std::vector<std::string> parts = SplitDate(date.Grigorian);
  if (parts.size() >= 3) {
    eng::Debug::Log("eventProperty : current Time : Year/" + parts[2] + " Month/" + parts[0] +
               " Day/" + parts[1]);
  }
  // The quotient is a single float before the floor, as the board's owners count it: within
  // a few seconds of a boundary it already counts the next event.
  const auto k = static_cast<std::int64_t>(std::floor(static_cast<float>(days / kEventDays)));
  const std::int64_t n = k + 1;
  if (type == eventInformation::currentEvent) return double(n);

  const std::int64_t start =
      CheckVersion::startEvent + k * static_cast<std::int64_t>(kEventDays * kSecondsPerDay);
  eng::Debug::Log("eventPrperty : startCurrentEvent : " + DateText(start));
  const Civil c = CivilOf(now);
  eng::Debug::Log("eventProperty : now year:" + std::to_string(c.year) +
             " Month:" + std::to_string(c.month) + " Day:" + std::to_string(c.day) +
             " Hour:" + std::to_string(c.hour) + " Minute:" + std::to_string(c.minute) +
             " Second:" + std::to_string(c.second));
  return double(start + static_cast<std::int64_t>(kEventDays * kSecondsPerDay) - now);
}
