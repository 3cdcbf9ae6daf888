#pragma once
// The base of the game's stack menus: Show, Hide and ForceHide of menu type T.
#include "uikit/menus/Menu.h"
#include "uikit/menus/MenuManager.h"
#include "uikit/motions/MenuMotion.h"

namespace MenuSystem::Menu {

template <class T>
class SimpleMenu : public Menu<T> {
 public:
  // The motion on the menu's own object is its transition.
  void Init() override { this->motion = this->template GetComponent<Motion::MenuMotion>(); }

  // Opens menu T, making it from its template first when there is none yet.
  static void Show() {
    if (!Menu<T>::Open() && Menu<T>::Instance()) Menu<T>::Open();
  }
  static void Hide() { Menu<T>::Close(false); }
  static void ForceHide() { Menu<T>::Close(true); }
};

}  // namespace MenuSystem::Menu
