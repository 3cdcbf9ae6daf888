#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "shell/leaderboard/LeaderBoardRoot.h"
#include "shell/start/CheckVersion.h"

namespace {

ServerDateTime At(std::int64_t unix, std::string grigorian = "") {
  ServerDateTime r;
  r.CurrentDate = CurrentDateClass{unix, std::move(grigorian), ""};
  return r;
}

using Info = LeaderBoardRoot::eventInformation;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kEvent = 30 * kDay;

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

TEST(EventArithmetic, KeysAlternateWithTheEventNumbersParity) {
  EXPECT_EQ(LeaderBoardRoot::BoardKey(1), "Ldr1");
  EXPECT_EQ(LeaderBoardRoot::BoardKey(2), "Ldr2");
  EXPECT_EQ(LeaderBoardRoot::ClosedBoardKey(1), "Ldr2");
  EXPECT_EQ(LeaderBoardRoot::ClosedBoardKey(2), "Ldr1");
  EXPECT_EQ(LeaderBoardRoot::ScoreKey(3), "Prm1");
  EXPECT_EQ(LeaderBoardRoot::ScoreKey(4), "Prm2");
}

TEST(EventArithmetic, LogsTheServersDateReorderedAndSkipsItWhenShort) {
  eng::Debug::setLogEnabled(true);
  eng::LogCapture log;
  LeaderBoardRoot::eventProperty(At(CheckVersion::startEvent, "12/27/2026 10:00:00"),
                                 Info::remainigTimeToEnd);
  EXPECT_TRUE(log.Contains("eventProperty : current Time : Year/2026 Month/12 Day/27"));
  EXPECT_TRUE(log.Contains("eventPrperty : startCurrentEvent : 7/31/2019 0:00:00"));
  EXPECT_TRUE(log.Contains("eventProperty : now year:2019 Month:7 Day:31 Hour:0"));
  log.Clear();
  LeaderBoardRoot::eventProperty(At(CheckVersion::startEvent, "12/27"), Info::currentEvent);
  EXPECT_FALSE(log.Contains("current Time"));
  EXPECT_TRUE(log.Contains("Day Of First Day Of Event : 0"));
}

}  // namespace
