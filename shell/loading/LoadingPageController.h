#pragma once
// The widget-toolkit twin of LoadingScreen: the same held load of the main menu scene, its
// bar the toolkit slider found on the `slider` object. A second LoadScreen while a load runs
// is ignored.
#include <memory>

#include "platform/engine/EngineAll.h"

class LoadingPageController : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> loadingScrennObject;
  eng::Ref<eng::GameObject> slider;

  void LoadScreen();
  bool loading() const { return static_cast<bool>(async_); }

 private:
  eng::Coroutine LoadingScreenRoutine();
  std::shared_ptr<eng::AsyncOperation> async_;
};
