#pragma once
// The kinematic bot's choice at a marked obstacle: it always steers to the run-away marker.
// The crash and run-away figures are worked out as the bot has them; no choice reads them yet.
#include "platform/engine/EngineAll.h"
#include "run/SeededRandom.h"

class Bot_Mind : public eng::MonoBehaviour {
 public:
  int playerLevel = 0;
  int crashPoint = 0;
  int runAwayPoint = 0;
  int CrashUnit = 0;    // scene-set
  float speedUnit = 1;  // scene-set

  void Start() override;
  void CrashOrNot(bool secondRun, const eng::Vector3& runVector, const eng::Vector3& crashVector,
                  const eng::Vector3& runVector2);

 private:
  SeededRandom rand_;
};
