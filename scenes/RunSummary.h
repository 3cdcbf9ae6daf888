#pragma once
// Watches a gameplay-scene run once a frame and prints what happened: the spawn, each level,
// each pickup, each kilometre's bonus and the end state, and at the end one summary line (end state, score, best
// score, distance, level, time, the mean of the speedometer over that time).
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"

namespace scenes {

class RunSummary {
 public:
  explicit RunSummary(std::FILE* out = stdout) : out_(out) {}
  void Observe(const eng::Engine& engine);
  // Prints the summary line (once).
  void Finish(const eng::Engine& engine);

  bool ended() const { return ended_; }
  // The end state's name ("OutOfBattery", "GameOver", "Win", "Explosion"), or "none".
  const std::string& endState() const { return endState_; }
  double endTime() const { return endTime_; }
  // The speedometer's mean (km/h) from the scene's start to the end, or to now.
  double meanSpeed() const { return speedTime_ > 0 ? speedSum_ / speedTime_ : 0.0; }

 private:
  std::FILE* out_;
  bool spawned_ = false, ended_ = false, finished_ = false;
  int level_ = 0;
  float energy_ = 0, coins_ = 0;
  int boosts_ = 0;
  int paidKm_ = 0;  // the HUD's kilometres whose bonus was printed
  std::string endState_ = "none";
  double endTime_ = 0;
  double lastTime_ = 0, speedSum_ = 0, speedTime_ = 0;
};

// The name of an end state as the summary prints it.
const char* EndStateName(int state);

}  // namespace scenes
