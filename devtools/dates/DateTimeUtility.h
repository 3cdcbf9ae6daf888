#pragma once
// Date and time helpers beside the club and match events: Unix time to calendar dates and
// back (Gregorian and Persian), localised weekday names, short relative-time texts with a
// suggested refresh interval, a same-day test against the app clock, and three ways of reading
// the current time from a server. Static and stateless; main thread (the texts read the
// localisation, the routines run on a host component).
//
// The server addresses are settings, empty by default: with none set the readers fail at once
// with (0, false) (or 0) and send nothing. The blocking read waits at most
// blockingReadLimitSeconds, so it can never hang the frame loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/net/HttpClient.h"

namespace devtools {

using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class DateTimeUtility {
 public:
  using ClockAction = std::function<void(int unixSeconds, bool ok)>;

  // Settings. The public time service's base address ("http://host:port", no trailing path),
  // the sibling product's core server (ends with "/"), and the blocking read's time limit.
  static inline std::string timeServiceAddress;
  static inline std::string siblingCoreServerAddress;
  static inline int blockingReadLimitSeconds = 5;
  // The client the two routines send through; null means the frame loop's default client.
  static inline eng::HttpClient* httpClient = nullptr;

  // The app clock's seconds count (`InstanceManager.now`, 0 while there is none); a test may
  // set appClockReader to stand in for the clock.
  static inline std::function<int()> appClockReader;
  static int AppClockNow();

  static DateTime UnixTimeStampToDateTime(double unixTimeStamp, bool isPrediction = false);
  static double DateTimeToUnixTimeStamp(DateTime dateTime);
  // std::invalid_argument for a date outside the Persian calendar.
  static double PersianDateToUnixTimeStamp(int year, int month, int day);

  // Sunday 0 to Saturday 6; std::invalid_argument("illegal day of week") otherwise.
  static std::string GetPersianDay(int d);

  static std::string BeautifulDiff(std::int64_t diff, int& RefreshRate, bool extended);
  static std::string BeautifulDiffWithSins(std::int32_t diff, bool extended);
  static std::string BeautifulDiffWithoutSins(std::int32_t diff, bool extended);

  static bool IsToday(std::int32_t date);

  // Blocking read of the time page; 0 on any failure, including the time limit.
  static std::int32_t GetNistTimeSeconds();
  static void GetCurrentTime(ClockAction action, eng::MonoBehaviour& host);
  static eng::Coroutine GetTime(ClockAction action);
  static void GetCurrentTimeByLocalServer(ClockAction action, eng::MonoBehaviour& host);
  static eng::Coroutine GetTimeByLocalServer(ClockAction action);

  // The time page's time attribute (microseconds since the epoch) as whole seconds; false when
  // the page has none or it does not parse.
  static bool ParseTimePage(const std::string& page, std::string* attribute, std::int64_t* micros);
};

}  // namespace devtools
