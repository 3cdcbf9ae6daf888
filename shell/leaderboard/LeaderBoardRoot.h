#pragma once
// Leaderboard events: numbered 30-day periods from CheckVersion::startEvent, worked out from the
// server clock whenever they are needed. The event number's parity picks which of the two
// alternating server boards (and score keys) is the current one.
//
// eventProperty reads only the clock record, so the result page and the countdown use it
// without a leaderboard view in the scene.
#include <cstdint>
#include <string>

#include "backend/records/ServerDateTime.h"

class LeaderBoardRoot {
 public:
  enum class eventInformation { currentEvent = 0, remainigTimeToEnd = 1 };

  // The event number n (currentEvent) or the seconds left in the current event
  // (remainigTimeToEnd), from the server's clock record. A record without a date counts as
  // the Unix epoch.
  static double eventProperty(const ServerDateTime& response, eventInformation type);

  // The board and score keys of event n, and the board key of the event before it.
  static std::string BoardKey(int n) { return n % 2 != 0 ? "Ldr1" : "Ldr2"; }
  static std::string ClosedBoardKey(int n) { return BoardKey(n - 1); }
  static std::string ScoreKey(int n) { return n % 2 != 0 ? "Prm1" : "Prm2"; }
};
