#pragma once
// One row of the leaderboard: rank, nickname and points, and the crown in place of the rank
// number on rank 1. Labels are engine-UI texts, which draw no markup, so a nickname shows as
// the plain text it is.
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class LeaderboradItem : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Text> _level;
  eng::Ref<eng::Text> _userName;
  eng::Ref<eng::Text> _score;
  eng::Ref<eng::GameObject> king;

  void Start() override;
  void setData(const std::string& username, int score, int level);
};
