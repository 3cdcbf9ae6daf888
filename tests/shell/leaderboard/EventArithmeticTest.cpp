/*
 * Checks the static arithmetic that turns a server time into an event number, the seconds left in
 * that event and the storage keys that go with it. Events are thirty-day periods counted from
 * CheckVersion::startEvent, numbered from 1, and each test feeds in made-up server answers, so no
 * scene or server is needed. A time that ClockUsable rejects gives 0 for both values. Some tests
 * also read the log lines that eventProperty writes on the way.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/Debug.h"
#include "shell/leaderboard/LeaderBoardRoot.h"
#include "shell/start/CheckVersion.h"

namespace {

// Builds a server answer from a Unix time in seconds; the Gregorian text is empty unless given.
ServerDateTime At(std::int64_t unix, std::string grigorian = "") {
  ServerDateTime r;
  r.CurrentDate = CurrentDateClass{unix, std::move(grigorian), ""};
  return r;
}

using Info = LeaderBoardRoot::eventInformation;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kEvent = 30 * kDay;

// The start second belongs to the new event: at s + kEvent the number is already 2 and a full
// period is left. In the last case, ten whole periods and five days give event 11 with 30 - 5 = 25
// days to go.
TEST(EventArithmetic, EventNumbersAndSecondsLeftFollowThirtyDayPeriodsFromTheStartDate) {
  eng::Debug::setLogEnabled(true);
  const std::int64_t s = CheckVersion::startEvent;
  struct Case {
    std::int64_t now;
    int event;
    double left;
  } cases[] = {
      {s, 1, double(kEvent)},
      {s + 1, 1, double(kEvent - 1)},
      {s + kEvent - 3600, 1, 3600},
      {s + kEvent, 2, double(kEvent)},
      {s + 10 * kEvent + 5 * kDay, 11, double(25 * kDay)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeaderBoardRoot::eventProperty(At(c.now), Info::currentEvent), c.event) << c.now;
    EXPECT_DOUBLE_EQ(LeaderBoardRoot::eventProperty(At(c.now), Info::remainigTimeToEnd), c.left)
        << c.now;
  }
}

TEST(EventArithmetic, TheDatesOfTheFirstTwoEventsGiveTheirNumbersKeysAndSecondsLeft) {
  // 2019-07-31 00:00:00, 2019-08-29 23:59:59 and 2019-08-30 00:00:00 UTC.
  const ServerDateTime first = At(1564531200), lastSecond = At(1567123199), second = At(1567123200);
  EXPECT_EQ(LeaderBoardRoot::eventProperty(first, Info::currentEvent), 1);
  EXPECT_EQ(LeaderBoardRoot::eventProperty(first, Info::remainigTimeToEnd), 2592000);
  EXPECT_EQ(LeaderBoardRoot::BoardKey(1), "Ldr1");
  // 1567123199 - 1564531200 = 2591999 seconds have passed, one short of the 2592000 in a period,
  // so this is still event 1 with one second left.
  EXPECT_EQ(LeaderBoardRoot::eventProperty(lastSecond, Info::currentEvent), 1);
  EXPECT_EQ(LeaderBoardRoot::eventProperty(lastSecond, Info::remainigTimeToEnd), 1);
  const int n = static_cast<int>(LeaderBoardRoot::eventProperty(second, Info::currentEvent));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(LeaderBoardRoot::BoardKey(n), "Ldr2");
  EXPECT_EQ(LeaderBoardRoot::ClosedBoardKey(n), "Ldr1");
  EXPECT_EQ(LeaderBoardRoot::ScoreKey(n), "Prm2");
}

// Event 1000 ends at 1564531200 + 1000 * 2592000 = 4156531200, which is past the signed 32-bit
// range and far beyond the point where a float can tell single seconds apart. Stepping through the
// last twenty seconds would expose either kind of rounding.
TEST(EventArithmetic, NoEventTurnsOverEarlyInItsLastSecondsEvenYearsAhead) {
  for (std::int64_t event : {1, 60, 200, 1000}) {
    const std::int64_t end = CheckVersion::startEvent + event * kEvent;
    // Stops at 1 because with 0 left the next event has begun, which the check after this loop
    // covers.
    for (std::int64_t left = 20; left >= 1; --left) {
      EXPECT_EQ(LeaderBoardRoot::eventProperty(At(end - left), Info::currentEvent), double(event)) << event;
      EXPECT_EQ(LeaderBoardRoot::eventProperty(At(end - left), Info::remainigTimeToEnd), double(left)) << event;
    }
    EXPECT_EQ(LeaderBoardRoot::eventProperty(At(end), Info::currentEvent), double(event + 1));
  }
}

TEST(EventArithmetic, AClockBeforeTheFirstEventOrWithoutADateIsAFailedClock) {
  ServerDateTime none;
  EXPECT_FALSE(LeaderBoardRoot::ClockUsable(none));
  // The values fall on both sides of the usable range: the last second before the start is
  // rejected, and so are times far in the future.
  for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-4000000000}, std::int64_t{CheckVersion::startEvent - 1},
                           std::int64_t{253402300800}, INT64_MAX}) {
    EXPECT_FALSE(LeaderBoardRoot::ClockUsable(At(bad))) << bad;
    // Events count from 1, so 0 cannot be mistaken for a real event number.
    EXPECT_EQ(LeaderBoardRoot::eventProperty(At(bad), Info::currentEvent), 0) << bad;
    EXPECT_EQ(LeaderBoardRoot::eventProperty(At(bad), Info::remainigTimeToEnd), 0) << bad;
  }
  EXPECT_EQ(LeaderBoardRoot::eventProperty(none, Info::currentEvent), 0);
  EXPECT_TRUE(LeaderBoardRoot::ClockUsable(At(CheckVersion::startEvent)));
}

// Two keys serve all events in turn: odd numbers use the first and even ones the second, so the
// event just closed sits under the other key.
TEST(EventArithmetic, KeysAlternateWithTheEventNumbersParity) {
  EXPECT_EQ(LeaderBoardRoot::BoardKey(1), "Ldr1");
  EXPECT_EQ(LeaderBoardRoot::BoardKey(2), "Ldr2");
  // The key follows from parity alone, so event 1 gets one here although no event came before it.
  EXPECT_EQ(LeaderBoardRoot::ClosedBoardKey(1), "Ldr2");
  EXPECT_EQ(LeaderBoardRoot::ClosedBoardKey(2), "Ldr1");
  EXPECT_EQ(LeaderBoardRoot::ScoreKey(3), "Prm1");
  EXPECT_EQ(LeaderBoardRoot::ScoreKey(4), "Prm2");
}

TEST(EventArithmetic, LogsTheServersDateReorderedAndSkipsItWhenShort) {
  eng::Debug::setLogEnabled(true);
  eng::LogCapture log;
  // The text says 2026 while the Unix time is the 2019 start. The date from the text only reaches
  // the log; the calculation goes by the Unix time.
  LeaderBoardRoot::eventProperty(At(CheckVersion::startEvent, "12/27/2026 10:00:00"),
                                 Info::remainigTimeToEnd);
  EXPECT_TRUE(log.Contains("eventProperty : current Time : Year/2026 Month/12 Day/27"));
  EXPECT_TRUE(log.Contains("eventPrperty : startCurrentEvent : 7/31/2019 0:00:00"));
  EXPECT_TRUE(log.Contains("eventProperty : now year:2019 Month:7 Day:31 Hour:0"));
  log.Clear();
  // Without a year the text cannot be split into three parts, so its line is left out, but the
  // rest of the calculation still runs and logs.
  LeaderBoardRoot::eventProperty(At(CheckVersion::startEvent, "12/27"), Info::currentEvent);
  EXPECT_FALSE(log.Contains("current Time"));
  EXPECT_TRUE(log.Contains("Day Of First Day Of Event : 0"));
  log.Clear();
  EXPECT_EQ(LeaderBoardRoot::eventProperty(At(CheckVersion::startEvent + kDay), Info::currentEvent), 1);
  EXPECT_FALSE(log.Contains("current Time"));  // no Gregorian text at all
}

}  // namespace
