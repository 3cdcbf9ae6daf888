#pragma once
// The toggle between the current leaderboard event's board and the closed one's, and the base
// of the board view (LeaderBoardRoot). `type` is process-wide: the countdown reads it to
// reload the board the player is looking at. Main thread only.
#include <string>

#include "platform/engine/EngineAll.h"

class ChangeLeaderboard : public eng::MonoBehaviour {
 public:
  enum class LeaderboardType { currentEvent = 0, closedEvent = 1 };

  static inline LeaderboardType type = LeaderboardType::currentEvent;
  // The toggle button; its label carries a UILocalize whose term names the other event.
  eng::Ref<eng::GameObject> textBtn;

  void OnEnable() override;
  // The toggle: the scene's board switches to the other event.
  void ChangeResult();

 protected:
  // Shows `term` (shaped for right-to-left languages) on the toggle's label.
  void SetToggleTerm(const std::string& term);
};
