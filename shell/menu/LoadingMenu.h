#pragma once
// The busy overlay of the menu stack: a full-screen cover that takes every tap and plays a
// looping frame animation while a sign-in or a scene change is pending. The start flow shows
// and hides it with SimpleMenu<LoadingMenu>::Show and Hide; the back key never closes it.
#include <memory>
#include <vector>

#include "platform/scene/Sprite.h"
#include "platform/ui/canvas/Image.h"
#include "uikit/menus/SimpleMenu.h"

namespace MenuSystem::Menu {

class LoadingMenu : public SimpleMenu<LoadingMenu> {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> sprites;  // the frames in order; none: nothing shown
  float animationSpeed = 0.1f;                         // seconds per frame
  eng::Ref<eng::Image> image;                          // shows the current frame
  bool canLoop = false;

  void OnBackPressed() override {}
  // The frame routine; each enabling starts it again from the first frame.
  eng::Coroutine AnimateSprites();

  // The frame shown last (-1 before the first).
  int shownFrame() const { return shownFrame_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // A menu that goes with its scene is no longer open.
  void OnDestroy() override {
    SimpleMenu<LoadingMenu>::OnDestroy();
    isOpen = false;
  }

 private:
  eng::CoroutineHandle routine_;
  int shownFrame_ = -1;
};

}  // namespace MenuSystem::Menu
