#pragma once
// Leaderboard events and the leaderboard tab's board.
//
// Events are numbered 30-day periods from CheckVersion::startEvent, worked out from the server
// clock whenever they are needed; the event number's parity picks which of the two alternating
// server boards (and score keys) is the current one. eventProperty reads only the clock
// record, so the result page and the countdown use it without a board in the scene.
//
// The component is the board view of the leaderboard tab: GetLeaderboard asks the server clock,
// then the current or the closed event's board, and shows its first kMaxRows rows and the
// player's own line. Only the latest load shows its answer. A shown board prints the route line
// "leaderboard: KEY RANK.NAME=POINTS ... | mine RANK=POINTS". Main thread only; the kit's
// answers arrive there.
#include <cstdint>
#include <string>

#include "backend/records/MergedLeaderBoardItemModel.h"
#include "backend/records/ServerDateTime.h"
#include "platform/engine/EngineAll.h"
#include "shell/leaderboard/ChangeLeaderboard.h"

class LeaderBoardRoot : public ChangeLeaderboard {
 public:
  enum class eventInformation { currentEvent = 0, remainigTimeToEnd = 1 };

  // An event's length, and the rows a board shows.
  static constexpr std::int64_t kEventSeconds = 30 * 86400;
  static constexpr int kMaxRows = 10;

  // Nothing creates one; it completes the record the board's owners named.
  struct Leaderboard {
    int index = 0;
    std::string key;
    Leaderboard(int index_, std::string key_) : index(index_), key(std::move(key_)) {}
  };

  // Editor-set: the row template (it carries a LeaderboradItem), the rows' parent, and the
  // objects whose texts show the player's own rank, name and points.
  eng::PrefabRef leaderBoardItem;
  eng::Ref<eng::GameObject> leaderBoardRoot;
  eng::Ref<eng::GameObject> myRank;
  eng::Ref<eng::GameObject> myName;
  eng::Ref<eng::GameObject> myPoint;
  // Set only while the result page's leaderboard button opens the tab, so the tab skips its
  // own load.
  static inline bool fromResultBtn = false;

  // The event number n (currentEvent) or the seconds left in the current event
  // (remainigTimeToEnd), from the server's clock record, in whole seconds:
  // n = (now - start) div 2,592,000 + 1. A clock that is not usable (see ClockUsable) gives 0
  // for both; callers treat that as a failed clock.
  static double eventProperty(const ServerDateTime& response, eventInformation type);
  // A clock record with a date no earlier than the first event's start and before the year
  // 10000. A server that answers 0 (or anything before 2019-07-31) has a bad clock.
  static bool ClockUsable(const ServerDateTime& response);

  // The board and score keys of event n, and the board key of the event before it.
  static std::string BoardKey(int n) { return n % 2 != 0 ? "Ldr1" : "Ldr2"; }
  static std::string ClosedBoardKey(int n) { return BoardKey(n - 1); }
  static std::string ScoreKey(int n) { return n % 2 != 0 ? "Prm1" : "Prm2"; }

  // Clears the rows, asks the server clock, then loads and shows the chosen event's board.
  void GetLeaderboard(LeaderboardType typeLeaderboard);
  // The result page's leaderboard button: opens the panel's leaderboard tab (through
  // LeaderboardTabSeam) and toggles the board, which then shows the closed event.
  void Change();

  // Developer operations with no caller: a score of "20" under "scor", and an unfilled row.
  void Sub_PostScore();
  void makeItemInLeaderBoard(const std::string& name, int score, int level);

 private:
  void ClearRows();
  void ShowBoard(const std::string& key, const KelvraSDK::MergedLeaderBoardItemModel& board);
  eng::GameObject* AddRow();
  int load_ = 0;  // the latest GetLeaderboard; older answers are dropped
};
