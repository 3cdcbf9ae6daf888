#include "shell/loading/LoadingScreen.h"

using namespace eng;

void LoadingScreen::LoadScreen() {
  if (async_) return;  // one load at a time
  StartCoroutine(LoadingScreenRoutine());
}

Coroutine LoadingScreen::LoadingScreenRoutine() {
  if (loadingScreenObj) loadingScreenObj->SetActive(true);
  async_ = SceneManager::LoadSceneAsync(1);
  if (!async_) co_return;
  async_->allowSceneActivation = false;
  while (!async_->isDone()) {
    if (slider) slider->setValue(async_->progress());
    // Not an exact test: the held progress is a float the engine computes.
    if (async_->progress() >= kHeldProgress) {
      if (slider) slider->setValue(1);
      async_->allowSceneActivation = true;
    }
    co_await NextFrame{};
  }
}
