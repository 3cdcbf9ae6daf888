/*
 * Plays a looping sprite animation for as long as the menu is enabled: OnEnable starts the frame
 * routine and OnDisable stops it.
 */
#include "shell/menu/LoadingMenu.h"

using namespace eng;

namespace MenuSystem::Menu {

void LoadingMenu::OnEnable() {
  canLoop = true;
  shownFrame_ = -1;
  routine_ = StartCoroutine(AnimateSprites());
}

void LoadingMenu::OnDisable() {
  canLoop = false;
  // Clearing canLoop is not enough: if the menu were enabled again during the wait, the old
  // routine would carry on beside the new one.
  if (routine_) StopCoroutine(routine_);
  routine_ = {};
}

Coroutine LoadingMenu::AnimateSprites() {
  int counter = 0;
  while (canLoop) {
    // No frames: nothing to show, and nothing to divide by.
    if (!sprites.empty()) {
      // The counter wraps over the current number of frames: with four sprites, counter 5 shows
      // frame 1.
      shownFrame_ = counter % static_cast<int>(sprites.size());
      if (image) image->setSprite(sprites[static_cast<std::size_t>(shownFrame_)]);
      ++counter;
    }
    // A zero or negative speed falls back to 0.1 seconds per frame.
    co_await WaitForSeconds{animationSpeed > 0 ? animationSpeed : 0.1f};
  }
}

}  // namespace MenuSystem::Menu
