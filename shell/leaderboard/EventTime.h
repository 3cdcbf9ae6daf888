#pragma once
// The leaderboard tab's countdown: how long the current leaderboard event still runs, in days
// and hours (or hours and minutes when at most a day is left at the start), once a second.
// It takes the seconds left from the server clock (LeaderBoardRoot::eventProperty); at zero it
// asks the clock again and, while the leaderboard tab is open (LeaderboardTabSeam), reloads the
// board being shown. A failing clock is asked again after 5 s, doubling to 60 s. Each
// countdown prints its first text as the route line "countdown: TEXT".
//
// One countdown per component: enabling starts it (a running one is dropped first), disabling
// stops it, and a clock answer for an older enable is ignored. Main thread only.
#include <string>

#include "backend/records/ServerDateTime.h"
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class EventTime : public eng::MonoBehaviour {
 public:
  enum class timeType { Day_Hour = 0, Hour_Minute = 1 };

  static inline eng::Ref<EventTime> instance;
  // The clock's back-off after a failure: first wait and cap, in seconds.
  static inline float FirstRetrySeconds = 5;
  static inline float MaxRetrySeconds = 60;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void callback(bool status, const std::optional<ServerDateTime>& response, const std::string& message, int code);
  // The countdown from `second`, one step a second, in one routine.
  eng::Coroutine showTime(double second, timeType kind);
  // A day-hour-minute-second countdown; nothing starts it.
  eng::Coroutine showTimeDHMS(double second);

  // The text of one step.
  static std::string StepText(double second, timeType kind);

 private:
  void AskClock();
  eng::Coroutine RetryAfter(float seconds);
  void StopChain();
  void SetText(const std::string& text);

  eng::Ref<eng::Text> txt;
  eng::CoroutineHandle chain_;
  int enableCount_ = 0;  // which enable a clock answer belongs to
  float nextRetry_ = 0;
};
