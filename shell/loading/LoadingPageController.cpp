/*
 * Loads the scene with build index 1 while a toolkit slider follows the progress. LoadScreen
 * starts the routine, which keeps the operation in async_, holds activation, and releases it once
 * the progress reaches the held mark.
 */
#include "shell/loading/LoadingPageController.h"

#include "platform/ui/controls/UISlider.h"
#include "shell/loading/LoadingScreen.h"

using namespace eng;

void LoadingPageController::LoadScreen() {
  if (async_) return;  // one load at a time
  StartCoroutine(LoadingScreenRoutine());
}

Coroutine LoadingPageController::LoadingScreenRoutine() {
  if (loadingScrennObject) loadingScrennObject->SetActive(true);
  UISlider* bar = slider ? slider->GetComponent<UISlider>() : nullptr;
  Ref<UISlider> barRef(bar);
  async_ = SceneManager::LoadSceneAsync(1);
  // A load that could not start leaves async_ null, so LoadScreen can be called again.
  if (!async_) co_return;
  async_->allowSceneActivation = false;
  while (!async_->isDone()) {
    if (barRef) barRef->setValue(async_->progress());
    // Held progress stops near 0.9, so isDone cannot become true until activation is allowed here;
    // the bar is filled first.
    if (async_->progress() >= LoadingScreen::kHeldProgress) {
      if (barRef) barRef->setValue(1);
      async_->allowSceneActivation = true;
    }
    co_await NextFrame{};
  }
}
