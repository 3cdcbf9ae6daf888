#pragma once
// A loading screen that brings up the main menu scene (build index 1) behind a progress bar:
// the load runs held, the bar follows its progress, and the scene activates once the load
// waits at 0.9. LoadScreen is bound to a control of the scene; a second call while a load
// runs is ignored.
#include <memory>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Slider.h"

class LoadingScreen : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> loadingScreenObj;
  eng::Ref<eng::Slider> slider;

  void LoadScreen();
  bool loading() const { return static_cast<bool>(async_); }

  // The progress at which a held load waits for its activation, less a margin: the engine
  // computes it in floats, and 0.9 may come out a hair below.
  static constexpr float kHeldProgress = 0.9f - 1e-4f;

 private:
  eng::Coroutine LoadingScreenRoutine();
  std::shared_ptr<eng::AsyncOperation> async_;
};
