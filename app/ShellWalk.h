#pragma once
// The autopilot's way through the app shell, so that `--autopilot` from scene 0 plays the
// whole loop a player lives in: it steps through the intro with Next, signs in as a guest,
// taps "AloneToSurvive" in the main menu, leaves the run to the run's autopilot, and when the
// run has ended taps the result panel's "MainMenuButton"; back in the main menu it is done.
// Its taps go through a ButtonTapper (so they print their "tap:" route lines and land as a
// finger would), one at a time, once the scene has settled. While the run loads, it keeps the
// engine's random source at the seed, so the run is the same one a start straight in the
// gameplay scene with that seed gets. Runs as a pump on the main thread.
#include <functional>

#include "app/ButtonTapper.h"

namespace eng {
class Engine;
}

namespace app {

class ShellWalk {
 public:
  static constexpr double kSettle = 1.0;      // seconds a scene shows before the first tap
  static constexpr double kBetweenTaps = 1.0;
  static constexpr double kAfterRun = 2.0;    // seconds the result panel shows before its tap

  ShellWalk() = default;
  ~ShellWalk();
  ShellWalk(const ShellWalk&) = delete;
  ShellWalk& operator=(const ShellWalk&) = delete;

  // `leavingRun` runs once, just before the tap that leaves the ended run.
  void Attach(eng::Engine& engine, unsigned seed, std::function<void()> leavingRun = {});
  void Detach();
  // Back in the main menu after the run.
  bool done() const { return done_; }
  double doneAt() const { return doneAt_; }

 private:
  void Step();
  void Tap(const char* name);

  eng::Engine* engine_ = nullptr;
  int pump_ = 0;
  ButtonTapper tapper_;
  std::function<void()> leavingRun_;
  unsigned seed_ = 0;
  int scene_ = -1;
  double sceneSince_ = 0, lastTap_ = -1e9, runEndedAt_ = -1;
  bool ranRun_ = false, soloTapped_ = false, leftRun_ = false, done_ = false;
  double doneAt_ = 0;
};

}  // namespace app
