/*
 * Moves through the app as a state machine keyed on the active scene's build index. Step runs as a
 * pump: it notes scene changes, then waits until the tapper is idle and both delays have passed
 * before it queues at most one tap. The progress flags outlast Detach, so attaching again does not
 * restart the walk.
 */
#include "app/ShellWalk.h"

#include "platform/engine/Engine.h"
#include "run/ZEP_GameplayHandler.h"

namespace app {

namespace {
constexpr int kStart = 0, kMainMenu = 1, kGameplay = 2, kIntro = 3;
}

ShellWalk::~ShellWalk() { Detach(); }

void ShellWalk::Attach(eng::Engine& engine, unsigned seed, std::function<void()> leavingRun) {
  Detach();
  engine_ = &engine;
  seed_ = seed;
  leavingRun_ = std::move(leavingRun);
  tapper_.Attach(engine);
  pump_ = engine.AddPump([this] { Step(); });
}

void ShellWalk::Detach() {
  if (engine_ && pump_) engine_->RemovePump(pump_);
  tapper_.Detach();
  engine_ = nullptr;
  pump_ = 0;
}

void ShellWalk::Tap(const char* name) {
  const double now = engine_->unscaledTime();
  tapper_.Add({name, now});
  lastTap_ = now;
}

void ShellWalk::Step() {
  const double now = engine_->unscaledTime();
  const int scene = engine_->activeScene().buildIndex;
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = now;
    if (scene == kGameplay) {
      ranRun_ = true;
      runEndedAt_ = -1;
    }
    // The main menu is also passed on the way in; ranRun_ tells the return visit from that one.
    if (scene == kMainMenu && ranRun_ && !done_) {
      done_ = true;
      doneAt_ = now;
    }
  }
  // The run builds at the end of some frame of the loading screen: until then, each frame
  // leaves the random source where a fresh engine would have it.
  if (scene == kMainMenu && soloTapped_ && !ranRun_) engine_->InitRandomState(seed_);
  if (done_ || tapper_.pending()) return;
  // lastTap_ starts far in the past, so the first tap waits only for the scene to settle.
  if (now - sceneSince_ < kSettle || now - lastTap_ < kBetweenTaps) return;
  switch (scene) {
    case kIntro:
      if (ButtonTapper::Findable(*engine_, "Next")) Tap("Next");
      break;
    case kStart:
      if (ButtonTapper::Findable(*engine_, "GuestLogin")) Tap("GuestLogin");
      break;
    case kMainMenu:
      if (!soloTapped_ && ButtonTapper::Findable(*engine_, "AloneToSurvive")) {
        Tap("AloneToSurvive");
        soloTapped_ = true;
      }
      break;
    case kGameplay: {
      ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
      if (!run || !run->runEnded()) break;
      if (runEndedAt_ < 0) runEndedAt_ = now;
      if (now - runEndedAt_ < kAfterRun || leftRun_) break;
      if (!ButtonTapper::Findable(*engine_, "MainMenuButton")) break;
      // Called before the tap is queued, while the ended run is still loaded; main finishes its
      // run summary here.
      if (leavingRun_) leavingRun_();
      leftRun_ = true;
      Tap("MainMenuButton");
      break;
    }
    default:
      break;
  }
}

}  // namespace app
